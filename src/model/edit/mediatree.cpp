/*
 * Drives the media tree editor: adding files, deleting entries or folders, making and renaming
 * folders, and moving nodes by drag or by cut and paste. Each change runs through document.edit
 * with MediaChanged, whose lambda works on the project's mediaTree, while the pool and reference
 * work goes through addMedia and removeMedia. A node's category is the index of its root, which is
 * also the number of its MediaKind, so moves and pastes stay within one kind. MediaTreeState
 * carries the pending cut and the folder counter between calls; delete and paste clear the cut so
 * it never points at a moved or removed node.
 */
#include "model/edit/mediatree.h"
#include "model/document/projectdocument.h"

#include "base/files.h"
#include "base/text.h"
#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <algorithm>

namespace bramblet {

// The media tree ---------------------------------------------------------------

MediaKind mediaKindOfCategory(int category)
{
    // Stray categories are clamped: -1 gives the kind numbered 0, and 5 the kind numbered 3.
    return MediaKind(std::clamp(category, 0, 3));
}

QString mediaHandoverFor(const TreeNode *node)
{
    // Folders, roots and a null node all hand over "free"; an entry hands over its text.
    if (isFolderOrRoot(node))
        return QStringLiteral("free");
    return node ? node->text : QStringLiteral("free");
}

QString mediaDialogFilter(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return QStringLiteral("Bitmaps (*.bmp)|*.bmp|Jpeg (*.jpg;*.jpe)|*.jpg;*.jpe|Gif "
                              "(*.gif)|*.gif|Portable Network Gfx|*.png|All "
                              "Formats|*.bmp;*.jpg;*.jpe;*.gif;*.png");
    case MediaKind::Sounds:
        return QStringLiteral("Wave (*.wav)|*.wav|Mpeg Audio (*.mp3,2,1)|*.mp3;*.mp2;*.mp1|Ogg "
                              "Vorbis (*.ogg)|*.ogg|All "
                              "Formats|*.wav;*.wma;*.mp3;*.mp2;*.mp1;*.ogg");
    case MediaKind::Music:
        return QStringLiteral(
            "Wave (*.wav)|*.wav|Mpeg Audio (*.mp3,2,1)|*.mp3;*.mp2;*.mp1|Ogg Vorbis "
            "(*.ogg)|*.ogg|Module Track (*.it,*.xm,*.mod,*.s3m,*.mo3)|*.it;*.mod;*.xm;*.s3m;*."
            "mo3;*.mtm|Unreal Music Format (*.umx)|*.umx|All "
            "Formats|*.wav;*.wma;*.mp3;*.mp2;*.mp1;*.ogg;*.it;*.mod;*.xm;*.s3m;*.mo3;*.umx;*."
            "mtm;*.umx");
    case MediaKind::Videos:
        // Videos, and any value outside the enum, leave the switch and get the video filter.
        break;
    }
    return QStringLiteral("AVI Video|*.avi|MPEG Video|*.mpg;*.mpeg|Windows Media "
                          "Video|*.wmv|MPEG 4|*.mp4|All Formats|*.wmv;*.mpg;*.mpeg;*.avi;*.mp4");
}

UiText mediaDialogTitle(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return UiText::AddImagefile;
    case MediaKind::Music:
        return UiText::AddMusicfile;
    case MediaKind::Sounds:
        return UiText::AddSoundfile;
    case MediaKind::Videos:
        break;
    }
    // Videos and any stray value get the video title.
    return UiText::AddVideofile;
}

bool mediaPoolFull(const Project &project, MediaKind kind)
{
    return project.pool(kind).firstFree() == 0;
}

namespace {
// Where new entries of `kind` go, given the selection.
TreeNode *addTarget(const Tree &tree, MediaKind kind, TreeNode *selected)
{
    const int category = int(kind);
    // A selection under another kind's root is ignored, and that kind's root receives the files.
    if (selected && rootIndexOf(tree, selected) == category) {
        if (isFolderOrRoot(selected))
            return selected;
        // With an entry selected, its folder receives the files.
        return selected->parent;
    }
    return tree.root(category);
}
} // namespace

