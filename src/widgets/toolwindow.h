#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace bramblet {

// A tool window of the editor: while it is open the windows it was opened
// over are disabled, and closing it enables them again and gives the last
// of them the focus. A subclass may refuse a close (a check failed).
//
// Tool windows are top-level windows without a parent: a disabled parent
// would disable them too.
class ToolWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ToolWindow(QWidget *parent = nullptr);

    // Shows the window centred over the first of `blocked` (wholly on its
    // screen) and disables `blocked` until it closes.
    void openOver(const QList<QWidget *> &blocked);

signals:
    void closed();

protected:
    // Called before the window closes; false keeps it open.
    virtual bool acceptClose() { return true; }
    void closeEvent(QCloseEvent *event) override;

private:
    // Keeps the window at least as wide as its frame needs to show the
    // title whole: a German title is often wider than the window's controls.
    void fitWidthToTitle();

    QList<QPointer<QWidget>> m_blocked;
};

// The width a window's frame needs to show `title` whole: the text in the
// bold font of a title bar and the frame's icon and buttons beside it.
int titleBarWidth(const QWidget *window, const QString &title);

// The frame's widths around a top-level window's client area: nothing before
// the window was first shown under a window manager.
QMargins frameMarginsOf(const QWidget *window);

// Where a tool window's client area of size `client` goes so that its frame
// stands centred over `ownerFrame` and wholly on `screen` (see
// placeOverOwner). The frame is `frame` wide around it; before the window
// was first shown that is not known yet (null), and the owner's frame
// widths `ownerMargins` are the best guess. Worked out and applied as client
// geometry: a window placed by its frame's corner before the window manager
// has framed it lands lower by the title bar on its next opening.
QRect toolWindowPlace(const QSize &client, const QMargins &frame, const QMargins &ownerMargins,
                      const QRect &ownerFrame, const QRect &screen);

// Keeps a parentless `window` stacked above `owner`'s window, as a child
// window would be, without inheriting its disabled state.
void keepAbove(QWidget *window, QWidget *owner);

} // namespace bramblet
