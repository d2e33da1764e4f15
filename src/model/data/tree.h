#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace bramblet {

// One node of the project tree or the media tree: caption, the kind shown
// by its image index, and its children. The tree widgets mirror this model.
struct TreeNode
{
    QString text;
    int imageIndex = 0;
    int selectedIndex = 0;
    TreeNode *parent = nullptr; // nullptr for a root
    std::vector<std::unique_ptr<TreeNode>> children;

    // 0 for a root, 1 for its children, ...
    int level() const;
    // Position among its siblings; -1 for a root (Tree::indexOfRoot).
    int index() const;
    // The root this node hangs under (itself for a root).
    const TreeNode *topAncestor() const;
    TreeNode *topAncestor();
    int childCount() const { return int(children.size()); }
    TreeNode *child(int i) const;
};

// A forest of nodes in index order: a node, then its subtree, then its next
// sibling. Nodes are heap-allocated, so node pointers stay valid while nodes
// are added elsewhere.
class Tree
{
public:
    Tree() = default;
    Tree(const Tree &other);
    Tree &operator=(const Tree &other);
    Tree(Tree &&) noexcept = default;
    Tree &operator=(Tree &&) noexcept = default;

    int rootCount() const { return int(m_roots.size()); }
    TreeNode *root(int i) const;
    // Position of a root among the roots, -1 for any other node.
    int indexOfRoot(const TreeNode *node) const;
    bool isEmpty() const { return m_roots.empty(); }
    void clear() { m_roots.clear(); }

    // Each add answers the new node; its selected index equals its image
    // index.
    TreeNode *addRoot(const QString &text, int imageIndex);
    // Last child of `parent`; a null parent adds a root.
    TreeNode *addChild(TreeNode *parent, const QString &text, int imageIndex);
    // Last sibling of `node` (last root for a root); a null node adds a root.
    TreeNode *addSibling(TreeNode *node, const QString &text, int imageIndex);
    // Removes a node and its subtree.
    void remove(TreeNode *node);

    // Number of nodes at every level.
    int nodeCount() const;

    // Visits every node in index order; `f` returns false to stop early.
    template<typename F>
    void forEach(F &&f) const
    {
        for (const auto &r : m_roots) {
            if (!visit(r.get(), f))
                return;
        }
    }

private:
    template<typename F>
    static bool visit(TreeNode *n, F &f)
    {
        if (!f(n))
            return false;
        for (const auto &c : n->children) {
            if (!visit(c.get(), f))
                return false;
        }
        return true;
    }

    std::vector<std::unique_ptr<TreeNode>> m_roots;
};

// Tree image index of root and folder nodes in both trees.
inline constexpr int kFolderImageIndex = 11;

// Generic tree operations both trees use --------------------------------------

// Position of the root a node really hangs under, however deep it sits;
// -1 for a node that is not in the tree.
int rootIndexOf(const Tree &tree, const TreeNode *node);

bool isFolderOrRoot(const TreeNode *node);
// `node` is `ancestor` or lies in its subtree.
bool isInSubtree(const TreeNode *ancestor, const TreeNode *node);

// Orders the children of every node by caption, ignoring ASCII case; the
// roots keep their fixed order. Equal captions keep their order.
void sortTreeByText(Tree &tree);

// Moves a node below level 0 with its subtree to be the first child of
// `target`. Refuses a root, a missing target and a target inside the moved
// subtree.
bool moveNodeToFirstChild(TreeNode *node, TreeNode *target);

} // namespace bramblet
