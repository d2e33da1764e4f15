#include "model/script/suggestionkeys.h"

namespace bramblet {

namespace {

// The suggestion number of a digit key 1..8, 0 for any other key.
int suggestionDigit(int key)
{
    return key >= Qt::Key_1 && key <= Qt::Key_8 ? key - Qt::Key_0 : 0;
}

bool picksWith(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
}

} // namespace

bool SuggestionKeys::press(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Tab && modifiers == Qt::NoModifier)
        return true;
    const int digit = suggestionDigit(key);
    if (digit == 0)
        return false;
    const unsigned bit = 1u << (digit - 1);
    // Under X11 the press carries a text ("1" for Ctrl+1, a control
    // character for Ctrl+2..8), which must never reach the script, whether
    // or not a suggestion is offered.
    if (picksWith(modifiers)) {
        m_taken |= bit;
        m_typed &= ~bit;
        return true;
    }
    m_typed |= bit;
    m_taken &= ~bit;
    return false;
}

HelpKeyRelease SuggestionKeys::release(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    if (autoRepeat || key == Qt::Key_Control)
        return {};
    if (key == Qt::Key_Tab)
        return { HelpKeyRelease::PickFirst };
    const int digit = suggestionDigit(key);
    if (digit == 0)
        return { HelpKeyRelease::Refresh };
    const unsigned bit = 1u << (digit - 1);
    const bool taken = m_taken & bit;
    const bool typed = m_typed & bit;
    m_taken &= ~bit;
    m_typed &= ~bit;
    // A release whose press went elsewhere (the editor took the keyboard
    // while the digit was down) goes by the keys held now.
    if (taken || (!typed && picksWith(modifiers)))
        return { HelpKeyRelease::PickNumber, digit };
    return { HelpKeyRelease::Refresh };
}

void SuggestionKeys::reset()
{
    m_taken = 0;
    m_typed = 0;
}

} // namespace bramblet
