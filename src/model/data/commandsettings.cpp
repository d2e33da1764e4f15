#include "model/data/commandsettings.h"
#include "model/document/projectdocument.h"

#include "model/data/project.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <algorithm>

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
    return {};
}

QString actionWordOnExit(ActionWord word, const QString &text)
{
    return text.isEmpty() ? actionWordDefault(word) : text;
}

QString &actionWord(CommandSettings &settings, ActionWord word)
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

bool closeCommandSettings(Project &project, Messages &messages)
{
    CommandSettings &cs = project.commandSettings;
    for (VerbRow &row : cs.verbs) {
        row.command = stripSyntaxChars(row.command);
        row.displayed = stripSyntaxChars(row.displayed);
    }
    for (const VerbRow &row : cs.verbs) {
        if (row.command.isEmpty() != row.displayed.isEmpty()) {
            messages.information(uiText(UiText::CommandnamesAndTheDisplayedNamesMust));
            return false;
        }
    }

    // Pack the verbs into rows 1..n, remembering where each old row went.
    Array1<int, kVerbRows> newRow {};
    Array1<VerbRow, kVerbRows> packed;
    int used = 0;
    for (int r = 1; r <= kVerbRows; ++r) {
        if (cs.verbs[r].command.isEmpty())
            continue;
        packed[++used] = cs.verbs[r];
        newRow[r] = used;
    }
    cs.verbs = packed;

    for (ActionWord w : { ActionWord::Link, ActionWord::Give, ActionWord::Walk })
        actionWord(cs, w) = actionWordOnExit(w, actionWord(cs, w));

    // A cursor command names a verb by its row; it follows its verb to the
    // verb's new row, and only a command whose verb is gone falls back to
    // walking. States 1 and 10 have fixed commands.
    for (int s = 2; s <= kMouseStates - 1; ++s) {
        quint8 &c = project.mousecursor.commands[s];
        if (c <= 2)
            continue;
        const int oldRow = c - 2;
        const int moved = oldRow <= kVerbRows ? newRow[oldRow] : 0;
        c = quint8(moved > 0 ? moved + 2 : 1);
    }

    KeywordLists &kw = project.keywordLists;
    kw.clear(KwVerbs);
    kw.clear(KwEvents);
    for (const QString &e : KeywordLists::eventWords())
        kw.add(KwEvents, e);
    for (const QString &word : offeredVerbWords(cs)) {
        kw.add(KwVerbs, word);
        kw.add(KwEvents, word);
    }
    kw.sort(KwVerbs);
    kw.sort(KwEvents);
    return true;
}

QStringList offeredVerbWords(const CommandSettings &settings)
{
    QStringList words;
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
    auto it = std::upper_bound(
        settings.bools.begin(), settings.bools.end(), entry,
        [](const BoolEntry &a, const BoolEntry &b) { return asciiCompareCI(a.name, b.name) < 0; });
    const int index = int(it - settings.bools.begin());
    settings.bools.insert(index, entry);
    return index;
}

void deleteBool(ProjectDocument &document, int index)
{
    Project &project = document.project();
    document.notify(ProjectChange::SettingsChanged);
    CommandSettings &cs = project.commandSettings;
    if (index < 0 || index >= cs.bools.size())
        return;
    project.keywordLists.removeName(KwBools, cs.bools[index].name);
    cs.bools.removeAt(index);
}

} // namespace bramblet
