/*
 * Keeps a project's four media pools in step with the references the rest of the project holds to
 * them. Adding derives a lower-case entry name from the file path, fills the first free slot,
 * tells the session the kind changed and feeds the kind's keyword list. Removing frees the first
 * slot with that name, then clears every picture, walk sound or keyword-list entry that matches
 * it. Lookups turn the pool's slot 0, meaning none, into -1. The last functions answer tree
 * questions for the views and build the status-bar count texts.
 */
#include "model/edit/media.h"
#include "model/document/projectdocument.h"

#include "model/data/tree.h"
#include "model/edit/imagecache.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {
QString fileNamePart(const QString &path)
{
    // Takes whichever separator comes last, so mixed paths work: "C:\art/Door.PNG" gives
    // "Door.PNG". With no separator cut is -1 and the whole string is kept.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

bool isFlashVideo(const QString &path)
{
    // Compares only the last three characters, ignoring ASCII case, so "intro.SWF" counts; no dot
    // is required before them.
    return asciiEndsWithCI(path, QStringLiteral("swf"));
}

// Word list an entry of this kind feeds, 0 for none (images).
int keywordListFor(MediaKind kind, const QString &path)
{
    switch (kind) {
    case MediaKind::Images:
        return 0;
    case MediaKind::Music:
        return KwMusic;
    case MediaKind::Sounds:
        return KwSounds;
    case MediaKind::Videos:
        // Videos are split by file, so Flash files feed a word list of their own.
        return isFlashVideo(path) ? KwFlashVideos : KwVideos;
    }
    // Reached only for a value outside the four kinds.
    return 0;
}

// A file that gives no entry name would land in a slot that counts as free;
// no table text covers it, so it carries its own wording.
QString noEntryNameText(const QString &path)
{
    return uiText(UiText::FileCannotBeAdded).arg(path);
}

// Empties `picture` when it names `name`; answers whether it did.
bool clearIfNamed(QString &picture, const QString &name)
{
    // An empty picture is left alone and answers false, so a slot that was already empty is never
    // counted as changed.
    if (picture.isEmpty() || !asciiEqualsCI(picture, name))
        return false;
    picture.clear();
    return true;
}

bool clearFramePictures(auto &frames, const QString &name)
{
    bool changed = false;
    // Frame sets are numbered from 1 up to size() inclusive; states that were never allocated are
    // skipped, not created.
    for (int s = 1; s <= frames.size(); ++s) {
        if (!frames.allocated(s))
            continue;
        frames[s].forEachWritten([&](int, AnimationFrame &f) {
            // Both pictures of each written frame are tested, and |= keeps a clear from either one
            // instead of only the last result.
            changed |= clearIfNamed(f.image1, name);
            changed |= clearIfNamed(f.image2, name);
        });
    }
    return changed;
}

// Clears the name wherever the project keeps a picture. Only item and cursor changes are reported
// in result; characters, objects, rooms and the two project pictures change without a report.
void removeImageReferences(Project &project, const QString &name, MediaRemoval &result)
{
    clearIfNamed(project.loadingImage, name);
    clearIfNamed(project.textSceneImage, name);
    project.items.forEachUsed([&](int slot, ItemDefinition &item) {
        bool changed = false;
        // An item frame holds its picture at index 1, and item states run from 1 to kItemStates.
        for (int s = 1; s <= kItemStates; ++s) {
            if (!item.frame.allocated(s))
                continue;
            item.frame[s].forEachWritten(
                [&](int, auto &frame) { changed |= clearIfNamed(frame[1], name); });
        }
        // A slot is listed once, however many of its frames lost the picture.
        if (changed)
            result.changedItems.append(slot);
    });
    for (auto &state : project.mousecursor.frame) {
        for (QString &picture : state)
            result.mouseChanged |= clearIfNamed(picture, name);
    }
    project.characters.forEachUsed(
        [&](int, CharacterDefinition &c) { clearFramePictures(c.frame, name); });
    project.objects.forEachUsed(
        [&](int, ObjectDefinition &o) { clearFramePictures(o.frame, name); });
    project.rooms.forEachUsed([&](int, Room &r) {
        clearIfNamed(r.mainimage, name);
        clearIfNamed(r.paraimage, name);
    });
}
} // namespace

MediaKindInfo mediaKindInfo(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Images:
        return { 0, 4, UiText::YouNeedMoreThan15000Images };
    case MediaKind::Music:
        return { 1, 2, UiText::YouSickBastardHaveAddedMore };
    case MediaKind::Sounds:
        return { 2, 6, UiText::YouHaveAddedMoreThe15000 };
    case MediaKind::Videos:
        return { 3, 20, UiText::YouHaveAddedMoreThan15000 };
    }
    // The trailing return gives the images' values to a value outside the four kinds.
    return { 0, 4, UiText::YouNeedMoreThan15000Images };
}

QString mediaEntryName(const QString &path)
{
    // Lowers the display name so that lookups ignore case: "Door.PNG" gives "door".
    return asciiLower(mediaDisplayName(path));
}

