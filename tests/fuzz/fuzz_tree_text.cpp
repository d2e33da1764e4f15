// The text form of the project and media trees: read into an empty tree,
// written again, and merged into the tree it made.

#include "fuzzing.h"

#include "model/data/tree.h"
#include "model/format/treetext.h"

using namespace bramblet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = fuzzing::linesOf(data, size);
    Tree tree;
    if (!treeFromLines(lines, tree))
        return 0;
    const QStringList written = treeToLines(tree);
    if (!lines.isEmpty())
        (void)findTreeNode(&tree, lines.front(), TreeImage::folder);
    (void)mergeTreeFile(written, tree);
    return 0;
}
