// Parts 3 and 4 of the project file: every script under its header, and
// the translation lists.

#include "model/data/project.h"
#include "model/format/projectparts.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {

// A script line that begins like a header would end its script when the
// part is read again; one leading blank keeps it a script line.
void writeScript(PartWriter &w, const Script &script)
{
    if (!script)
        return;
    for (const QString &l : *script) {
        if (l.startsWith(QLatin1String("//")))
            w.line(u' ' + l);
        else
            w.line(l);
    }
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
    p.cutscenes.forEachUsed([&](int, const Rcutscene &c) {
        w.line(QLatin1String("//Cutscene "), c.name);
        writeScript(w, c.skript);
    });
    p.items.forEachUsed([&](int, const RItem &it) {
        w.line(QLatin1String("//Item "), it.name);
        writeScript(w, it.skript);
    });
    p.roomChars.forEachUsed([&](int, const Rroomchar &rc) {
        w.line(QLatin1String("//Character "), rc.instance);
        writeScript(w, rc.skript);
    });
    p.rooms.forEachUsed([&](int, const Rroom &r) {
        w.line(QLatin1String("//Room "), r.name);
        writeScript(w, r.skript);
        r.objekt.forEachUsed([&](int, const Rroomobj &o) {
            w.line(QLatin1String("//Object "), o.instance + u';' + r.name);
            writeScript(w, o.skript);
        });
        for (const TPoint &cell : r.walkmap.scriptCells()) {
            if (cell.x < 1 || cell.x > kWalkColumns || cell.y < 1 || cell.y > kWalkStoredRows)
                continue;
            w.line(QLatin1String("//Walkmap #"), cellDigits(cell.x) + cellDigits(cell.y) + r.name);
            for (const QString &l : *r.walkmap.script(cell.x, cell.y)) {
                if (l.startsWith(QLatin1String("//")))
                    w.line(u' ' + l);
                else
                    w.line(l);
            }
        }
    });
}

namespace {

class Part3Reader
{
public:
    Part3Reader(Project &p, PartReader &r)
        : m_p(p)
        , m_r(r)
    {
    }

    void run()
    {
        m_r.skip(); // header
        if (!m_r.atEnd())
            m_r.skip(); // empty line
        // Lines before the first header, and the lines of a block whose owner
        // does not exist, belong to nobody and are dropped.
        QStringList *target = nullptr;
        while (!m_r.atEnd()) {
            const QByteArrayView l = m_r.nextRaw();
            if (l.startsWith("//")) {
                const QString line = PartReader::text(l);
                if (openBlock(line, &target))
                    continue;
                if (target)
                    target->append(line);
                continue;
            }
            if (target)
                target->append(PartReader::text(l));
        }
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
                m_r.fail(ownText(QStringLiteral("more than %1 scripts."),
                                 QStringLiteral("mehr als %1 Skripte."))
                             .arg(kCutscenes));
            Rcutscene *c = name.isEmpty() ? nullptr : m_p.cutscenes.fill(slot, name);
            *target = c ? fresh(c->skript) : nullptr;
            if (c)
                m_p.keywordLists.add(KwScripts, name);
        } else if (line.startsWith(QLatin1String("//Item"))) {
            RItem *it = m_p.items.get(m_p.items.findFirst(line.mid(7)));
            *target = it ? fresh(it->skript) : nullptr;
        } else if (line.startsWith(QLatin1String("//Character"))) {
            Rroomchar *rc = m_p.roomChars.get(m_p.roomChars.findFirst(line.mid(12)));
            *target = rc ? fresh(rc->skript) : nullptr;
        } else if (line.startsWith(QLatin1String("//Room"))) {
            Rroom *room = m_p.rooms.get(m_p.rooms.findFirst(line.mid(7)));
            *target = room ? fresh(room->skript) : nullptr;
        } else if (line.startsWith(QLatin1String("//Object"))) {
            const QString rest = line.mid(9);
            const qsizetype sep = rest.indexOf(u';');
            const QString instance = sep < 0 ? rest : rest.left(sep);
            const QString roomName = sep < 0 ? QString() : rest.mid(sep + 1).section(u';', 0, 0);
            Rroom *room = m_p.rooms.get(m_p.rooms.findFirst(roomName));
            Rroomobj *o = room ? room->objekt.get(room->objekt.findFirst(instance)) : nullptr;
            *target = o ? fresh(o->skript) : nullptr;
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
                m_r.fail(ownText(QStringLiteral("\"%1\" names no walkmap cell."),
                                 QStringLiteral("\"%1\" nennt kein Feld der Laufkarte."))
                             .arg(line));
            return d.toInt();
        };
        const int x = number(0);
        const int y = number(digits);
        Rroom *room = m_p.rooms.get(m_p.rooms.findFirst(rest.mid(2 * digits)));
        // The cell's flag comes from part 2; a block for a cell without it
        // has no owner.
        QStringList *script = room ? room->walkmap.script(x, y) : nullptr;
        if (script)
            script->clear();
        return script;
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
        m_p.items.forEachUsed([&](int, RItem &it) { ensure(it.skript); });
        m_p.cutscenes.forEachUsed([&](int, Rcutscene &c) { ensure(c.skript); });
        m_p.roomChars.forEachUsed([&](int, Rroomchar &rc) { ensure(rc.skript); });
        m_p.rooms.forEachUsed([&](int, Rroom &r) {
            ensure(r.skript);
            r.objekt.forEachUsed([&](int, Rroomobj &o) { ensure(o.skript); });
        });
        for (int n : { KwItems, KwScripts, KwRooms, KwPlacedCharacters, KwPlacedObjects })
            m_p.keywordLists.sort(n);
    }

