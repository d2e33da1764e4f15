#pragma once

#include <Qt>

namespace bramblet {

// What a key release in the script editor does to the context help.
struct HelpKeyRelease
{
    enum Kind {
        Refresh, // read the statement at the caret again
        Nothing, // Ctrl itself, a repeat, a pick whose digit was taken
        PickFirst, // TAB: the first suggestion
        PickNumber, // suggestion `number`
    };
    Kind kind = Nothing;
    int number = 0; // 1..8 for PickNumber

    bool operator==(const HelpKeyRelease &) const = default;
};

// The script editor's keys for the context help, decided without a widget.
// Ctrl+1 .. Ctrl+8 (Alt not held) pick suggestion 1..8 when the digit comes
// up, and their presses never type. The press decides: a digit that went
// down with Ctrl picks on its release even when Ctrl came up first, as it
// does when both are let go at once (X11 then reports the digit's release
// without Ctrl), and a digit that went down without Ctrl typed and picks
// nothing. TAB never reaches the text and takes the first suggestion.
class SuggestionKeys
{
public:
    // A key went down: true when the press is taken and must not reach the
    // text.
    bool press(int key, Qt::KeyboardModifiers modifiers);
    HelpKeyRelease release(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    // The editor lost the keyboard: the digits held now come up elsewhere.
    void reset();

private:
    // Bit d-1 stands for digit d.
    unsigned m_taken = 0; // went down as a pick
    unsigned m_typed = 0; // went down into the text
};

} // namespace bramblet
