#pragma once

// Presses as the window system delivers them: to the top-level window that
// holds the widget (a menu is a window of its own), at the widget's place.
// The application's event filters see such a press twice, first for the
// window, then for the widget it reaches; a press sent straight to a
// widget skips the first delivery.

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace windowpress {

enum class Action { Press, Release, Click, DoubleClick };

// `pos` in the widget's own coordinates; its middle when left out.
inline void deliver(Action action, QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                    QPoint pos = QPoint(-1, -1), Qt::KeyboardModifiers modifiers = {})
{
    ASSERT_NE(widget, nullptr);
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the widget's window is not shown";
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    const QPoint at = widget->mapTo(top, pos);
    switch (action) {
    case Action::Press:
        QTest::mousePress(window, button, modifiers, at);
        break;
    case Action::Release:
        QTest::mouseRelease(window, button, modifiers, at);
        break;
    case Action::Click:
        QTest::mouseClick(window, button, modifiers, at);
        break;
    case Action::DoubleClick:
        QTest::mouseDClick(window, button, modifiers, at);
        break;
    }
}

inline void press(QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                  QPoint pos = QPoint(-1, -1))
{
    deliver(Action::Press, widget, button, pos);
}
inline void release(QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                    QPoint pos = QPoint(-1, -1))
{
    deliver(Action::Release, widget, button, pos);
}
inline void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                  QPoint pos = QPoint(-1, -1))
{
    deliver(Action::Click, widget, button, pos);
}
inline void doubleClick(QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                        QPoint pos = QPoint(-1, -1))
{
    deliver(Action::DoubleClick, widget, button, pos);
}

// A message box over `owner` that holds the mouse until its OK is clicked,
// as the editor's boxes do. A person who pressed to get here lets go while
// it comes up, over `heldOver` (where the press was).
inline void answerBox(QWidget *owner, QWidget *heldOver)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Note"),
                    QMessageBox::Ok, owner);
    const QPointer<QWidget> at(heldOver);
    QTimer::singleShot(0, &box, [&box, at] {
        if (at && (QGuiApplication::mouseButtons() & Qt::LeftButton))
            release(at);
        click(box.button(QMessageBox::Ok));
    });
    box.exec();
}

} // namespace windowpress
