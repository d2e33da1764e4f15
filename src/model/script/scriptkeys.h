#pragma once

#include "model/data/records.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace bramblet {

struct Project;

// A script key addresses one script of the project in a single string: a
// kind character, then the address. Numbers inside a key are three digits
// with leading zeros.
//   "0" + script name                      a free script
//   "1" + item name                        an item's script
//   "5" + xxx + yyy + room name            walkmap cell (column xxx, row yyy)
//   "6" + nnn + room name                  placed object slot nnn of the room
//   "7" + nnn                              placed character nnn
//   "8" + room name                        the room's own script
struct ScriptKey
{
    enum Kind : char {
        Cutscene = '0',
        Item = '1',
        WalkCell = '5',
        PlacedObject = '6',
        PlacedCharacter = '7',
        Room = '8'
    };

    Kind kind = Cutscene;
    QString name; // script, item or room name; empty for kind 7
    int x = 0; // walkmap column (kind 5)
    int y = 0; // walkmap row (kind 5)
    int slot = 0; // placed object or placed character slot (kinds 6, 7)

    static std::optional<ScriptKey> parse(const QString &key);
    QString toString() const;

    static ScriptKey cutscene(const QString &name) { return { Cutscene, name, 0, 0, 0 }; }
    static ScriptKey item(const QString &name) { return { Item, name, 0, 0, 0 }; }
    static ScriptKey walkCell(const QString &room, int x, int y)
    {
        return { WalkCell, room, x, y, 0 };
    }
    static ScriptKey placedObject(const QString &room, int slot)
    {
        return { PlacedObject, room, 0, 0, slot };
    }
    static ScriptKey placedCharacter(int slot)
    {
        return { PlacedCharacter, QString(), 0, 0, slot };
    }
    static ScriptKey room(const QString &name) { return { Room, name, 0, 0, 0 }; }

    // Kinds whose address names a room.
    bool namesRoom() const { return kind == WalkCell || kind == PlacedObject || kind == Room; }

    bool operator==(const ScriptKey &) const = default;
};

// Three decimal digits with leading zeros, as keys hold their numbers.
QString threeDigits(int n);

// The element a key addresses, found the way the script editor loads it:
// names compared exactly, the first element of a name. `exists` is true when
// the script is there to be edited: the element exists, a walkmap cell has
// a script, a placed object or character has an instance name.
struct ScriptTarget
{
    bool exists = false;
    int slot = 0; // cutscene, item, room or placed character slot
    QString displayName; // what the editor's title and the recent list show
    QString instance; // placed object or character instance name
    const Script *script = nullptr; // the record's script (not for walkmap cells)
    const QStringList *cellLines = nullptr; // a walkmap cell's script
};

ScriptTarget resolveScriptKey(const Project &project, const ScriptKey &key);

// The key of an element as it stands now; the inverse of resolveScriptKey.
QString scriptKeyOfCutscene(const Project &project, int slot);
QString scriptKeyOfItem(const Project &project, int slot);
QString scriptKeyOfRoom(const Project &project, int slot);
QString scriptKeyOfWalkCell(const Project &project, int roomSlot, int x, int y);
QString scriptKeyOfPlacedObject(const Project &project, int roomSlot, int objectSlot);
QString scriptKeyOfPlacedCharacter(const Project &project, int slot);

// The text the editor's title shows behind "Script (" and the recent menu
// shows without its closing parenthesis: display name plus kind suffix.
QString scriptCaption(const ScriptKey &key, const QString &displayName);

} // namespace bramblet