MediaAddOutcome addMediaFiles(ProjectDocument &document, MediaKind kind, const QStringList &files,
                              TreeNode *selected, Messages &messages, ImageCache *cache)
{
    // Bound before the edit and used after it to find the node to select when files were refused.
    const Tree &tree = document.project().mediaTree;
    MediaAddOutcome out;
    out.target = addTarget(tree, kind, selected);
    if (!out.target)
        return out;
    const MediaKindInfo info = mediaKindInfo(kind);
    TreeNode *lastAdded = nullptr;
    HeldMessages refusals;
    document.edit(ProjectChange::MediaChanged, [&](Project &project) {
        Tree &tree = project.mediaTree;
        for (const QString &file : files) {
            const QString display = mediaDisplayName(file);
            // The duplicate test uses the bare file name when fileNameOf finds one, else the whole
            // path; a match is only collected here and reported once after the loop.
            if (findMediaByFile(project.pool(kind),
                                fileNameOf(file).isEmpty() ? file : fileNameOf(file))
                >= 0) {
                out.refused << display;
                continue;
            }
            // The pool may fill up in the middle of a selection.
            if (mediaPoolFull(project, kind)) {
                refusals.error(uiText(info.poolFullText));
                break;
            }
            // A negative answer means the file gave no entry name; its message is held and the
            // next file is tried.
            if (addMedia(project, document.session(), kind, file, refusals, cache) < 0)
                continue;
            // The node shows the display name with its case kept, while the pool holds the
            // lower-case entry name.
            lastAdded = tree.addChild(out.target, display, info.entryImage);
            // First child of its folder, as the tree shows a new entry.
            moveNodeToFirstChild(lastAdded, out.target);
            ++out.added;
        }
        // With nothing added the lambda answers false and select stays null.
        if (out.added == 0)
            return false;
        out.select = lastAdded;
        // One sort after all additions decides where the new nodes finally sit.
        sortTreeByText(tree);
        return true;
    });
    // Held messages are shown only after the edit has ended.
    refusals.showTo(messages);
    if (!out.refused.isEmpty()) {
        messages.error(out.refused.join(QStringLiteral(", ")) + u' '
                       + uiText(UiText::AlreadyExists));
        // When files were refused, selection moves to the node named after the last chosen file,
        // if the tree holds one, replacing the last added node.
        if (TreeNode *n = findTreeNode(&tree, mediaDisplayName(files.last()), info.entryImage))
            out.select = n;
    }
    return out;
}

namespace {
void removeSubtreeMedia(Project &project, SessionState &session, MediaKind kind, TreeNode *node,
                        ImageCache *cache)
{
    // Entries leave their pool by node text; folders recurse, so every entry below them goes
    // however deep it sits.
    if (!isFolderOrRoot(node)) {
        removeMedia(project, session, kind, node->text, cache);
        return;
    }
    for (const auto &c : node->children)
        removeSubtreeMedia(project, session, kind, c.get(), cache);
}

// The node the tree selects once `node` is gone: its next sibling, else
// the one before it, else its parent.
TreeNode *selectionAfterRemoving(const TreeNode *node)
{
    // Needs a parent; deleteMediaNode has already turned roots away.
    TreeNode *parent = node->parent;
    const int i = node->index();
    // The next sibling is tried first, then the previous one; for a first child, child(-1) is
    // reached only when no next sibling exists.
    if (TreeNode *next = parent->child(i + 1))
        return next;
    if (TreeNode *prev = parent->child(i - 1))
        return prev;
    return parent;
}
} // namespace

MediaDeleteOutcome deleteMediaNode(ProjectDocument &document, MediaTreeState &state, TreeNode *node,
                                   Messages &messages, ImageCache *cache)
{
    const Tree &tree = document.project().mediaTree;
    const Project &project = document.project();
    MediaDeleteOutcome out;
    // Roots have no parent and are never deleted.
    if (!node || !node->parent)
        return out;
    const int category = rootIndexOf(tree, node);
    // A node under none of the media tree's roots is ignored.
    if (category < 0)
        return out;
    // An empty folder loses nothing worth a question.
    const bool folder = isFolderOrRoot(node);
    // With silentDelete on, nothing is asked at all.
    if (!project.silentDelete && !(folder && node->childCount() == 0)) {
        const QString text = folder
            ? uiText(UiText::DeleteTheSubfolder) + u' ' + node->text + u' '
                + uiText(UiText::AndAllItsEntries)
            : uiText(UiText::Delete_137) + u' ' + node->text + u' ' + uiText(UiText::Question_138);
        if (messages.confirm(text) != Messages::Answer::Yes)
            return out;
    }
    // Worked out before the edit, while the node still sits among its siblings.
    out.select = selectionAfterRemoving(node);
    // The cut mark may point into what goes now; a paste must never find it.
    state.cutNode = nullptr;
    state.cutCategory = -1;
    document.edit(ProjectChange::MediaChanged, [&](Project &project) {
        Tree &tree = project.mediaTree;
        // Pool entries and references go first, while the node and its children still exist;
        // tree.remove then drops the subtree.
        removeSubtreeMedia(project, document.session(), mediaKindOfCategory(category), node, cache);
        tree.remove(node);
    });
    out.deleted = true;
    out.handover = mediaHandoverFor(out.select);
    return out;
}

TreeNode *newMediaFolder(ProjectDocument &document, MediaTreeState &state, TreeNode *selected)
{
    const Tree &tree = document.project().mediaTree;
    if (!selected || rootIndexOf(tree, selected) < 0)
        return nullptr;
    // With an entry selected, the new folder goes into that entry's folder.
    TreeNode *parent = isFolderOrRoot(selected) ? selected : selected->parent;
    // A parent at level 6 still takes a new folder; a parent at level 7 does not.
    if (parent->level() > kMaxMediaFolderLevel - 1)
        return nullptr;
    TreeNode *folder = nullptr;
    document.edit(ProjectChange::MediaChanged, [&](Project &project) {
        Tree &tree = project.mediaTree;
        folder =
            tree.addChild(parent, uiText(UiText::Folder) + QString::number(state.nextFolderNumber),
                          kFolderImageIndex);
        moveNodeToFirstChild(folder, parent);
    });
    // The counter moves on only after a folder is made, so successive folders get successive
    // numbers and a refused request uses none.
    ++state.nextFolderNumber;
    return folder;
}

