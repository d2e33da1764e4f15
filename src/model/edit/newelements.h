#pragma once

#include "model/data/project.h"

namespace bramblet {

// What a new element holds before the author changes anything: the
// starting values of a character, an item, an object and a room. Sizes that
// follow the game's resolution are taken from `p`.
void defaultCharacter(CharacterDefinition &c, const Project &p);
void defaultItem(ItemDefinition &item);
void defaultObject(ObjectDefinition &o);
void defaultRoom(Room &r, const Project &p);

} // namespace bramblet
