// Part 3 of the project file: every script under its header.

#include "model/data/project.h"
#include "model/format/projectparts.h"
#include "model/texts/uitext.h"

namespace bramblet {

// A script line that begins like a header would end its script when the
// part is read again; one leading blank keeps it a script line.
void writeScriptLines(PartWriter &w, const QStringList &lines)
{
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("//")))
            w.line(u' ' + l);
        else
            w.line(l);
    }
}

namespace {

void writeScript(PartWriter &w, const Script &script)
{
    if (script)
        writeScriptLines(w, *script);
}

QString cellDigits(int v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

} // namespace

void writePart3(const Project &p, PartWriter &w)
{
    w.line(kPart23Header);
    w.line("");
    p.cutscenes.forEachUsed([&](int, const Cutscene &c) {
        w.line(QLatin1String("//Cutscene "), c.name);
        writeScript(w, c.script);
    });
    p.items.forEachUsed([&](int, const ItemDefinition &it) {
        w.line(QLatin1String("//Item "), it.name);
        writeScript(w, it.script);
    });
    p.roomChars.forEachUsed([&](int, const PlacedCharacter &rc) {
        w.line(QLatin1String("//Character "), rc.instance);
        writeScript(w, rc.script);
    });
    p.rooms.forEachUsed([&](int, const Room &r) {
        w.line(QLatin1String("//Room "), r.name);
        writeScript(w, r.script);
        r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
            w.line(QLatin1String("//Object "), o.instance + u';' + r.name);
            writeScript(w, o.script);
        });
        for (const TPoint &cell : r.walkmap.scriptCells()) {
            if (cell.x < 1 || cell.x > kWalkColumns || cell.y < 1 || cell.y > kWalkStoredRows)
                continue;
            w.line(QLatin1String("//Walkmap #"), cellDigits(cell.x) + cellDigits(cell.y) + r.name);
            writeScriptLines(w, *r.walkmap.script(cell.x, cell.y));
        }
    });
}

namespace {

class Part3Reader
{
public:
    Part3Reader(Project &p, PartReader &r)
        : m_project(p)
        , m_reader(r)
    {
    }

    void run()
    {
        m_reader.skip(); // header
        if (!m_reader.atEnd())
            m_reader.skip(); // empty line
        // Lines before the first header, and the lines of a block whose owner
        // does not exist, belong to nobody and are dropped.
        QStringList *target = nullptr;
        while (!m_reader.atEnd()) {
            const QByteArrayView l = m_reader.nextRaw();
            if (l.startsWith("//")) {
                QStringList *before = target;
                if (openBlock(PartReader::text(l), &target)) {
                    finish(before);
                    // Sized once for its lines, rather than grown line by
                    // line and shrunk at the end.
                    if (target)
                        target->reserve(m_reader.linesBefore("//"));
                    continue;
                }
            }
            // Scripts repeat the same lines over and over ("{", "}", the same
            // event and command lines).
            if (target)
                target->append(m_reader.shared(l));
        }
        finish(target);
        giveEveryOwnerAScript();
    }

private:
    // True when `line` is one of the six headers; *target then points at the
    // fresh script of its owner, or is nullptr when there is no such owner.
    bool openBlock(const QString &line, QStringList **target)
    {
        if (line.startsWith(QLatin1String("//Cutscene"))) {
            const QString name = line.mid(11);
            const int slot = ++m_cutscenes;
            if (slot > kCutscenes)
                m_reader.fail(uiText(UiText::MoreThanScripts).arg(kCutscenes));
            Cutscene *c = name.isEmpty() ? nullptr : m_project.cutscenes.fill(slot, name);
            *target = c ? fresh(c->script) : nullptr;
            if (c)
                m_project.keywordLists.add(KwScripts, name);
        } else if (line.startsWith(QLatin1String("//Item"))) {
            ItemDefinition *it = m_project.items.get(m_project.items.findFirst(line.mid(7)));
            *target = it ? fresh(it->script) : nullptr;
        } else if (line.startsWith(QLatin1String("//Character"))) {
            PlacedCharacter *rc =
                m_project.roomChars.get(m_project.roomChars.findFirst(line.mid(12)));
            *target = rc ? fresh(rc->script) : nullptr;
        } else if (line.startsWith(QLatin1String("//Room"))) {
            Room *room = m_project.rooms.get(m_project.rooms.findFirst(line.mid(7)));
            *target = room ? fresh(room->script) : nullptr;
        } else if (line.startsWith(QLatin1String("//Object"))) {
            const QString rest = line.mid(9);
            const qsizetype sep = rest.indexOf(u';');
            const QString instance = sep < 0 ? rest : rest.left(sep);
            const QString roomName = sep < 0 ? QString() : rest.mid(sep + 1).section(u';', 0, 0);
            Room *room = m_project.rooms.get(m_project.rooms.findFirst(roomName));
            PlacedObject *o =
                room ? room->placedObjects.get(room->placedObjects.findFirst(instance)) : nullptr;
            *target = o ? fresh(o->script) : nullptr;
        } else if (line.startsWith(QLatin1String("//Walkmap"))) {
            *target = walkmapTarget(line);
        } else {
            return false;
        }
        return true;
    }

