// Script text taken apart: statements, command words and parameters, the
// variables and sounds a script uses, and the script checker.

#include "fuzzing.h"

#include "model/data/keywordlists.h"
#include "model/script/scriptcheck.h"
#include "model/script/statements.h"

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzzing::linesOf(data, size);
    const Statements statements = collectStatements(lines);
    // Each statement is taken apart on its own. Its parameter text is reused for every getParam
    // and getFieldSep call.
    for (const QString &s : statements.statements) {
        const QString params = lineParamText(s);
        (void)lineCommand(s);
        // Parameters 0 to 3 are asked for. n % 2 alternates the third argument of getFieldSep: 0,
        // 1, 0, 1.
        for (int n = 0; n <= 3; ++n) {
            (void)getParam(params, n);
            (void)getFieldSep(unescapeSemicolons(params), n, n % 2);
        }
        (void)bracketContent(s);
        (void)stripNameChars(s);
    }
    // Filled from the raw lines rather than from the collected statements.
    KeywordLists lists;
    collectVariables(lines, lists);
    (void)collectScriptSounds(lines);
    (void)bracesBalanced(lines);
    (void)parensBalanced(lines);
    (void)bracketsBalanced(lines);
    (void)checkScript(lines);
    // front() on an empty list is undefined, hence the check. Only the first line goes to the
    // single-line checker.
    if (!lines.isEmpty())
        (void)checkScriptLine(lines.front());
    return 0;
}
