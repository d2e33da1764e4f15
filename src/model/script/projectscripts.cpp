/*
 * Gives the code that gathers from scripts one walk over every script of a project, plus two
 * readers of script text: scriptWordAt finds a command word at a position, and scriptStatementFrom
 * pulls the statement that starts there, even across lines.
 */
#include "model/script/projectscripts.h"

#include "model/data/project.h"
#include "model/script/statements.h"

namespace bramblet {

void forEachProjectScript(const Project &project,
                          const std::function<void(const QStringList &)> &visit)
{
    // A script that tests false is skipped; otherwise the visitor gets the lines it dereferences
    // to.
    const auto script = [&](const Script &s) {
        if (s)
            visit(*s);
    };
    project.cutscenes.forEachUsed([&](int, const Cutscene &s) { script(s.script); });
    project.roomChars.forEachUsed([&](int, const PlacedCharacter &rc) { script(rc.script); });
    project.items.forEachUsed([&](int, const ItemDefinition &it) { script(it.script); });
    project.rooms.forEachUsed([&](int, const Room &room) { script(room.script); });
    // Rooms are walked a second time, so all room scripts come before any room's objects and
    // walkmap cells; a cell whose script is null is skipped.
    project.rooms.forEachUsed([&](int, const Room &room) {
        room.placedObjects.forEachUsed([&](int, const PlacedObject &o) { script(o.script); });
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
    // This is visited once even when the project has no frame lines, as an empty list.
    visit(frameLines);
}

bool scriptWordAt(const QString &line, qsizetype p, QLatin1StringView word)
{
    if (p < 0 || p + word.size() > line.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        QChar c = line[p + i];
        // Only ASCII capitals are folded, so an upper-case letter in `word` never matches.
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
        // Lines are joined with no separator: ["speech(a;", "b)"] from 0 gives "speech(a;b)".
        text += lines[li];
    }
}

} // namespace bramblet
