#pragma once

#include "model/data/tree.h"
#include "model/edit/media.h"
#include "model/texts/uitextid.h"

#include <QString>
#include <QStringList>

namespace bramblet {

class ProjectDocument;

class Messages;
class ImageCache;

// The media tree ---------------------------------------------------------------

// New folders may sit at most this deep; a dragged folder may only land on
// a folder above level 7.
inline constexpr int kMaxMediaFolderLevel = 7;

MediaKind mediaKindOfCategory(int category);

// The cut mark and folder counter of the media tree.
struct MediaTreeState
{
    int nextFolderNumber = 1;
    TreeNode *cutNode = nullptr; // non-null while a cut waits for its paste
    int cutCategory = -1;
    bool cutActive() const { return cutNode != nullptr; }
};

// What the preview is asked for when `node` is chosen: "free" for a folder
// or root, else the entry's name as shown.
QString mediaHandoverFor(const TreeNode *node);

// The open-dialog filter of a kind, in the "Text|patterns|..." form.
QString mediaDialogFilter(MediaKind kind);
// uiText number of the open dialog's title.
UiText mediaDialogTitle(MediaKind kind);

bool mediaPoolFull(const Project &project, MediaKind kind);

struct MediaAddOutcome
{
    int added = 0;
    TreeNode *target = nullptr; // the folder that received the files
    TreeNode *select = nullptr; // the node to select afterwards
    QStringList refused; // display names already in the pool
};

// Adds the chosen files to the kind's pool and under the folder the
// selection names (the kind's root when the selection belongs to another
// kind). Files whose name the pool already holds are refused with one
// message for the whole selection; the pool's capacity is checked before
// every file. New pictures make `cache`, when given, retry what it found
// missing.
MediaAddOutcome addMediaFiles(ProjectDocument &document, MediaKind kind, const QStringList &files,
                              TreeNode *selected, Messages &messages, ImageCache *cache = nullptr);

struct MediaDeleteOutcome
{
    bool deleted = false;
    TreeNode *select = nullptr;
    QString handover; // for the preview
};

// Deletes the node (asking first unless silent delete is on): an entry
// with its pool entry and every reference to it, a folder with everything
// below it. Roots are never deleted. The cut is cleared.
MediaDeleteOutcome deleteMediaNode(ProjectDocument &document, MediaTreeState &state, TreeNode *node,
                                   Messages &messages, ImageCache *cache = nullptr);

// A new folder under the selected folder (under an entry's folder); none
// when the folder would sit deeper than level 7.
TreeNode *newMediaFolder(ProjectDocument &document, MediaTreeState &state, TreeNode *selected);

// The name a folder keeps after an in-place edit from `oldName` to `typed`:
// forbidden characters removed; a clash with another folder or root
// (ignoring case), an empty result, "." or ".." keep the old name.
QString mediaFolderNameAfterEdit(const Tree &tree, const QString &oldName, const QString &typed);
// Ends an accepted in-place edit of `folder` (a node of the media tree): the
// folder takes the name mediaFolderNameAfterEdit gives, the tree is sorted
// again, and then the change is told. A name that stays as it was is no
// edit: nothing is told and the modified flag stays. Answers the name kept.
QString finishMediaFolderRename(ProjectDocument &document, TreeNode *folder, const QString &typed);

// Save's tidy-up: every media folder loses the dots its name ends in (the
// game's archives cannot hold such a folder). One MediaChanged edit, with
// the tree sorted again, told only when a name changed.
bool trimMediaFolderNames(ProjectDocument &document);

// Whether `dragged` may be dropped on (or pasted into) `target`.
bool canMoveMediaNode(const Tree &tree, const TreeNode *dragged, const TreeNode *target);
// Moves `node` to be the first child of `target` and sorts the tree.
bool moveMediaNode(ProjectDocument &document, TreeNode *node, TreeNode *target);

void cutMediaNode(const Tree &tree, MediaTreeState &state, TreeNode *node);
bool canPasteMedia(const Tree &tree, const MediaTreeState &state, const TreeNode *target);
bool pasteMediaNode(ProjectDocument &document, MediaTreeState &state, TreeNode *target);

} // namespace bramblet
