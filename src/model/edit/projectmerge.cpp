/*
 * Adds another project's elements to the open one inside document edits. mergeProjects builds one
 * Merger and runs it inside an ElementMoved edit. Merger::run takes a fixed order: bools, both
 * trees, the four media pools, items, objects, characters, placed characters, rooms and scripts;
 * then it sorts keyword lists, flags every media kind as changed and drops empty folders. The
 * order matters because the tree merge adds nodes that later steps remove again when no slot is
 * free, and placements are checked against characters and objects merged before them. Counts and
 * skipped names gather in one MergeResult, which mergeSummary turns into text.
 */
#include "model/edit/projectmerge.h"

#include "base/text.h"
#include "model/data/commandsettings.h"
#include "model/document/projectdocument.h"
#include "model/edit/media.h"
#include "model/edit/mediatree.h"
#include "model/format/treetext.h"
#include "model/texts/uitext.h"

namespace bramblet {

namespace {

// Keeps references to the document, the project being changed, the source project and the status
// callback, and collects the outcome in m_result while run() works.
class Merger
{
public:
    // Only references are stored, the status callback included, so everything passed in must
    // outlive the Merger.
    Merger(ProjectDocument &document, Project &project, const Project &other,
           const std::function<void(const QString &)> &status)
        : m_doc(document)
        , m_project(project)
        , m_other(other)
        , m_status(status)
    {
    }

    // Trees come before pools and tables so that skip() can remove a node the tree merge has just
    // added; characters and objects come before placed characters and rooms because placements are
    // dropped when their source is missing.
    MergeResult run()
    {
        tell("Merge bools...");
        mergeBools();
        tell("Merge pools...");
        mergeTrees();
        tell("Merge images...");
        mergePool(MediaKind::Images, m_result.added.images);
        tell("Merge sounds...");
        mergePool(MediaKind::Sounds, m_result.added.sounds);
        tell("Merge music...");
        mergePool(MediaKind::Music, m_result.added.music);
        tell("Merge video...");
        mergePool(MediaKind::Videos, m_result.added.videos);
        tell("Merge items...");
        mergeItems();
        tell("Merge objects...");
        mergeObjects();
        tell("Merge characters...");
        mergeCharacters();
        mergeRoomChars();
        tell("Merge rooms...");
        mergeRooms();
        tell("Merge scripts...");
        mergeScripts();
        // These lists got entries during the steps without being sorted; bools, sounds and music
        // are sorted in their own steps.
        for (int n : { KwItems, KwScripts, KwRooms, KwPlacedCharacters, KwPlacedObjects })
            m_project.keywordLists.sort(n);
        SessionState &session = m_doc.session();
        // Set whether or not anything was added.
        session.imagesChanged = session.soundsChanged = session.musicChanged =
            session.videosChanged = true;
        // Runs after every element step, so folders that skip() emptied go as well.
        tell("Deleting empty folders...");
        removeEmptyFolders(m_project.mediaTree);
        removeEmptyFolders(m_project.projectTree);
        tell(kMergeDone);
        return m_result;
    }

private:
    // The status texts of the merge are fixed English words.
    void tell(const char *text)
    {
        if (m_status)
            m_status(QLatin1String(text));
    }

    // The tree merge added a node for an element that then found no slot.
    void skip(Tree &tree, UiText textNumber, const QString &name, int imageIndex)
    {
        m_result.skipped << uiText(textNumber) + QStringLiteral(": ") + name;
        // A negative image index means the entry has no tree node; mergeRoomChars passes -1.
        if (imageIndex >= 0) {
            if (TreeNode *n = findTreeNode(&tree, name, imageIndex))
                tree.remove(n);
        }
    }

    void mergeBools()
    {
        // Empty names and names the project already has are passed over; the bool list is sorted
        // once, after the loop.
        for (const BoolEntry &b : m_other.commandSettings.bools) {
            if (b.name.isEmpty() || findBool(m_project.commandSettings, b.name) >= 0)
                continue;
            insertBool(m_project.commandSettings, b);
            m_project.keywordLists.add(KwBools, b.name);
            ++m_result.added.bools;
        }
        m_project.keywordLists.sort(KwBools);
    }

    void mergeTrees()
    {
        // Each source tree is merged through its text lines and then sorted by node text.
        mergeTreeFile(treeToLines(m_other.mediaTree), m_project.mediaTree);
        sortTreeByText(m_project.mediaTree);
        mergeTreeFile(treeToLines(m_other.projectTree), m_project.projectTree);
        sortTreeByText(m_project.projectTree);
    }

    // The label for skipped lines, matching the labels mergeSummary uses for the pools.
    static UiText poolText(MediaKind kind)
    {
        switch (kind) {
        case MediaKind::Images:
            return UiText::Images_563;
        case MediaKind::Music:
            return UiText::Music_564;
        case MediaKind::Sounds:
            return UiText::Sounds_565;
        case MediaKind::Videos:
            return UiText::Video_566;
        }
        return UiText::Images_563;
    }