    Project &m_p;
    PartReader &m_r;
    int m_cutscenes = 0;
};

} // namespace

void readPart3(Project &project, PartReader &reader)
{
    Part3Reader(project, reader).run();
}

// ---- Part 4 -----------------------------------------------------------------

void writePart4(const Project &p, PartWriter &w)
{
    auto writeLists = [&](const RLang &lang, const QString &name) {
        const auto lists = lang.lists();
        for (int i = 0; i < 9; ++i) {
            w.line(QLatin1String("*/*"), name + u';' + QLatin1String(kLanguageListNames[i]));
            for (const QString &entry : *lists[size_t(i)])
                w.line(entry);
        }
    };
    writeLists(p.languages[0], QStringLiteral("origin"));
    for (int l = 1; l <= kLanguages; ++l) {
        if (!p.languages[l].name.isEmpty())
            writeLists(p.languages[l], p.languages[l].name);
    }
}

namespace {

// The nine lists follow each other; a line beginning with "*/*" starts the
// next one. Only the last list may run to the end of the part.
void readLanguageLists(PartReader &r, RLang &lang)
{
    const auto lists = lang.lists();
    for (int i = 0; i < 9; ++i) {
        QStringList &list = *lists[size_t(i)];
        list.clear();
        for (;;) {
            if (r.atEnd()) {
                if (i == 8)
                    return;
                r.skip(); // reports that the part ends too early
            }
            if (r.peekStartsWith("*/*"))
                break;
            list.append(r.next());
        }
        if (i < 8)
            r.skip(); // the next list's header
    }
}

} // namespace

void readPart4(Project &p, PartReader &r)
{
    if (r.atEnd())
        return;
    r.skip(); // the origin speech header
    readLanguageLists(r, p.languages[0]);
    int slot = 0;
    while (!r.atEnd()) {
        const QString header = r.next();
        if (++slot > kLanguages)
            r.fail(ownText(QStringLiteral("more than %1 languages."),
                           QStringLiteral("mehr als %1 Sprachen."))
                       .arg(kLanguages));
        RLang &lang = p.languages[slot];
        lang.name = header.mid(3).section(u';', 0, 0);
        p.keywordLists.add(KwLanguages, lang.name);
        readLanguageLists(r, lang);
    }
    p.keywordLists.sort(KwLanguages);
}

} // namespace bramblet
