/*
 * Connects a tree view and its five buttons to a tree controller's handlers: clicks, double clicks
 * and the popup go to the given callbacks, and the controller filters the tree's events.
 */
#include "mainwindow/treewiring.h"

#include "widgets/mirrortree.h"

#include <QToolButton>

namespace bramblet {

void connectTreeController(QObject &controller, MirrorTree &tree, const QWidget &window,
                           const char *buttonPrefix, const TreeHandlers &handlers)
{
    QObject::connect(&tree, &QTreeWidget::itemClicked, &controller, handlers.click);
    QObject::connect(&tree, &QTreeWidget::itemDoubleClicked, &controller, handlers.doubleClick);
    // Expanding an item also makes it the current one.
    QObject::connect(&tree, &QTreeWidget::itemExpanded, &controller,
                     [&tree](QTreeWidgetItem *i) { tree.setCurrentItem(i); });
    tree.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&tree, &QWidget::customContextMenuRequested, &controller,
                     handlers.contextMenu);
    tree.installEventFilter(&controller);
    // Mouse events reach the viewport, not the tree itself, so both need the filter.
    tree.viewport()->installEventFilter(&controller);
    // The main window deletes the tree before the controller.
    QObject::connect(&tree, &MirrorTree::aboutToBeDestroyed, &controller, [&tree, &controller] {
        tree.removeEventFilter(&controller);
        tree.viewport()->removeEventFilter(&controller);
    });
    // A button missing from the window is skipped without error.
    for (const TreeButton &button : kTreeButtons) {
        const QString name = QLatin1String(buttonPrefix) + QLatin1String(button.name);
        if (auto *b = window.findChild<QToolButton *>(name)) {
            b->setEnabled(true);
            QObject::connect(b, &QToolButton::clicked, &controller,
                             [run = handlers.*button.run] { run(); });
        }
    }
}

} // namespace bramblet