    // "//Walkmap #" + three-digit column and row + room, or in older files
    // "//Walkmap " + two digits each.
    QStringList *walkmapTarget(const QString &line)
    {
        const bool wide = line.size() > 10 && line[10] == u'#';
        const QString rest = line.mid(wide ? 11 : 10);
        const int digits = wide ? 3 : 2;
        auto number = [&](int from) {
            const QString d = rest.mid(from, digits);
            bool ok = d.size() == digits;
            for (QChar c : d)
                ok = ok && c.isDigit() && c.unicode() < 0x80;
            if (!ok)
                m_reader.fail(uiText(UiText::NamesNoWalkmapCell).arg(line));
            return d.toInt();
        };
        const int x = number(0);
        const int y = number(digits);
        Room *room = m_project.rooms.get(m_project.rooms.findFirst(rest.mid(2 * digits)));
        // The cell's flag comes from part 2; a block for a cell without it
        // has no owner.
        QStringList *script = room ? room->walkmap.script(x, y) : nullptr;
        if (script)
            script->clear();
        return script;
    }

    // A finished script keeps no spare room from being appended to line by
    // line: hundreds of thousands of them stay in memory as long as the
    // project is open.
    static void finish(QStringList *script)
    {
        if (script && script->capacity() > script->size())
            script->squeeze();
    }

    static QStringList *fresh(Script &s)
    {
        s = QStringList();
        return &*s;
    }

    // Owners without a block still get a list of their own, so "no script"
    // only ever means "no owner".
    void giveEveryOwnerAScript()
    {
        auto ensure = [](Script &s) {
            if (!s)
                s = QStringList();
        };
        m_project.items.forEachUsed([&](int, ItemDefinition &it) { ensure(it.script); });
        m_project.cutscenes.forEachUsed([&](int, Cutscene &c) { ensure(c.script); });
        m_project.roomChars.forEachUsed([&](int, PlacedCharacter &rc) { ensure(rc.script); });
        m_project.rooms.forEachUsed([&](int, Room &r) {
            ensure(r.script);
            r.placedObjects.forEachUsed([&](int, PlacedObject &o) { ensure(o.script); });
        });
        for (int n : { KwItems, KwScripts, KwRooms, KwPlacedCharacters, KwPlacedObjects })
            m_project.keywordLists.sort(n);
    }

    Project &m_project;
    PartReader &m_reader;
    int m_cutscenes = 0;
};

} // namespace

void readPart3(Project &project, PartReader &reader)
{
    Part3Reader(project, reader).run();
}

} // namespace bramblet
