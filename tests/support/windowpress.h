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

// One of QTest's mouse actions on a window.
using Action = void (*)(QWindow *, Qt::MouseButton, Qt::KeyboardModifiers, QPoint, int);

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
    action(window, button, modifiers, widget->mapTo(top, pos), -1);
}

// press(widget), click(widget, Qt::RightButton, pos), ...
struct Deliverer
{
    Action action;
    void operator()(QWidget *widget, Qt::MouseButton button = Qt::LeftButton,
                    QPoint pos = QPoint(-1, -1)) const
    {
        deliver(action, widget, button, pos);
    }
};
inline constexpr Deliverer press { &QTest::mousePress };
inline constexpr Deliverer release { &QTest::mouseRelease };
inline constexpr Deliverer click { &QTest::mouseClick };
inline constexpr Deliverer doubleClick { &QTest::mouseDClick };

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