QString mediaDisplayName(const QString &path)
{
    const QString name = fileNamePart(path);
    const qsizetype n = name.size();
    // A dot four from the end means a three-letter extension, five from the end a four-letter one;
    // otherwise three characters go. "Door.png" gives "Door", "Song.flac" "Song", "Tune.xm"
    // "Tune", "Readme" "Rea".
    if (n >= 4 && name[n - 4] == u'.')
        return name.left(n - 4);
    if (n >= 5 && name[n - 5] == u'.')
        return name.left(n - 5);
    // The max keeps names shorter than three characters from a negative length, so "ab" gives an
    // empty name.
    return name.left(std::max<qsizetype>(0, n - 3));
}

int addMedia(Project &project, SessionState &session, MediaKind kind, const QString &path,
             HeldMessages &messages, ImageCache *cache)
{
    MediaPool &pool = project.pool(kind);
    const int slot = pool.firstFree();
    // Fullness is checked before the name is derived, so a full pool reports its own message even
    // for a file that gives no name.
    if (slot == 0) {
        messages.error(uiText(mediaKindInfo(kind).poolFullText));
        return -1;
    }
    const QString name = mediaEntryName(path);
    if (name.isEmpty()) {
        messages.error(noEntryNameText(path));
        return -1;
    }
    // The slot takes the entry name, and the returned entry keeps the full path; removeMedia later
    // reads that path to choose the keyword list.
    pool.fill(slot, name)->folder = path;
    session.mediaChanged(kind) = true;
    // Zero for images, so only music, sounds and videos reach a word list.
    if (const int list = keywordListFor(kind, path))
        project.keywordLists.addName(list, name);
    // Only a new image can supply a picture the cache found missing.
    if (cache && kind == MediaKind::Images)
        cache->forgetMissing();
    return slot;
}

int findMediaByFile(const MediaPool &pool, const QString &fileName)
{
    // With duplicate names the highest slot is found here, while removeMedia takes the lowest.
    const int slot = pool.findLast(mediaEntryName(fileName));
    return slot == 0 ? -1 : slot;
}

int findMediaByName(const MediaPool &pool, const QString &name)
{
    const int slot = pool.findLast(asciiLower(name));
    return slot == 0 ? -1 : slot;
}

MediaRemoval removeMedia(Project &project, SessionState &session, MediaKind kind,
                         const QString &name, ImageCache *cache)
{
    MediaRemoval result;
    MediaPool &pool = project.pool(kind);
    // With two slots named "door", 3 and 9, slot 3 is freed and slot 9 stays.
    const int slot = pool.findFirst(asciiLower(name));
    if (slot == 0)
        return result;
    // The path is read before free; it decides between the Flash and the plain video word list
    // below.
    const QString path = pool.at(slot).folder;
    pool.free(slot);
    session.mediaChanged(kind) = true;
    result.removed = true;

    switch (kind) {
    case MediaKind::Images:
        removeImageReferences(project, name, result);
        if (cache) {
            const int before = cache->usedCount();
            cache->releaseImageName(name);
            // The drop in usedCount is the number of pictures the cache let go.
            result.releasedImages = before - cache->usedCount();
            cache->forgetMissing();
        }
        break;
    case MediaKind::Sounds:
        // Sounds also clear matching character walk sounds, then fall through to leave the sound
        // keyword list.
        project.characters.forEachUsed(
            [&](int, CharacterDefinition &c) { clearIfNamed(c.walksound, name); });
        [[fallthrough]];
    case MediaKind::Music:
    case MediaKind::Videos:
        // Images never get here; keywordListFor would give them list 0.
        project.keywordLists.removeName(keywordListFor(kind, path), name);
        break;
    }
    return result;
}

int nodeRootIndex(const Tree &tree, const TreeNode *node)
{
    // A null node, or one deeper than level 8, answers 0, the first root; a negative root index
    // also becomes 0.
    if (!node || node->level() > 8)
        return 0;
    return std::max(0, tree.indexOfRoot(node->topAncestor()));
}

bool gamepoolContains(const Tree &gamepool, const QString &name, int imageIndex)
{
    bool found = false;
    gamepool.forEach([&](const TreeNode *n) {
        // found is set on each visit, and the callback answers false at the first match so that
        // the walk can end there with found still true.
        found = n->imageIndex == imageIndex && asciiEqualsCI(n->text, name);
        return !found;
    });
    return found;
}

namespace {
// "label: count |label: count ..." with no blank after the bars.
QString countsText(std::initializer_list<std::pair<UiText, int>> parts)
{
    QStringList fields;
    // Two labels give, for example, "Images: 12 |Music: 3".
    for (const auto &[label, count] : parts)
        fields.append(uiText(label) + QStringLiteral(": ") + QString::number(count));
    return fields.join(QStringLiteral(" |"));
}
} // namespace

QString mediaCountsText(const Project &project)
{
    return countsText({ { UiText::Images_563, project.imagePool.count() },
                        { UiText::Music_564, project.musicPool.count() },
                        { UiText::Sounds_565, project.soundPool.count() },
                        { UiText::Video_566, project.videoPool.count() } });
}

QString elementCountsText(const Project &project)
{
    return countsText({ { UiText::Item, project.items.count() },
                        { UiText::Object, project.objects.count() },
                        { UiText::Character_31, project.characters.count() },
                        { UiText::Script, project.cutscenes.count() },
                        { UiText::Room, project.rooms.count() } });
}

} // namespace bramblet