    void mergePool(MediaKind kind, int &counter)
    {
        MediaPool &pool = m_project.pool(kind);
        m_other.pool(kind).forEachUsed([&](int, const MediaEntry &e) {
            // findFirst answers 0 when no entry has that name; an existing entry is left exactly
            // as it is.
            if (pool.findFirst(e.name) != 0)
                return;
            const int slot = pool.firstFree();
            // firstFree answers 0 when the pool is full; the entry is then listed as skipped and
            // its media tree node removed.
            if (slot == 0) {
                skip(m_project.mediaTree, poolText(kind), e.name, mediaKindInfo(kind).entryImage);
                return;
            }
            pool.fill(slot, e);
            ++counter;
            switch (kind) {
            case MediaKind::Images:
                break;
            case MediaKind::Sounds:
                m_project.keywordLists.add(KwSounds, e.name);
                break;
            case MediaKind::Music:
                m_project.keywordLists.add(KwMusic, e.name);
                break;
            case MediaKind::Videos:
                // A video whose path ends in "swf" (any letter case) goes to the flash video list;
                // images join no keyword list.
                m_project.keywordLists.add(
                    asciiEndsWithCI(e.folder, QStringLiteral("swf")) ? KwFlashVideos : KwVideos,
                    e.name);
                break;
            }
        });
        if (kind == MediaKind::Sounds)
            m_project.keywordLists.sort(KwSounds);
        if (kind == MediaKind::Music)
            m_project.keywordLists.sort(KwMusic);
    }

    // Elements of one table: new when no element of the name exists
    // (ignoring case), stored into the first free slot.
    template<typename Table, typename Record>
    Record *addNew(Table &table, const Record &record, const QString &name, UiText textNumber,
                   int imageIndex, int &counter)
    {
        // Unlike the pools, tables match names ignoring case, so "Key" in the source is not added
        // beside "key".
        if (table.containsCI(name))
            return nullptr;
        const int slot = table.firstFree();
        if (slot == 0) {
            skip(m_project.projectTree, textNumber, name, imageIndex);
            return nullptr;
        }
        ++counter;
        // Returns the stored record so callers can add keywords or, for rooms, adjust the copy in
        // place.
        return table.fill(slot, record);
    }

    void mergeItems()
    {
        m_other.items.forEachUsed([&](int, const ItemDefinition &it) {
            if (addNew(m_project.items, it, it.name, UiText::Item, TreeImage::item,
                       m_result.added.items))
                m_project.keywordLists.add(KwItems, it.name);
        });
    }

    void mergeObjects()
    {
        m_other.objects.forEachUsed([&](int, const ObjectDefinition &o) {
            addNew(m_project.objects, o, o.name, UiText::Object, TreeImage::object,
                   m_result.added.objects);
        });
    }

    void mergeCharacters()
    {
        m_other.characters.forEachUsed([&](int, const CharacterDefinition &c) {
            addNew(m_project.characters, c, c.name, UiText::Character_31, TreeImage::character,
                   m_result.added.characters);
        });
    }

    void mergeRoomChars()
    {
        // Placed characters are not counted in MergeCounts; this counter only satisfies addNew and
        // is discarded.
        int uncounted = 0;
        m_other.roomChars.forEachUsed([&](int, const PlacedCharacter &rc) {
            // A placement of a character the project does not have, under
            // exactly that name, is dropped.
            if (m_project.characters.findFirst(rc.source) == 0)
                return;
            if (addNew(m_project.roomChars, rc, rc.instance, UiText::Character_31, -1, uncounted))
                m_project.keywordLists.add(KwPlacedCharacters, rc.instance);
        });
    }

    // Scans every room, the room being merged included, ignoring case, so an instance name already
    // placed anywhere, or placed earlier in the same merged room, is not placed again.
    bool placedObjectUsed(const QString &instance) const
    {
        bool used = false;
        m_project.rooms.forEachUsed(
            [&](int, const Room &r) { used = used || r.placedObjects.containsCI(instance); });
        return used;
    }

