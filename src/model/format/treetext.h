#pragma once

#include "model/data/tree.h"

#include <QStringList>

namespace bramblet {

// The text form of a tree, one line per node in index order: a double quote
// per level, the image index as two digits, the caption. The project file
// keeps these lines in its first part; the lines are handled in memory.

// Image indexes of tree nodes.
namespace TreeImage {
inline constexpr int script = 0;
inline constexpr int item = 1;
inline constexpr int music = 2;
inline constexpr int object = 3;
inline constexpr int image = 4;
inline constexpr int room = 5;
inline constexpr int sound = 6;
inline constexpr int folder = 11;
inline constexpr int character = 15;
inline constexpr int video = 20;
} // namespace TreeImage

// What reading tree lines came to. On failure the tree is left as it was
// and `line` (1-based, within the lines given) and `error` say why.
struct TreeReadResult
{
    bool ok = true;
    int line = 0;
    QString error;
    explicit operator bool() const { return ok; }
};

QStringList treeToLines(const Tree &tree);

// Replaces the tree's content with the nodes of `lines`.
TreeReadResult treeFromLines(const QStringList &lines, Tree &tree);

// Adds the nodes of `lines` the tree lacks. Root lines (any line without a
// leading quote) select the tree's roots in order and are not read further;
// the lines under a root beyond the tree's roots are dropped. A leaf whose kind and caption (ignoring case) the tree
// holds anywhere is skipped; a folder is always added, renamed with "2",
// "3", ... when a folder of that caption exists.
TreeReadResult mergeTreeFile(const QStringList &lines, Tree &tree);

// The first node in index order whose caption equals `caption` ignoring
// case and whose image index is `imageIndex`; nullptr when there is none or
// the caption is empty.
TreeNode *findTreeNode(const Tree *tree, const QString &caption, int imageIndex);

} // namespace bramblet
