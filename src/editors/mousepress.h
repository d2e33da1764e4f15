#pragma once

#include <QEvent>

namespace bramblet {

// The second of two quick presses reaches a widget as a double click, not as
// a press. Controls that act when the button goes down count it as a press
// too, or every second quick click would be lost.
inline bool isMousePress(const QEvent *event)
{
    return event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::MouseButtonDblClick;
}

} // namespace bramblet
