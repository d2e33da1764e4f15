#pragma once

#include "model/data/project.h"
#include "model/texts/uitextid.h"

#include <QList>
#include <QString>

namespace bramblet {

class ProjectDocument;
struct SessionState;

class HeldMessages;
class ImageCache;
class Tree;
struct TreeNode;

// What the media tree and the add commands need to know about each kind.
struct MediaKindInfo
{
    int treeRoot; // root index in the media tree
    int entryImage; // tree image index of an entry node
    UiText poolFullText; // the "pool is full" message
};
MediaKindInfo mediaKindInfo(MediaKind kind);

// The name a media file is known by: the file name (after the last "/" or
// "\") in lower case without its extension. The extension is assumed to be
// three letters, else four, else two long, so a file without any extension
// loses its last three characters. The result can be empty (".png", "ab").
QString mediaEntryName(const QString &path);
// The same name as the media tree shows it: the file name without its
// extension, case kept. Its ASCII lower case is always the entry name, so a
// tree node always finds its pool entry.
QString mediaDisplayName(const QString &path);

// Stores `path` in the first free slot of the kind's pool and feeds the
// keyword list of that kind. Refuses (holding a message, answering -1) when
// the pool is full or the file gives no entry name; otherwise answers the
// slot.
// Duplicates are the caller's business: the same path twice is stored twice.
// A new image makes `cache`, when given, forget the pictures it found missing.
// Runs inside an edit (or on a project being built): `session` learns that
// the kind's pool changed.
int addMedia(Project &project, SessionState &session, MediaKind kind, const QString &path,
             HeldMessages &messages, ImageCache *cache = nullptr);

// Highest slot whose name is the entry name of `fileName`, or -1.
int findMediaByFile(const MediaPool &pool, const QString &fileName);
// Highest slot whose name is `name` lower-cased, or -1.
int findMediaByName(const MediaPool &pool, const QString &name);

// What a removal touched, so the windows can refresh what they show.
struct MediaRemoval
{
    bool removed = false;
    QList<int> changedItems; // items that lost a frame picture
    bool mouseChanged = false; // the cursor set lost a frame picture
    int releasedImages = 0; // cached pictures let go
};

// Removes the first slot named `name` (lower-cased) from the kind's pool
// and every reference the project holds to it; references are matched
// ignoring case. Nothing happens when the pool has no such entry. Script
// texts and frame script lines are never changed. `cache`, when given,
// loses every picture of that name that is not one of the editor's own.
MediaRemoval removeMedia(Project &project, SessionState &session, MediaKind kind,
                         const QString &name, ImageCache *cache = nullptr);

// Root index (position among the roots) of the top-level ancestor of a node
// of the project or media tree; a node deeper than level 8 gives 0. The tree
// views ask it for their selected node.
int nodeRootIndex(const Tree &tree, const TreeNode *node);

// Whether the project tree holds a node with that text (ignoring case) and
// that image index.
bool gamepoolContains(const Tree &gamepool, const QString &name, int imageIndex);

// The two status-bar texts: the pool counts and the element counts.
QString mediaCountsText(const Project &project);
QString elementCountsText(const Project &project);

} // namespace bramblet
