/*
 * Checks scripts before a build and reports the first fault it finds. A script must first pass the
 * three balance tests; then collectStatements splits it, and statementFault tests each statement's
 * command word and required parameters. checkAllScripts runs this over every script of the project
 * in a fixed order and labels the fault with where it sits, and the Messages overloads show the
 * result.
 */
#include "model/script/scriptcheck.h"

#include "model/data/project.h"
#include "model/data/vocabulary.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {

bool balanced(const QStringList &script, QChar open, QChar close)
{
    // Counts are summed over the whole script, so "(" on one line and ")" on a later line balance,
    // and so does ")(".
    qsizetype n = 0;
    for (const QString &line : script)
        n += line.count(open) - line.count(close);
    return n == 0;
}

// What is wrong with one statement, without its line; "" when nothing.
// The statement is looked up as the checker reads it but named as its
// author wrote it (`written`), so the message can be found in the script.
QString statementFault(const QString &statement, const QString &written)
{
    const QString word = lineCommand(statement);
    const int required = commandParamCount(word);
    const qsizetype open = written.indexOf(u'(');
    // The shown word is what stands before "(" in the written text, or the whole text when there
    // is no "(".
    const QString writtenWord = open < 0 ? written : written.left(open);
    QString shownWord = writtenWord.trimmed();
    // A word of blanks only keeps them, so the message shows what stood there.
    if (shownWord.isEmpty())
        shownWord = writtenWord;
    // A negative count from commandParamCount marks an unknown command word.
    if (required < 0)
        return uiText(UiText::UnknownCommand) + u' ' + shownWord;
    const QString params = lineParamText(statement);
    // Only the first `required` parameters must be non-empty; any later ones are not tested here,
    // and the message repeats the written parameter text.
    for (int i = 1; i <= required; ++i) {
        if (getParam(params, i).isEmpty())
            return uiText(UiText::NotEnoughEntries) + u' ' + shownWord + QLatin1StringView(" (")
                + lineParamText(written) + u')';
    }
    return {};
}

// The fault of a whole script as it follows the label that names the
// script; "" when the script passes.
QString scriptFault(const QStringList &script)
{
    // Balance is tested before any statement, in this order, and these faults carry no line
    // number.
    if (!bracesBalanced(script))
        return uiText(UiText::AmountOfIsNotTheSame);
    if (!parensBalanced(script))
        return uiText(UiText::AmountOfIsNotTheSameAs);
    if (!bracketsBalanced(script))
        return uiText(UiText::AmountOfIsNotTheSameAsThe);
    const QString fault = checkScript(script);
    // The prefix joins the statement fault to the label that labelledFault puts in front.
    return fault.isEmpty() ? QString() : QLatin1StringView("\" : ") + fault;
}

QString labelledFault(const QString &label, const QStringList &script)
{
    const QString fault = scriptFault(script);
    return fault.isEmpty() ? QString() : label + fault;
}

} // namespace

bool bracesBalanced(const QStringList &script)
{
    return balanced(script, u'{', u'}');
}

bool parensBalanced(const QStringList &script)
{
    return balanced(script, u'(', u')');
}

bool bracketsBalanced(const QStringList &script)
{
    return balanced(script, u'[', u']');
}

QString checkScript(const QStringList &script)
{
    const Statements st = collectStatements(script);
    for (qsizetype j = 0; j < st.statements.size(); ++j) {
        // statements, asWritten and lines are parallel lists from collectStatements, indexed
        // together by j.
        const QString fault = statementFault(st.statements[j], st.asWritten[j]);
        if (!fault.isEmpty()) {
            return fault + QLatin1StringView(" (") + uiText(UiText::Line) + u' '
                + QString::number(st.lines[j]) + u')';
        }
    }
    return {};
}

QString checkScriptLine(const QString &line)
{
    return statementFault(line, line);
}

QString checkAllScripts(const Project &project)
{
    // Only the first fault is reported; each step stops the walk as soon as
    // one is found.
    QString fault;
    // forEachUsed cannot be stopped, so once a fault is set the remaining records are passed over
    // without checking; the return tells the caller to stop.
    auto walk = [&fault](const auto &table, auto check) {
        table.forEachUsed([&](int, const auto &rec) {
            if (fault.isEmpty())
                fault = check(rec);
        });
        return !fault.isEmpty();
    };

    // The order below (cutscenes, items, room scripts, walkmap cells, room objects, then placed
    // characters and frame lines) decides which fault is reported when several exist.
    if (walk(project.cutscenes, [](const Cutscene &c) {
            return labelledFault(uiText(UiText::Cutscene) + c.name, scriptLines(c.script));
        }))
        return fault;
    if (walk(project.items, [](const ItemDefinition &i) {
            return labelledFault(uiText(UiText::ItemQuote) + i.name, scriptLines(i.script));
        }))
        return fault;
    if (walk(project.rooms, [](const Room &r) {
            return labelledFault(uiText(UiText::RoomQuote) + r.name, scriptLines(r.script));
        }))
        return fault;
    // Within a room, the first faulty walkmap cell in storedScriptCells order is the one returned.
    if (walk(project.rooms, [](const Room &r) {
            for (const TPoint &c : r.walkmap.storedScriptCells()) {
                const QString label = uiText(UiText::Walkmap) + r.name + u' ' + QString::number(c.x)
                    + u'/' + QString::number(c.y);
                const QString f = labelledFault(label, *r.walkmap.script(c.x, c.y));
                if (!f.isEmpty())
                    return f;
            }
            return QString();
        }))
        return fault;
    if (walk(project.rooms, [](const Room &r) {
            QString f;
            r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
                if (f.isEmpty())
                    f = labelledFault(uiText(UiText::Roomobject) + r.name + QLatin1StringView(" / ")
                                          + o.instance,
                                      scriptLines(o.script));
            });
            return f;
        }))
        return fault;
    if (walk(project.roomChars, [](const PlacedCharacter &c) {
            return labelledFault(uiText(UiText::CharacterQuote) + c.instance,
                                 scriptLines(c.script));
        }))
        return fault;

    // Frame lines of objects and characters carry the item label as well.
    forEachFrameScriptLine(
        project, [&](const QString &owner, int state, int frame, const QString &line) {
            // Returning false stops the frame walk at the first faulty line; each line is checked
            // as a single statement.
            const QString f = checkScriptLine(line);
            if (!f.isEmpty()) {
                fault = uiText(UiText::ItemQuote) + owner + QLatin1StringView(" (Frame ")
                    + QString::number(state) + u'/' + QString::number(frame)
                    + QLatin1StringView(") \" : ") + f;
            }
            return fault.isEmpty();
        });
    return fault;
}

bool checkAllScripts(const Project &project, Messages &messages)
{
    const QString fault = checkAllScripts(project);
    if (fault.isEmpty())
        return true;
    // Nothing is shown when every script passes.
    messages.error(fault);
    return false;
}

bool runScriptCheck(const Project &project, Messages &messages)
{
    if (!checkAllScripts(project, messages))
        return false;
    // The information box appears only on success; a failure has already shown its error through
    // checkAllScripts.
    messages.information(uiText(UiText::NoErrorsFound));
    return true;
}

} // namespace bramblet
