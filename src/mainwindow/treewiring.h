#pragma once

#include <QPoint>

#include <array>
#include <functional>

class QObject;
class QTreeWidgetItem;
class QWidget;

namespace bramblet {

class MirrorTree;

// The five buttons below each tree of the left panel, named
// "<prefix><name>": add an entry, delete it, new folder, expand all,
// collapse all.
inline constexpr std::array<const char *, 5> kTreeButtonNames = { "plus", "minus", "folder",
                                                                  "treeplus", "treeminus" };

// What a tree controller does on a click, a double click and a popup, and
// what the tree's buttons run (in the order of kTreeButtonNames).
struct TreeHandlers
{
    std::function<void(QTreeWidgetItem *)> click;
    std::function<void(QTreeWidgetItem *)> doubleClick;
    std::function<void(const QPoint &)> contextMenu;
    std::array<std::function<void()>, 5> buttons;
};

// Hands `tree` and its buttons in `window` (which start greyed) to
// `controller`, which also filters the tree's events until the tree goes.
void connectTreeController(QObject &controller, MirrorTree &tree, const QWidget &window,
                           const char *buttonPrefix, const TreeHandlers &handlers);

} // namespace bramblet
