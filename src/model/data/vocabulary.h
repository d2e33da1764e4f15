#pragma once

#include <QString>
#include <vector>

namespace bramblet {

// One word of the script command vocabulary with the number of parameters
// it requires.
struct CommandWord
{
    QString word;
    int params;
};

// The 165 command words in their stored order; shared by the script checker,
// the keyword lists and the script editor.
const std::vector<CommandWord> &commandVocabulary();

// The number of parameters `word` requires, or -1 when it is no command word.
// Case is ignored (ASCII only); a word listed twice counts as its first entry.
int commandParamCount(const QString &word);

} // namespace bramblet
