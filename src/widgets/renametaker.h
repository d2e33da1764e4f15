#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;
class QWindow;

namespace bramblet {

class MirrorTree;

// Takes an in-place rename still open in one of its trees, as a click
// elsewhere takes it, before any command acts on the project. The menus,
// the tool bar, the popups and the buttons do not take the focus from the
// rename's editor, and a key runs its shortcut past it: without this, a
// command would save, read or rebuild the project without the typed name,
// and a rebuild would drop it. Installed on the application, it sees every
// mouse press and shortcut, whatever window or command it is meant for,
// before its receiver does; a press inside the renaming tree itself is left
// to the tree: a click into the rename's own text places the caret, and
// the tree takes the rename for a press on its nodes after noting the node
// pointed at.
class RenameTaker : public QObject
{
public:
    RenameTaker(const QList<MirrorTree *> &trees, QObject *parent);
    ~RenameTaker() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes every open rename the receiver is not part of; a command
    // without a widget is part of none.
    void takeRenamesOutside(const QWidget *receiver);
    void pressArrives(QWindow *window);
    void pressReaches(QWidget *receiver, const QMouseEvent &press);

    QList<QPointer<MirrorTree>> m_trees;
    // The press on its way from its window to the widget that gets it,
    // made while a rename was open; whether a box taking the rename has
    // blocked that window meanwhile, and whether it still does.
    QPointer<QWindow> m_pressWindow;
    bool m_pressInterrupted = false;
    bool m_pressBlocked = false;
};

} // namespace bramblet
