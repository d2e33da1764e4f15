#include "model/format/treetext.h"

#include "base/text.h"
#include "model/texts/uitext.h"

#include <QSet>
#include <optional>

namespace bramblet {

namespace {

// Captions are cut here on reading, as the files of older editors expect.
constexpr int kMaxCaption = 997;

struct TreeLine
{
    int depth = 0;
    int imageIndex = 0;
    QString caption;
};

QString imageDigits(int imageIndex)
{
    return QStringLiteral("%1").arg(imageIndex, 2, 10, QLatin1Char('0'));
}

// Splits one line into depth, image index and caption. The first line of
// tree text is always a root and is taken without stripping quotes, so a
// quote there is damage like any other non-digit.
std::optional<TreeLine> parseLine(const QString &line, bool stripQuotes, QString *error)
{
    TreeLine t;
    if (stripQuotes) {
        while (t.depth < line.size() && line[t.depth] == u'"')
            ++t.depth;
    }
    const QStringView rest = QStringView(line).mid(t.depth);
    const QStringView digits = rest.left(2);
    auto isDigit = [](QChar c) {
        return c.unicode() >= u'0' && c.unicode() <= u'9';
    };
    if (digits.size() != 2 || !isDigit(digits[0]) || !isDigit(digits[1])) {
        *error = uiText(UiText::IsNotAValidImageIndex).arg(digits.toString());
        return std::nullopt;
    }
    t.imageIndex = (digits[0].unicode() - u'0') * 10 + (digits[1].unicode() - u'0');
    t.caption = rest.mid(2, kMaxCaption).toString();
    return t;
}

TreeReadResult failure(int line, const QString &error)
{
    return TreeReadResult { false, line, uiText(UiText::TreeLine).arg(line).arg(error) };
}

// Parses every line up front, so damaged input changes nothing.
std::optional<std::vector<TreeLine>> parseAll(const QStringList &lines, TreeReadResult &result)
{
    std::vector<TreeLine> out;
    out.reserve(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        QString error;
        auto t = parseLine(lines[i], i > 0, &error);
        if (!t) {
            result = failure(i + 1, error);
            return std::nullopt;
        }
        out.push_back(std::move(*t));
    }
    return out;
}

TreeNode *climb(TreeNode *node, int levels)
{
    for (int i = 0; i < levels && node; ++i)
        node = node->parent;
    return node;
}

// Adds a node where a line of `depth` belongs relative to the current node
// and depth, and updates both.
TreeNode *place(Tree &tree, TreeNode *&current, int &currentDepth, const TreeLine &t)
{
    TreeNode *added;
    if (t.depth == currentDepth) {
        added = tree.addSibling(current, t.caption, t.imageIndex);
    } else if (t.depth > currentDepth) {
        // However deep the jump, the node goes one level below the current.
        added = tree.addChild(current, t.caption, t.imageIndex);
    } else {
        current = climb(current, currentDepth - t.depth);
        added = tree.addSibling(current, t.caption, t.imageIndex);
    }
    currentDepth = t.depth;
    current = added;
    return added;
}

QString indexKey(int imageIndex, const QString &caption)
{
    return imageDigits(imageIndex) + asciiLower(caption);
}

} // namespace

QStringList treeToLines(const Tree &tree)
{
    QStringList lines;
    lines.reserve(tree.nodeCount());
    tree.forEach([&](const TreeNode *n) {
        lines.append(QString(n->level(), u'"') + imageDigits(n->imageIndex) + n->text);
        return true;
    });
    return lines;
}

TreeReadResult treeFromLines(const QStringList &lines, Tree &tree)
{
    TreeReadResult result;
    const auto parsed = parseAll(lines, result);
    if (!parsed)
        return result;

    Tree fresh;
    TreeNode *current = nullptr;
    int currentDepth = 0;
    for (const TreeLine &t : *parsed) {
        if (fresh.isEmpty()) {
            current = fresh.addRoot(t.caption, t.imageIndex);
            continue;
        }
        place(fresh, current, currentDepth, t);
    }
    tree = std::move(fresh);
    return result;
}

TreeReadResult mergeTreeFile(const QStringList &lines, Tree &tree)
{
    // A root line only selects the tree's next category, whatever it says,
    // so it is not parsed; the lines under a root the tree does not have
    // go with it. Every other line is parsed up front, so damaged input
    // changes nothing.
    std::vector<std::optional<TreeLine>> parsed;
    parsed.reserve(size_t(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(u'"')) {
            parsed.emplace_back(std::nullopt);
            continue;
        }
        QString error;
        auto t = parseLine(lines[i], true, &error);
        if (!t)
            return failure(i + 1, error);
        parsed.emplace_back(std::move(*t));
    }

    // Only what the tree held before the merge counts as existing: two
    // equal folders of the merged file both become caption + "2".
    QSet<QString> existing;
    tree.forEach([&](const TreeNode *n) {
        existing.insert(indexKey(n->imageIndex, n->text));
        return true;
    });

    TreeNode *category = nullptr;
    TreeNode *current = nullptr;
    int currentDepth = 0;
    int nextRoot = 0;
    // Climbs towards the category; a line that would climb out of it (after
    // a depth jump) lands directly under it.
    auto climbWithin = [&](int depth) {
        TreeNode *n = climb(current, currentDepth - depth);
        if (!n || !n->parent) {
            current = category;
            currentDepth = 0;
            return;
        }
        current = n;
        currentDepth = depth;
    };
    for (std::optional<TreeLine> &line : parsed) {
        if (!line) {
            category = current = tree.root(nextRoot++);
            currentDepth = 0;
            continue;
        }
        if (!category)
            continue;
        TreeLine &t = *line;
        const QString key = indexKey(t.imageIndex, t.caption);
        if (t.imageIndex == TreeImage::folder) {
            if (existing.contains(key)) {
                int n = 2;
                while (existing.contains(key + QString::number(n)))
                    ++n;
                t.caption += QString::number(n);
            }
        } else if (existing.contains(key)) {
            // Only leaves are skipped, so the lines after still find their
            // parent: the current node stays, a shallower line still climbs.
            if (t.depth < currentDepth)
                climbWithin(t.depth);
            continue;
        }
        if (t.depth < currentDepth)
            climbWithin(t.depth);
        TreeNode *added = t.depth > currentDepth || current == category
            ? tree.addChild(current, t.caption, t.imageIndex)
            : tree.addSibling(current, t.caption, t.imageIndex);
        currentDepth = t.depth;
        current = added;
    }
    return {};
}

TreeNode *findTreeNode(const Tree *tree, const QString &caption, int imageIndex)
{
    if (!tree || caption.isEmpty())
        return nullptr;
    const QString wanted = asciiLower(caption);
    TreeNode *found = nullptr;
    tree->forEach([&](TreeNode *n) {
        if (n->imageIndex == imageIndex && asciiEqualsCI(n->text, wanted)) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace bramblet
