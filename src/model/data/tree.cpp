/*
 * Implements the node-owning forest behind the project and media trees. Each node owns its
 * children through unique_ptr and keeps a raw parent pointer, so level, index and topAncestor walk
 * upward, while cloning, counting and sorting recurse downward. Copying a Tree deep-clones every
 * root and rebuilds the parent links. The free functions add root lookup, subtree tests,
 * case-insensitive sorting and node moves on top of these. Removing a node destroys its whole
 * subtree, so any pointer into that subtree is invalid afterwards.
 */
#include "model/data/tree.h"

#include "base/text.h"

#include <algorithm>

namespace bramblet {

int TreeNode::level() const
{
    // Counts parent links up to the root: a node under a folder under a root returns 2.
    int l = 0;
    for (const TreeNode *p = parent; p; p = p->parent)
        ++l;
    return l;
}

int TreeNode::index() const
{
    if (!parent)
        return -1;
    // Scans the parent's children by address, so the cost grows with the number of siblings.
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->children[size_t(i)].get() == this)
            return i;
    }
    // Reached only when the parent link and the parent's child list disagree.
    return -1;
}

const TreeNode *TreeNode::topAncestor() const
{
    const TreeNode *n = this;
    while (n->parent)
        n = n->parent;
    return n;
}

TreeNode *TreeNode::topAncestor()
{
    TreeNode *n = this;
    while (n->parent)
        n = n->parent;
    return n;
}

TreeNode *TreeNode::child(int i) const
{
    // An out-of-range i returns nullptr rather than asserting.
    return i >= 0 && i < childCount() ? children[size_t(i)].get() : nullptr;
}

namespace {
std::unique_ptr<TreeNode> makeNode(const QString &text, int imageIndex, TreeNode *parent)
{
    auto n = std::make_unique<TreeNode>();
    n->text = text;
    n->imageIndex = imageIndex;
    n->selectedIndex = imageIndex;
    n->parent = parent;
    return n;
}

// Deep copy: each cloned child points back to the new clone, not to src, so the copy shares no
// node with the original.
std::unique_ptr<TreeNode> cloneNode(const TreeNode &src, TreeNode *parent)
{
    auto n = std::make_unique<TreeNode>();
    n->text = src.text;
    n->imageIndex = src.imageIndex;
    n->selectedIndex = src.selectedIndex;
    n->parent = parent;
    n->children.reserve(src.children.size());
    for (const auto &c : src.children)
        n->children.push_back(cloneNode(*c, n.get()));
    return n;
}

int countNodes(const TreeNode &n)
{
    int c = 1;
    for (const auto &ch : n.children)
        c += countNodes(*ch);
    return c;
}
} // namespace

// Delegates to assignment, which replaces the still-empty m_roots.
Tree::Tree(const Tree &other)
{
    *this = other;
}

Tree &Tree::operator=(const Tree &other)
{
    if (this == &other)
        return *this;
    // Builds all clones first and only then replaces m_roots, so the old roots are released only
    // after the full copy exists.
    std::vector<std::unique_ptr<TreeNode>> roots;
    roots.reserve(other.m_roots.size());
    for (const auto &r : other.m_roots)
        roots.push_back(cloneNode(*r, nullptr));
    m_roots = std::move(roots);
    return *this;
}

TreeNode *Tree::root(int i) const
{
    return i >= 0 && i < rootCount() ? m_roots[size_t(i)].get() : nullptr;
}

int Tree::indexOfRoot(const TreeNode *node) const
{
    for (int i = 0; i < rootCount(); ++i) {
        if (m_roots[size_t(i)].get() == node)
            return i;
    }
    return -1;
}

TreeNode *Tree::addRoot(const QString &text, int imageIndex)
{
    m_roots.push_back(makeNode(text, imageIndex, nullptr));
    return m_roots.back().get();
}

TreeNode *Tree::addChild(TreeNode *parent, const QString &text, int imageIndex)
{
    if (!parent)
        return addRoot(text, imageIndex);
    parent->children.push_back(makeNode(text, imageIndex, parent));
    return parent->children.back().get();
}

TreeNode *Tree::addSibling(TreeNode *node, const QString &text, int imageIndex)
{
    return addChild(node ? node->parent : nullptr, text, imageIndex);
}

void Tree::remove(TreeNode *node)
{
    if (!node)
        return;
    // A root is looked up in m_roots, and any other node in its parent's children. Erasing the
    // unique_ptr destroys the node and every descendant.
    auto &list = node->parent ? node->parent->children : m_roots;
    auto it = std::find_if(list.begin(), list.end(),
                           [node](const std::unique_ptr<TreeNode> &p) { return p.get() == node; });
    // A node absent from that list, such as a root of another tree, leaves this tree unchanged.
    if (it != list.end())
        list.erase(it);
}

int Tree::nodeCount() const
{
    int c = 0;
    for (const auto &r : m_roots)
        c += countNodes(*r);
    return c;
}

// Generic tree operations ------------------------------------------------------

int rootIndexOf(const Tree &tree, const TreeNode *node)
{
    // The top ancestor is searched among this tree's roots, so a node from another tree returns
    // -1.
    return node ? tree.indexOfRoot(node->topAncestor()) : -1;
}

bool isFolderOrRoot(const TreeNode *node)
{
    // A root counts as a folder whatever its image index.
    return node && (!node->parent || node->imageIndex == kFolderImageIndex);
}

bool isInSubtree(const TreeNode *ancestor, const TreeNode *node)
{
    // Walks up from node, so the cost is node's depth, not the size of ancestor's subtree.
    for (const TreeNode *n = node; n; n = n->parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

namespace {
void sortChildren(TreeNode *node)
{
    // Compares lowered copies, so "apple" sorts before "Banana"; stable_sort keeps captions that
    // compare equal in their previous order.
    std::stable_sort(
        node->children.begin(), node->children.end(),
        [](const auto &a, const auto &b) { return asciiLower(a->text) < asciiLower(b->text); });
    for (const auto &c : node->children)
        sortChildren(c.get());
}
} // namespace

void sortTreeByText(Tree &tree)
{
    // Sorts only within each root, never across roots.
    for (int i = 0; i < tree.rootCount(); ++i)
        sortChildren(tree.root(i));
}

bool moveNodeToFirstChild(TreeNode *node, TreeNode *target)
{
    // isInSubtree(node, target) is also true for target == node; allowing either case would make
    // the node its own ancestor.
    if (!node || !node->parent || !target || isInSubtree(node, target))
        return false;
    auto &from = node->parent->children;
    const auto it =
        std::find_if(from.begin(), from.end(), [node](const auto &p) { return p.get() == node; });
    if (it == from.end())
        return false;
    // Takes ownership before erasing the vector slot, so the subtree survives; its nodes do not
    // move in memory, so pointers into it stay valid.
    std::unique_ptr<TreeNode> owned = std::move(*it);
    from.erase(it);
    owned->parent = target;
    target->children.insert(target->children.begin(), std::move(owned));
    return true;
}

} // namespace bramblet
