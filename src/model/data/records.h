#pragma once

// Every record type of a project, the capacities of its tables and the
// tables themselves.
//
// Field names in the record types: the all-lower-case ones (`animspeed`,
// `deepline1`, `has_itemmap`, `useroompos`, `textcolor`, ...) keep the
// names the stored record fields have always had, so each value of a part
// file reads into the field of its name; the camelCase ones
// (`currentAction`, `dragCentre`, `doubleWalkmap`, ...) are our own.

#include "model/data/basictypes.h"
#include "model/data/characterdefinition.h"
#include "model/data/cutscene.h"
#include "model/data/frame.h"
#include "model/data/gamefont.h"
#include "model/data/itemdefinition.h"
#include "model/data/languagetexts.h"
#include "model/data/mediapool.h"
#include "model/data/mousecursor.h"
#include "model/data/objectdefinition.h"
#include "model/data/placements.h"
#include "model/data/recentscript.h"
#include "model/data/room.h"
#include "model/data/slottable.h"
#include "model/data/soundpreset.h"
#include "model/data/walkmap.h"

namespace bramblet {

inline constexpr int kItems = 1000;
inline constexpr int kObjects = 3000;
inline constexpr int kCharacters = 300;
inline constexpr int kCutscenes = 5000;
inline constexpr int kRooms = 1000;
inline constexpr int kRoomChars = 300;
inline constexpr int kLanguages = 10; // 1..10, element 0 holds the originals
inline constexpr int kFonts = 99;
inline constexpr int kDspEffects = 25;
inline constexpr int kKeywordLists = 20;
inline constexpr int kRecentScripts = 5;

using ItemTable = SlotTable<ItemDefinition, kItems, &ItemDefinition::name>;
using ObjectTable = SlotTable<ObjectDefinition, kObjects, &ObjectDefinition::name>;
using CharacterTable = SlotTable<CharacterDefinition, kCharacters, &CharacterDefinition::name>;
using CutsceneTable = SlotTable<Cutscene, kCutscenes, &Cutscene::name>;
using RoomTable = SlotTable<Room, kRooms, &Room::name>;
using RoomCharTable = SlotTable<PlacedCharacter, kRoomChars, &PlacedCharacter::instance>;
using FontTable = SlotTable<GameFont, kFonts, &GameFont::name>;
using RoomObjectTable = SlotTable<PlacedObject, kRoomObjects, &PlacedObject::instance>;

} // namespace bramblet