QString mediaFolderNameAfterEdit(const Tree &tree, const QString &oldName, const QString &typed)
{
    // Every listed character is dropped: typed "a/b?" keeps "ab", and "***" leaves nothing and so
    // keeps the old name.
    static const QString forbidden = QStringLiteral("{}();\"\\/:*?<|>");
    QString name;
    for (const QChar c : typed) {
        if (!forbidden.contains(c))
            name += c;
    }
    // "." and ".." would become folder names of an exported project.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return oldName;
    // The clash search runs only when the name differs, and it covers folders and roots of every
    // kind.
    if (name != oldName) {
        bool clash = false;
        tree.forEach([&](const TreeNode *n) {
            if (isFolderOrRoot(n) && asciiEqualsCI(n->text, name))
                clash = true;
            return !clash;
        });
        if (clash)
            return oldName;
    }
    return name;
}

QString finishMediaFolderRename(ProjectDocument &document, TreeNode *folder, const QString &typed)
{
    const Tree &tree = document.project().mediaTree;
    const QString name = mediaFolderNameAfterEdit(tree, folder->text, typed);
    // A taken edit counts as a change even when the name stays (a refused
    // clash, nothing typed): only Escape leaves the project as it was.
    document.edit(ProjectChange::MediaChanged, [&](Project &project) {
        folder->text = name;
        // Sorting by text moves the renamed folder to its new place among its siblings.
        sortTreeByText(project.mediaTree);
    });
    return name;
}

bool canMoveMediaNode(const Tree &tree, const TreeNode *dragged, const TreeNode *target)
{
    // Only a folder or root takes a drop, and a root, having no parent, can never be dragged.
    if (!dragged || !dragged->parent || !target || !isFolderOrRoot(target))
        return false;
    const int category = rootIndexOf(tree, dragged);
    // Both nodes must sit under the same root, so a node never changes its kind.
    if (category < 0 || rootIndexOf(tree, target) != category)
        return false;
    // A folder cannot be dropped into itself or anywhere below it.
    if (isInSubtree(dragged, target))
        return false;
    // A root accepts any node, whatever its depth.
    if (!target->parent)
        return true;
    // A folder at level 7 takes only entries, since a folder dropped there would sit deeper than
    // new folders may.
    return target->level() < kMaxMediaFolderLevel || !isFolderOrRoot(dragged);
}

bool trimMediaFolderNames(ProjectDocument &document)
{
    return document.edit(ProjectChange::MediaChanged, [](Project &project) {
        bool trimmed = false;
        project.mediaTree.forEach([&trimmed](TreeNode *n) {
            // Only nodes with the folder image are trimmed: "Maps.." becomes "Maps".
            if (n->imageIndex == TreeImage::folder) {
                while (n->text.endsWith(u'.')) {
                    n->text.chop(1);
                    trimmed = true;
                }
            }
            return true;
        });
        // The tree is sorted only when a name changed, and the lambda's answer is what edit
        // reports.
        if (trimmed)
            sortTreeByText(project.mediaTree);
        return trimmed;
    });
}

bool moveMediaNode(ProjectDocument &document, TreeNode *node, TreeNode *target)
{
    const Tree &tree = document.project().mediaTree;
    if (!canMoveMediaNode(tree, node, target))
        return false;
    return document.edit(ProjectChange::MediaChanged, [&](Project &project) {
        Tree &tree = project.mediaTree;
        // A move that fails makes the lambda answer false, and moveMediaNode answers false too.
        if (!moveNodeToFirstChild(node, target))
            return false;
        sortTreeByText(tree);
        return true;
    });
}

void cutMediaNode(const Tree &tree, MediaTreeState &state, TreeNode *node)
{
    // Roots cannot be cut.
    if (!node || !node->parent)
        return;
    state.cutNode = node;
    // Only the pointer is kept; deleteMediaNode clears it before anything is removed.
    state.cutCategory = rootIndexOf(tree, node);
}

bool canPasteMedia(const Tree &tree, const MediaTreeState &state, const TreeNode *target)
{
    return state.cutActive() && isFolderOrRoot(target)
        && rootIndexOf(tree, target) == state.cutCategory;
}

bool pasteMediaNode(ProjectDocument &document, MediaTreeState &state, TreeNode *target)
{
    const Tree &tree = document.project().mediaTree;
    if (!canPasteMedia(tree, state, target))
        return false;
    // moveMediaNode checks canMoveMediaNode again, so pasting a folder into its own subtree is
    // refused there.
    const bool moved = moveMediaNode(document, state.cutNode, target);
    // The cut is used up whether or not the move took place.
    state.cutNode = nullptr;
    state.cutCategory = -1;
    return moved;
}

} // namespace bramblet
