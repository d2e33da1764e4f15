#pragma once

#include "model/texts/uitextid.h"
#include <QString>

namespace bramblet {

class ProjectDocument;

class Messages;
struct Project;

// The text entry dialog asks for one name for five purposes.
enum class TextEntryMode {
    NewLanguage, // language tool
    RenameAction, // character editor: a new name for an extra action
    NewSoundEffect, // sound effect editor: the name of a new preset
    NewBool, // commands and bools window
    RenameBool, // commands and bools window
};

struct TextEntryRequest
{
    TextEntryMode mode = TextEntryMode::NewBool;
    int boolIndex = -1; // RenameBool: the bool being renamed
    int character = 0; // RenameAction: the character's slot
    int extraAction = 0; // RenameAction: 1..20, the extra action (actions 17..36)
};

struct TextEntryResult
{
    bool close = false; // false: the name was refused, the dialog stays open
    bool changed = false; // something was added or renamed
    int index = -1; // what changed: the bool's list index, the language
                    // element or the preset slot
    QString text; // the edit's text after trimming
};

// The prompt (uiText) the dialog shows in each mode.
UiText textEntryPrompt(TextEntryMode mode);

// Checks the name for the request's mode and makes the change. A refused
// name has been reported through `messages`, after the edit has ended. Every call marks the project
// modified, whether or not anything changes (Escape included, which sends
// an empty text).
TextEntryResult applyTextEntry(ProjectDocument &document, Messages &messages,
                               const TextEntryRequest &request, const QString &text);

} // namespace bramblet
