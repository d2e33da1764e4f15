#pragma once

#include "model/data/project.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace bramblet {

// The text members of the character and room exchange packages. They share
// the frame lines, the effect shape lines, the walkmap line and the script
// block headers with the project file, but order and leave out fields of
// their own. Readers throw ProjectFileError (part 0, the member's line).

// Member names inside the packages.
inline constexpr char kCharacterDat[] = "char.dat";
inline constexpr char kCharacterImages[] = "gfx.chr";
inline constexpr char kRoomDat[] = "room.dat";
inline constexpr char kRoomScripts[] = "script.dat";
inline constexpr char kRoomImages[] = "gfx.roo";
inline constexpr char kImageList[] = "list.gfx";

// The picture names a character's frames use, actions 1..36, frames 1..30,
// image1 before image2, empty names left out, repeats kept.
QStringList characterPictures(const CharacterDefinition &character);
// The same for the pictures of object definitions, states 1..10.
QStringList objectPictures(const ObjectDefinition &object);

// A package member as written: its bytes, and the first character
// Windows-1252 cannot hold (written as "?"), so the export can name it.
struct PackageText
{
    QByteArray data;
    int badLine = 0; // 0: none
    QChar badChar;
    QString badText;
};

PackageText writeCharacterDat(const CharacterDefinition &character);
// A character as the package gives it; what the package does not carry
// has the values a new character gets.
CharacterDefinition readCharacterDat(const QByteArray &data);

// The object definitions a room's placed objects use: each source name
// once (ignoring case), in order of first use, resolved to the highest slot
// of exactly that name. Sources without a definition are listed apart.
struct RoomObjectUse
{
    QList<const ObjectDefinition *> definitions;
    QStringList missing;
};
RoomObjectUse roomObjectDefinitions(const Project &project, const Room &room);

PackageText writeRoomDat(const Room &room, const QList<const ObjectDefinition *> &definitions);
PackageText writeRoomScripts(const Room &room);
// The lines of list.gfx.
PackageText writeImageList(const QStringList &paths);

// A room as its package gives it, before it meets the importing project.
struct RoomPackage
{
    Room room; // name not set; placed objects keep their package names
    QList<ObjectDefinition> objects; // definitions under the names of their headers
    int surplusPlacements = 0; // placed objects beyond the room's 255 slots
    int strayCellScripts = 0; // cell script blocks for cells outside the map
};
RoomPackage readRoomDat(const QByteArray &data);
// Adds the scripts of script.dat: the room's, its placed objects' (by
// their package instance names) and its cells'. Every owner ends with a
// script list, as the project reader leaves them.
void readRoomScripts(const QByteArray &data, RoomPackage &package);

} // namespace bramblet
