#include "widgets/toolwindow.h"

#include "startup/startup.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace bramblet {

ToolWindow::ToolWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
}

void keepAbove(QWidget *window, QWidget *owner)
{
    if (!window || !owner || window->parentWidget())
        return;
    window->winId(); // makes the native window the hint belongs to
    QWindow *mine = window->windowHandle();
    QWindow *theirs = owner->window()->windowHandle();
    if (mine && theirs && mine != theirs)
        mine->setTransientParent(theirs);
}

// Room the frame of a window takes from its title: the icon and the three
// buttons.
constexpr int kTitleBarExtra = 140;

int titleBarWidth(const QWidget *window, const QString &title)
{
    QFont titleFont = window->font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarExtra;
}

void ToolWindow::fitWidthToTitle()
{
    // The controls' own minimum stays in force: an explicit width replaces
    // what the layout would have asked for.
    const int content = minimumSizeHint().width();
    const int title = titleBarWidth(this, windowTitle());
    setMinimumWidth(std::min(std::max(content, title), maximumWidth()));
}

QMargins frameMarginsOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return { client.left() - frame.left(), client.top() - frame.top(),
             frame.right() - client.right(), frame.bottom() - client.bottom() };
}

QRect toolWindowPlace(const QSize &client, const QMargins &frame, const QMargins &ownerMargins,
                      const QRect &ownerFrame, const QRect &screen)
{
    const QMargins guess = frame.isNull() ? ownerMargins : frame;
    return placeOverOwner(client.grownBy(guess), ownerFrame, screen).marginsRemoved(guess);
}

void ToolWindow::openOver(const QList<QWidget *> &blocked)
{
    if (!blocked.isEmpty())
        keepAbove(this, blocked.first());
    fitWidthToTitle();
    // Placed before it is mapped, so a window manager takes the place as
    // given: over the window it belongs to, never partly off the screen.
    if (!isVisible()) {
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        const QWidget *owner =
            blocked.isEmpty() || !blocked.first() ? nullptr : blocked.first()->window();
        const QScreen *s =
            owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (s) {
            const QMargins ownerMargins = owner ? frameMarginsOf(owner) : QMargins();
            const QRect ownerFrame = owner ? owner->frameGeometry() : s->availableGeometry();
            setGeometry(toolWindowPlace(size(), frameMarginsOf(this), ownerMargins, ownerFrame,
                                        s->availableGeometry()));
        }
    }
    for (QWidget *w : blocked) {
        if (w && w != this) {
            w->setEnabled(false);
            m_blocked.append(w);
        }
    }
    show();
    raise();
    activateWindow();
}

void ToolWindow::closeEvent(QCloseEvent *event)
{
    if (!acceptClose()) {
        event->ignore();
        // The refusal's message box had the keyboard; the user mends the
        // window now, so it takes the keyboard back.
        raise();
        activateWindow();
        return;
    }
    event->accept();
    QWidget *focus = nullptr;
    for (const QPointer<QWidget> &w : std::as_const(m_blocked)) {
        if (w) {
            w->setEnabled(true);
            focus = w;
        }
    }
    m_blocked.clear();
    if (focus) {
        focus->activateWindow();
        focus->update();
    }
    emit closed();
}

} // namespace bramblet
