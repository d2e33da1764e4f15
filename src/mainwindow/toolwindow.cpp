/*
 * A tool window that disables the given widgets while it is open and enables them again when it
 * closes. openOver records each blocked widget; closeEvent first asks acceptClose and then enables
 * them and signals closed.
 */
#include "toolwindow.h"

#include <QCloseEvent>

namespace bramblet {

ToolWindow::ToolWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
}

void ToolWindow::openOver(const QList<QWidget *> &blocked)
{
    for (QWidget *w : blocked) {
        // Null entries and the window itself are skipped, so it never disables itself.
        if (w && w != this) {
            w->setEnabled(false);
            mBlocked.append(w);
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
        return;
    }
    event->accept();
    QWidget *focus = nullptr;
    // Widgets deleted meanwhile read as null and are skipped; the last one still alive gets the
    // focus.
    for (const QPointer<QWidget> &w : std::as_const(mBlocked)) {
        if (w) {
            w->setEnabled(true);
            focus = w;
        }
    }
    mBlocked.clear();
    if (focus) {
        focus->activateWindow();
        focus->update();
    }
    emit closed();
}

} // namespace bramblet
