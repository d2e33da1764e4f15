/*
 * Converts script keys between their string form and their fields, finds the project element a key
 * addresses, builds keys from project slots, and composes the editor's captions. parse reads the
 * kind character and the fixed-width three-digit fields, and toString writes them back in the same
 * layout, so a key that parses is written back unchanged. resolveScriptKey looks names up in the
 * project's tables and fills a ScriptTarget whose pointers point into the project's data. The
 * scriptKeyOf functions answer an empty string when the slot or cell is not in use.
 */
#include "model/script/scriptkeys.h"

#include "model/data/project.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {

// Returns nothing when fewer than three characters remain or any of them is not 0..9, so signs and
// blanks are rejected and values lie in 0..999; in "5012003Hall", position 1 gives 12 and position
// 4 gives 3.
std::optional<int> threeDigitsAt(const QString &s, int pos)
{
    if (s.size() < pos + 3)
        return std::nullopt;
    int v = 0;
    for (int i = pos; i < pos + 3; ++i) {
        const QChar c = s.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

bool validCell(int x, int y)
{
    // Cells are 1-based: column 0 or row 0 is outside the walkmap.
    return x >= 1 && x <= kWalkColumns && y >= 1 && y <= kWalkStoredRows;
}

} // namespace

QString threeDigits(int n)
{
    // Pads to width three with zeros: 7 gives "007".
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

std::optional<ScriptKey> ScriptKey::parse(const QString &key)
{
    // Checked before at(0), which needs at least one character.
    if (key.isEmpty())
        return std::nullopt;
    ScriptKey k;
    switch (key.at(0).unicode()) {
    case Cutscene:
    case Item:
    case Room:
        k.kind = Kind(key.at(0).unicode());
        // The name is everything after the kind character and may be empty.
        k.name = key.mid(1);
        return k;
    case WalkCell: {
        // "5012003Hall" gives x 12, y 3 and name "Hall"; the range of the cell is not checked here
        // but in resolveScriptKey.
        const auto x = threeDigitsAt(key, 1), y = threeDigitsAt(key, 4);
        if (!x || !y)
            return std::nullopt;
        k.kind = WalkCell;
        k.x = *x;
        k.y = *y;
        k.name = key.mid(7);
        return k;
    }
    case PlacedObject: {
        const auto n = threeDigitsAt(key, 1);
        if (!n)
            return std::nullopt;
        k.kind = PlacedObject;
        k.slot = *n;
        k.name = key.mid(4);
        return k;
    }
    case PlacedCharacter: {
        const auto n = threeDigitsAt(key, 1);
        // Unlike the other kinds, a placed character key must be exactly four characters; any
        // trailing text rejects it.
        if (!n || key.size() != 4)
            return std::nullopt;
        k.kind = PlacedCharacter;
        k.slot = *n;
        return k;
    }
    // Any other first character, such as '2', '3', '4' or '9', is no key.
    default:
        return std::nullopt;
    }
}

QString ScriptKey::toString() const
{
    // The kind's value is its key character itself.
    const QString head = QString(QChar(char16_t(kind)));
    switch (kind) {
    case WalkCell:
        return head + threeDigits(x) + threeDigits(y) + name;
    case PlacedObject:
        return head + threeDigits(slot) + name;
    case PlacedCharacter:
        return head + threeDigits(slot);
    default:
        return head + name;
    }
}

ScriptTarget resolveScriptKey(const Project &project, const ScriptKey &key)
{
    ScriptTarget t;
    // Scripts, items and rooms: the first element of the name.
    auto named = [&](auto &table) {
        t.displayName = key.name;
        t.slot = table.findFirst(key.name);
        if (auto *element = table.get(t.slot)) {
            t.exists = true;
            t.script = &element->script;
        }
    };
    switch (key.kind) {
    case ScriptKey::Cutscene:
        named(project.cutscenes);
        break;
    case ScriptKey::Item:
        named(project.items);
        break;
    case ScriptKey::Room:
        named(project.rooms);
        break;
    case ScriptKey::WalkCell:
        // For room "Hall", column 12 and row 3 this gives "Hall [012-003] / Walkmap)", which
        // already carries its kind text; scriptCaption therefore adds nothing for walk cells.
        t.displayName = key.name + QStringLiteral(" [") + threeDigits(key.x) + u'-'
            + threeDigits(key.y) + QStringLiteral("] / Walkmap)");
        t.slot = project.rooms.findFirst(key.name);
        // The cell is range-checked before the walkmap is asked; script stays null here, and the
        // cell's lines are reached through cellLines.
        if (const Room *r = project.rooms.get(t.slot); r && validCell(key.x, key.y)) {
            t.cellLines = r->walkmap.script(key.x, key.y);
            t.exists = t.cellLines != nullptr;
        }
        break;
    case ScriptKey::PlacedObject:
        t.slot = project.rooms.findFirst(key.name);
        if (const Room *r = project.rooms.get(t.slot)) {
            if (const PlacedObject *o = r->placedObjects.get(key.slot)) {
                t.exists = true;
                t.instance = o->instance;
                t.script = &o->script;
            }
        }
        // The display name is the instance name, which stays empty when the room or object is
        // missing.
        t.displayName = t.instance;
        break;
    case ScriptKey::PlacedCharacter:
        // Placed characters belong to no room, so the key's own slot is the target's slot.
        t.slot = key.slot;
        if (const PlacedCharacter *c = project.roomChars.get(key.slot)) {
            t.exists = true;
            t.instance = c->instance;
            t.script = &c->script;
        }
        t.displayName = t.instance;
        break;
    }
    return t;
}

namespace {
// An unused slot has an empty name and gives an empty key, not a key made of the bare kind
// character such as "0".
QString keyOfName(const QString &name, ScriptKey (*make)(const QString &))
{
    return name.isEmpty() ? QString() : make(name).toString();
}
} // namespace

QString scriptKeyOfCutscene(const Project &project, int slot)
{
    return keyOfName(project.cutscenes.key(slot), &ScriptKey::cutscene);
}

QString scriptKeyOfItem(const Project &project, int slot)
{
    return keyOfName(project.items.key(slot), &ScriptKey::item);
}

QString scriptKeyOfRoom(const Project &project, int slot)
{
    return keyOfName(project.rooms.key(slot), &ScriptKey::room);
}

QString scriptKeyOfWalkCell(const Project &project, int roomSlot, int x, int y)
{
    const QString &n = project.rooms.key(roomSlot);
    if (n.isEmpty() || !validCell(x, y))
        return QString();
    return ScriptKey::walkCell(n, x, y).toString();
}

QString scriptKeyOfPlacedObject(const Project &project, int roomSlot, int objectSlot)
{
    // The slot must hold a room and the object slot must be in use; the key then carries the
    // room's name.
    const Room *r = project.rooms.get(roomSlot);
    if (!r || !r->placedObjects.isUsed(objectSlot))
        return QString();
    return ScriptKey::placedObject(r->name, objectSlot).toString();
}

QString scriptKeyOfPlacedCharacter(const Project &project, int slot)
{
    if (!project.roomChars.isUsed(slot))
        return QString();
    // Slot 42 gives "7042".
    return ScriptKey::placedCharacter(slot).toString();
}

QString scriptCaption(const ScriptKey &key, const QString &displayName)
{
    switch (key.kind) {
    case ScriptKey::Cutscene:
        return displayName + uiText(UiText::ScriptSlashClose);
    case ScriptKey::Item:
        return displayName + uiText(UiText::ItemSlashClose);
    case ScriptKey::WalkCell:
        return displayName;
    case ScriptKey::PlacedObject:
        return displayName + uiText(UiText::ObjectSlashClose);
    case ScriptKey::PlacedCharacter:
        return displayName + uiText(UiText::CharacterSlashClose);
    case ScriptKey::Room:
        return displayName + uiText(UiText::RoomSlashClose);
    }
    // Reached only for a kind value outside the enum.
    return displayName;
}

} // namespace bramblet
