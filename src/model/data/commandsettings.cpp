/*
 * Reads and edits the command window's values: the three connecting words with their UI-language
 * defaults, the verb words handed to scripts, and the bool list, which insertBool keeps in
 * case-insensitive name order.
 */
#include "model/data/commandsettings.h"

#include "model/data/project.h"
#include "model/texts/uitext.h"

#include <algorithm>
#include <utility>

namespace bramblet {

QString actionWordDefault(ActionWord word)
{
    switch (word) {
    case ActionWord::Link:
        return uiText(UiText::With);
    case ActionWord::Give:
        return uiText(UiText::To_334);
    case ActionWord::Walk:
        return uiText(UiText::WalkTo);
    }
    // Reached only for a value outside the three enumerators, and answers an empty text.
    return {};
}

QString actionWordOnExit(ActionWord word, const QString &text)
{
    return text.isEmpty() ? actionWordDefault(word) : text;
}

QString &actionWord(CommandSettings &settings, ActionWord word)
{
    // Reuses the const overload's switch so both forms map each word to the same member; dropping
    // const is sound here because settings itself is writable.
    return const_cast<QString &>(actionWord(std::as_const(settings), word));
}

const QString &actionWord(const CommandSettings &settings, ActionWord word)
{
    switch (word) {
    case ActionWord::Link:
        return settings.linkWord;
    case ActionWord::Give:
        return settings.giveWord;
    case ActionWord::Walk:
        break;
    }
    return settings.walkWord;
}

QStringList offeredVerbWords(const CommandSettings &settings)
{
    QStringList words;
    // Starts at row 1 and stops at 19, so row 20 is never offered; empty rows leave no gap in the
    // result.
    for (int r = 1; r <= kOfferedVerbRows; ++r) {
        if (!settings.verbs[r].command.isEmpty())
            words.append(settings.verbs[r].command);
    }
    return words;
}

int findBool(const CommandSettings &settings, const QString &name)
{
    for (qsizetype i = 0; i < settings.bools.size(); ++i) {
        if (asciiEqualsCI(settings.bools[i].name, name))
            return int(i);
    }
    return -1;
}

int insertBool(CommandSettings &settings, const BoolEntry &entry)
{
    // upper_bound places the entry behind any case-equal name; nothing here refuses a duplicate.
    auto it = std::upper_bound(
        settings.bools.begin(), settings.bools.end(), entry,
        [](const BoolEntry &a, const BoolEntry &b) { return asciiCompareCI(a.name, b.name) < 0; });
    const int index = int(it - settings.bools.begin());
    settings.bools.insert(index, entry);
    return index;
}

} // namespace bramblet
