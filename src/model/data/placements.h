#pragma once

#include "model/data/basictypes.h"

#include <QString>

namespace bramblet {

// How a placed object is drawn among the characters: behind all of them,
// sorted by depth with them (at its `middleplus` row), or in front of all.
// The file keeps any byte: an object with another value is neither drawn
// nor hit.
enum class ViewStyle : quint8 { Behind = 0, Middle = 1, InFront = 2 };

// An object placed in a room, under its instance name.
struct PlacedObject
{
    int viewpoint = 0;
    int middleplus = 0;
    bool locked = false;
    ViewStyle viewstyle = ViewStyle::Behind;
    Script script;
    QString source;
    QString instance;
    TPoint position;
    quint8 state = 0;
};

// A character placed in the game, under its instance name; `iswhere` names
// its room.
struct PlacedCharacter
{
    QString source;
    QString instance;
    QString iswhere;
    TPoint position;
    quint8 startdirection = 0;
    bool moveable = false;
    bool locked = false;
    Script script;
};

} // namespace bramblet
