#include "widgets/renametaker.h"

#include "widgets/mirrortree.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace bramblet {

namespace {

// A widget of the renaming tree, or one that belongs to the rename's own
// editor: its edit menu is a window of its own, parented to the editor.
// The tree's popups are windows of their own too, and are outside.
bool insideRename(const MirrorTree &tree, const QWidget *widget)
{
    const QWidget *editor = tree.renameEditor();
    bool ownWindow = true;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == editor || (ownWindow && w == &tree))
            return true;
        ownWindow = ownWindow && !w->isWindow();
    }
    return false;
}

} // namespace

RenameTaker::RenameTaker(const QList<MirrorTree *> &trees, QObject *parent)
    : QObject(parent)
{
    for (MirrorTree *tree : trees)
        m_trees << tree;
    QCoreApplication::instance()->installEventFilter(this);
}

RenameTaker::~RenameTaker()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool RenameTaker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press comes to the window first, then to the widget under the
        // pointer, an open popup or the widget holding the mouse: only that
        // second delivery tells where it goes.
        if (watched->isWidgetType())
            pressReaches(static_cast<QWidget *>(watched), *static_cast<QMouseEvent *>(event));
        else if (watched->isWindowType())
            pressArrives(static_cast<QWindow *>(watched));
        break;
    // Keys typed into the rename stay there, and a key the editor leaves
    // passes on to the windows around it: only a shortcut is a command.
    case QEvent::Shortcut:
        takeRenamesOutside(watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr);
        break;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        if (m_pressWindow && watched == m_pressWindow) {
            m_pressBlocked = event->type() == QEvent::WindowBlocked;
            m_pressInterrupted = true;
        }
        break;
    default:
        break;
    }
    return false;
}

void RenameTaker::takeRenamesOutside(const QWidget *receiver)
{
    // The tree may take a rename just taken further (a message about the
    // name, a rebuild): each is looked at as it stands now.
    for (const QPointer<MirrorTree> &tree : m_trees) {
        if (tree && tree->renaming() && !(receiver && insideRename(*tree, receiver)))
            tree->takeRename();
    }
}

void RenameTaker::pressArrives(QWindow *window)
{
    // The presses that answer a box belong to the box.
    if (m_pressWindow && m_pressBlocked)
        return;
    m_pressWindow = nullptr;
    m_pressInterrupted = false;
    for (const QPointer<MirrorTree> &tree : m_trees) {
        if (tree && tree->renaming())
            m_pressWindow = window;
    }
}

void RenameTaker::pressReaches(QWidget *receiver, const QMouseEvent &press)
{
    QPointer<QWidget> target(receiver);
    takeRenamesOutside(receiver);
    if (m_pressWindow && m_pressBlocked)
        return;
    const bool interrupted = m_pressWindow && m_pressInterrupted;
    // Only the widget the press reaches first holds the mouse; the parents
    // it may pass on to do not.
    m_pressWindow = nullptr;
    m_pressInterrupted = false;
    m_pressBlocked = false;
    // A box the rename's taking showed (a refused name, a caution) ran
    // while the press was under way, whether the taking was this one or
    // the focus leaving the rename: the release came while the box held the
    // mouse and is gone. The receiver still gets the press, and then the
    // release it would have had, so the button or entry pressed does what
    // it was pressed for, after the box, as a key's command does.
    const Qt::MouseButton button = press.button();
    if (!interrupted || !target || (QGuiApplication::mouseButtons() & button))
        return;
    const QPointF global = press.globalPosition();
    const QPointF local = target->mapFromGlobal(global);
    QCoreApplication::postEvent(target,
                                new QMouseEvent(QEvent::MouseButtonRelease, local, local, global,
                                                button, Qt::NoButton, press.modifiers()));
}

} // namespace bramblet
