/*
 * Checks a name typed into the text entry dialog and applies it. applyTextEntry trims the text
 * once, then inside a single texts-changed edit hands it to the helper for the mode: new language,
 * extra action rename, new sound effect preset, or new or renamed bool. Each helper answers a
 * TextEntryResult whose close flag is false only for a refused name; refusals go into a
 * HeldMessages. Names are compared ASCII case-insensitively throughout.
 */
#include "model/edit/textentry.h"
#include "model/document/projectdocument.h"

#include "model/data/commandsettings.h"
#include "model/data/project.h"
#include "model/edit/translationlists.h"
#include "model/script/statements.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <QScopeGuard>

namespace bramblet {

namespace {

// Blanks and control characters at both ends go, as a typed name's margins
// never mean anything.
QString trimName(const QString &text)
{
    // Every code unit at or below 0x20 counts as margin. Example: a tab, a space, Flag and a
    // newline become Flag; a text of only blanks becomes empty, which every mode treats as nothing
    // to do.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return text.mid(b, e - b);
}

bool hasSyntaxChars(const QString &name)
{
    int removed = 0;
    // Only the count of removed characters is used; the stripped text itself is dropped.
    stripSyntaxChars(name, &removed);
    return removed > 0;
}

TextEntryResult refuseExisting(HeldMessages &messages, const QString &name)
{
    messages.information(name + u' ' + uiText(UiText::AlreadyExists));
    return { false, false, -1, name };
}

TextEntryResult newLanguage(Project &project, HeldMessages &messages, const QString &name)
{
    // An empty name closes the dialog without a change, as Escape does.
    if (name.isEmpty())
        return { true, false, -1, name };
    for (int k = 1; k <= kLanguages; ++k) {
        if (!project.languages[k].name.isEmpty() && asciiEqualsCI(project.languages[k].name, name))
            return refuseExisting(messages, name);
    }
    const int k = addLanguage(project, name);
    // addLanguage answers 0 when every element is named; the dialog then closes with nothing
    // changed.
    return { true, k > 0, k > 0 ? k : -1, name };
}

TextEntryResult boolEntry(Project &project, HeldMessages &messages, const TextEntryRequest &request,
                          const QString &name)
{
    CommandSettings &cs = project.commandSettings;
    const bool rename = request.mode == TextEntryMode::RenameBool;
    if (name.isEmpty())
        return { true, false, -1, name };
    // Unlike preset names, bool names holding syntax characters are refused rather than stripped.
    if (hasSyntaxChars(name)) {
        messages.message(uiText(UiText::Letters), uiText(UiText::Confirmation),
                         Messages::Icon::Error);
        return { false, false, -1, name };
    }
    // The name is tested as it will be stored, so " Flag" cannot slip in
    // beside "Flag".
    for (qsizetype i = 0; i < cs.bools.size(); ++i) {
        // On a rename the bool's own entry is skipped, so changing only the case of its name is
        // accepted.
        if ((!rename || i != request.boolIndex) && asciiEqualsCI(cs.bools[i].name, name))
            return refuseExisting(messages, name);
    }
    KeywordLists &kw = project.keywordLists;
    if (!rename) {
        kw.addName(KwBools, name);
        return { true, true, insertBool(cs, BoolEntry { name, false }), name };
    }
    // A rename whose index no longer points into the list closes the dialog without a change.
    if (request.boolIndex < 0 || request.boolIndex >= cs.bools.size())
        return { true, false, -1, name };
    // The bool is taken out and inserted again under its new name with its old initial value;
    // insertBool answers where it lands, which can differ from the old index.
    const BoolEntry old = cs.bools.takeAt(request.boolIndex);
    // The suggestion is renamed only when the old name is listed there.
    if (kw.contains(KwBools, old.name))
        kw.renameName(KwBools, old.name, name);
    return { true, true, insertBool(cs, BoolEntry { name, old.initial }), name };
}

TextEntryResult renameAction(Project &project, HeldMessages &messages,
                             const TextEntryRequest &request, const QString &name)
{
    CharacterDefinition *ch = project.characters.get(request.character);
    const int own = request.extraAction;
    if (name.isEmpty() || !ch || own < 1 || own > kExtraActions)
        return { true, false, -1, name };
    // Every extra action counts: a name used by actions 11..20 would
    // otherwise be given twice.
    for (int a = 1; a <= kExtraActions; ++a) {
        if (a != own && asciiEqualsCI(ch->extranames[a], name))
            return refuseExisting(messages, name);
    }
    // A name equal to the action's current one, ignoring case, is not stored, so changing only the
    // case keeps the old spelling.
    if (asciiEqualsCI(ch->extranames[own], name))
        return { true, false, -1, name };
    ch->extranames[own] = name;
    return { true, true, own, name };
}

TextEntryResult newSoundEffect(Project &project, HeldMessages &messages, const QString &typed)
{
    // Scripts name presets inside statements, and the project file keeps
    // them on one line: a bracket, ";" or quote would split either.
    const QString name = trimName(stripSyntaxChars(typed));
    if (name.isEmpty())
        return { true, false, -1, name };
    for (const SoundPreset &d : project.dspeffects) {
        if (asciiEqualsCI(d.name, name))
            return refuseExisting(messages, name);
    }
    // The first slot with an empty name takes the preset, which starts as type 1 with every value
    // cleared before the defaults below.
    for (int slot = 1; slot <= kDspEffects; ++slot) {
        SoundPreset &d = project.dspeffects[slot];
        if (!d.name.isEmpty())
            continue;
        d.name = name;
        project.keywordLists.addName(KwSoundEffects, name);
        d.type = 1;
        d.values = {};
        d.values[1][1] = 500; // reverb dry mix
        d.values[1][2] = 500; // reverb wet mix
        d.values[3][3] = 500; // chorus feedback
        d.values[3][4] = 1; // chorus minimum sweep
        return { true, true, slot, name };
    }
    // All presets named: the editor never asks then; nothing to add.
    return { true, false, -1, name };
}

} // namespace

UiText textEntryPrompt(TextEntryMode mode)
{
    switch (mode) {
    case TextEntryMode::NewLanguage:
        return UiText::Language_555;
    case TextEntryMode::RenameAction:
        return UiText::ActionName;
    case TextEntryMode::NewSoundEffect:
        return UiText::Effectname;
    case TextEntryMode::NewBool:
    // Both bool modes share the bool prompt, reached after the switch.
    case TextEntryMode::RenameBool:
        break;
    }
    return UiText::BoolNameColon;
}

TextEntryResult applyTextEntry(ProjectDocument &document, Messages &messages,
                               const TextEntryRequest &request, const QString &text)
{
    const QString name = trimName(text);
    TextEntryResult result;
    HeldMessages refusal;
    // Every entry counts as a change, whatever it turns out to do.
    document.edit(ProjectChange::TextsChanged, [&](Project &project) {
        switch (request.mode) {
        case TextEntryMode::NewLanguage:
            result = newLanguage(project, refusal, name);
            return;
        case TextEntryMode::RenameAction:
            result = renameAction(project, refusal, request, name);
            return;
        case TextEntryMode::NewSoundEffect:
            result = newSoundEffect(project, refusal, name);
            return;
        case TextEntryMode::NewBool:
        case TextEntryMode::RenameBool:
            break;
        }
        result = boolEntry(project, refusal, request, name);
    });
    refusal.showTo(messages);
    return result;
}

} // namespace bramblet