    void mergeRooms()
    {
        m_other.rooms.forEachUsed([&](int, const Room &r) {
            // A room of the same name, in any letter case, keeps its placements and everything
            // else.
            if (Room *existing = m_project.rooms.get(m_project.rooms.findFirstCI(r.name))) {
                // An existing room keeps its placements; only owners without
                // a script list yet get the merged project's.
                if (!existing->script)
                    existing->script = r.script;
                r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
                    PlacedObject *own = existing->placedObjects.get(
                        existing->placedObjects.findFirstCI(o.instance));
                    if (own && !own->script)
                        own->script = o.script;
                });
                return;
            }
            Room copy = r;
            // Placements are cleared so that each one can be checked and added below.
            copy.placedObjects.clear();
            Room *room = addNew(m_project.rooms, copy, r.name, UiText::Room, TreeImage::room,
                                m_result.added.rooms);
            if (!room)
                return;
            m_project.keywordLists.add(KwRooms, r.name);
            // Drag centres are recomputed from the corners of shapes 1 to 3.
            for (int s = 1; s <= 3; ++s)
                room->fxshape[s].dragCentre = shapeCentre(room->fxshape[s].corners);
            r.placedObjects.forEachUsed([&](int, const PlacedObject &o) {
                // A placement is dropped silently, and not listed as skipped, when its instance
                // name is taken or no object has exactly its source name.
                if (placedObjectUsed(o.instance) || m_project.objects.findFirst(o.source) == 0)
                    return;
                const int slot = room->placedObjects.firstFree();
                // A full placement table lists the instance as skipped, but no tree node is
                // removed and no counter changes.
                if (slot == 0) {
                    m_result.skipped << uiText(UiText::Object) + QStringLiteral(": ") + o.instance;
                    return;
                }
                room->placedObjects.fill(slot, o);
                m_project.keywordLists.add(KwPlacedObjects, o.instance);
            });
        });
    }

    // Items and placed characters added earlier already carry their source scripts; the fill-in
    // below matters for owners that existed before the merge.
    void mergeScripts()
    {
        m_other.cutscenes.forEachUsed([&](int, const Cutscene &c) {
            if (addNew(m_project.cutscenes, c, c.name, UiText::Script, TreeImage::script,
                       m_result.added.scripts))
                m_project.keywordLists.add(KwScripts, c.name);
        });
        // Owners the project already had keep their scripts; one without a
        // list yet takes the merged project's. Owners are found by name
        // whatever its letter case, as elements are merged.
        m_other.items.forEachUsed([&](int, const ItemDefinition &it) {
            ItemDefinition *own = m_project.items.get(m_project.items.findFirstCI(it.name));
            if (own && !own->script)
                own->script = it.script;
        });
        m_other.roomChars.forEachUsed([&](int, const PlacedCharacter &rc) {
            PlacedCharacter *own =
                m_project.roomChars.get(m_project.roomChars.findFirstCI(rc.instance));
            if (own && !own->script)
                own->script = rc.script;
        });
    }

    // Folders below the top level without children go, deepest first, so
    // nested empty folders go too.
    static void removeEmptyFolders(Tree &tree)
    {
        // Nodes are gathered first and removed afterwards, so the tree is not changed while
        // forEach walks it.
        std::vector<TreeNode *> order;
        tree.forEach([&](TreeNode *n) {
            order.push_back(n);
            return true;
        });
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            TreeNode *n = *it;
            // Roots have no parent and stay even when empty; only nodes with the folder image are
            // removed, so element nodes never are.
            if (n->parent && n->imageIndex == kFolderImageIndex && n->children.empty())
                tree.remove(n);
        }
    }

    ProjectDocument &m_doc;
    Project &m_project;
    const Project &m_other;
    const std::function<void(const QString &)> &m_status;
    // Filled step by step and returned by value from run().
    MergeResult m_result;
};

} // namespace

// Two edits: the merge itself under ElementMoved, then an empty MediaChanged edit only so that the
// media windows hear of the filled pools.
MergeResult mergeProjects(ProjectDocument &document, const Project &other,
                          const std::function<void(const QString &)> &status)
{
    MergeResult result;
    document.edit(ProjectChange::ElementMoved, [&](Project &project) {
        result = Merger(document, project, other, status).run();
    });
    // The merge filled the pools too; their windows read them again.
    document.edit(ProjectChange::MediaChanged, [](Project &) {});
    return result;
}

QString mergeSummary(const MergeResult &r)
{
    const MergeCounts &c = r.added;
    // The order here fixes the order of the lines; placed characters have no count and do not
    // appear.
    const std::pair<UiText, int> lines[] = { { UiText::Images_563, c.images },
                                             { UiText::Music_564, c.music },
                                             { UiText::Sounds_565, c.sounds },
                                             { UiText::Video_566, c.videos },
                                             { UiText::Script, c.scripts },
                                             { UiText::Item, c.items },
                                             { UiText::Character_31, c.characters },
                                             { UiText::Object, c.objects },
                                             { UiText::Room, c.rooms },
                                             { UiText::Bools, c.bools } };
    QStringList text;
    for (const auto &[label, count] : lines)
        text << uiText(label) + QStringLiteral(" : ") + QString::number(count);
    QString summary = text.join(QStringLiteral("\r\n"));
    // The skipped section follows a blank line and is written only when something was skipped.
    if (!r.skipped.isEmpty())
        summary += QStringLiteral("\r\n\r\n") + uiText(UiText::NoFreePlaceWasLeftFor)
            + QStringLiteral("\r\n") + r.skipped.join(QStringLiteral("\r\n"));
    return summary;
}

} // namespace bramblet
