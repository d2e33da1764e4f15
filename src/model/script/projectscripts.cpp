#include "projectscripts.h"

#include "model/fields.h"
#include "model/project.h"

namespace bramblet {

void forEachProjectScript(const Project &project,
                          const std::function<void(const QStringList &)> &visit)
{
    const auto script = [&](const Script &s) {
        if (s)
            visit(*s);
    };
    project.cutscenes.forEachUsed([&](int, const Rcutscene &s) { script(s.skript); });
    project.roomChars.forEachUsed([&](int, const Rroomchar &rc) { script(rc.skript); });
    project.items.forEachUsed([&](int, const RItem &it) { script(it.skript); });
    project.rooms.forEachUsed([&](int, const Rroom &room) { script(room.skript); });
    project.rooms.forEachUsed([&](int, const Rroom &room) {
        room.objekt.forEachUsed([&](int, const Rroomobj &o) { script(o.skript); });
        for (const TPoint &cell : room.walkmap.storedScriptCells()) {
            if (const QStringList *lines = room.walkmap.script(cell.x, cell.y))
                visit(*lines);
        }
    });

    // Frame script lines form one list, so a statement left open on one
    // frame runs on into the next, as the game reads them.
    QStringList frameLines;
    forEachFrameScriptLine(project, [&](const QString &, int, int, const QString &line) {
        frameLines.append(line);
        return true;
    });
    visit(frameLines);
}

bool scriptWordAt(const QString &line, qsizetype p, QLatin1StringView word)
{
    if (p < 0 || p + word.size() > line.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        QChar c = line[p + i];
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
        if (c != QLatin1Char(word[i]))
            return false;
    }
    return true;
}

QString scriptStatementFrom(const QStringList &lines, qsizetype li, qsizetype p)
{
    QString text = lines[li].mid(p);
    for (;;) {
        const qsizetype close = text.indexOf(u')');
        if (close >= 0)
            return text.left(close + 1);
        if (++li >= lines.size())
            return text;
        text += lines[li];
    }
}

} // namespace bramblet
