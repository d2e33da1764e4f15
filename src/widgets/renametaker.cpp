#include "widgets/renametaker.h"

#include "widgets/mirrortree.h"

#include <QCoreApplication>
#include <QEvent>

namespace bramblet {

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
    // Keys typed into the rename stay there, and a key the editor leaves
    // passes on to the windows around it: only a shortcut is a command.
    case QEvent::Shortcut:
        break;
    default:
        return false;
    }
    // The tree may take a rename just taken further (a message about the
    // name, a rebuild): each is looked at as it stands now.
    for (const QPointer<MirrorTree> &tree : m_trees) {
        if (!tree || !tree->renaming())
            continue;
        const auto *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        if (widget && (widget == tree || tree->isAncestorOf(widget)))
            continue;
        tree->takeRename();
    }
    return false;
}

} // namespace bramblet
