#pragma once

#include "model/texts/uitextid.h"

#include <QPoint>

#include <array>
#include <functional>

class QObject;
class QTreeWidgetItem;
class QWidget;

namespace bramblet {

class MirrorTree;

// What a tree controller does on a click, a double click and a popup, and
// what the five buttons below the tree run.
struct TreeHandlers
{
    std::function<void(QTreeWidgetItem *)> click;
    std::function<void(QTreeWidgetItem *)> doubleClick;
    std::function<void(const QPoint &)> contextMenu;
    std::function<void()> add, remove, addFolder, expandAll, collapseAll;
};

// The five buttons below each tree of the left panel, left to right, each
// named "<prefix><name>" and running its handler.
struct TreeButton
{
    const char *name;
    UiText hint;
    const char *mark; // the button's text
    std::function<void()> TreeHandlers::*run;
};
inline constexpr std::array<TreeButton, 5> kTreeButtons { {
    { "plus", UiText::AddAnEntry, "+", &TreeHandlers::add },
    { "minus", UiText::DeleteAnEntryOrSubfolder, "−", &TreeHandlers::remove },
    { "folder", UiText::CreateASubfolder, "F", &TreeHandlers::addFolder },
    { "treeplus", UiText::ShowAll, "⊞", &TreeHandlers::expandAll },
    { "treeminus", UiText::HideAll, "⊟", &TreeHandlers::collapseAll },
} };

// The buttons' handlers of a tree controller: its own add and remove
// commands, and the addFolder, expandAll and collapseAll every tree
// controller has.
template<class Controller>
void setTreeButtons(TreeHandlers &handlers, Controller *controller, void (Controller::*add)(),
                    void (Controller::*remove)())
{
    handlers.add = [controller, add] {
        (controller->*add)();
    };
    handlers.remove = [controller, remove] {
        (controller->*remove)();
    };
    handlers.addFolder = [controller] {
        controller->addFolder();
    };
    handlers.expandAll = [controller] {
        controller->expandAll();
    };
    handlers.collapseAll = [controller] {
        controller->collapseAll();
    };
}

// Hands `tree` and its buttons in `window` (which start greyed) to
// `controller`, which also filters the tree's events until the tree goes.
void connectTreeController(QObject &controller, MirrorTree &tree, const QWidget &window,
                           const char *buttonPrefix, const TreeHandlers &handlers);

} // namespace bramblet
