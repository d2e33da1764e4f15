#pragma once

#include "model/data/basictypes.h"

#include <QString>

namespace bramblet {

// An object placed in a room, under its instance name.
struct PlacedObject
{
    int viewpoint = 0;
    int middleplus = 0;
    bool locked = false;
    quint8 viewstyle = 0;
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
