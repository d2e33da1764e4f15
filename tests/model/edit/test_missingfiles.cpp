/*
 * Tests the search that relinks pool entries whose stored media path no longer names a file.
 * listMissingFiles builds a list of such entries. relinkMissingFiles looks only in the one folder
 * given, while searchMissingFiles walks the whole tree below it. Both rewrite each found entry's
 * folder, remove that entry from the list passed in, mark the document modified and return how
 * many were relinked. A plain reference walk in this file gives, for every case, the answer the
 * real search must match. Each test builds its files inside the fixture's fresh temporary folder.
 */
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/missingfiles.h"
#include "model/texts/uitext.h"
#include "support/printers.h"
#include "support/unprivileged.h"

#include "support/writableproject.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Creates the parent folders and then an empty file. Because an ASSERT inside a void helper only
// returns from the helper, a failed open is recorded while the calling test keeps running.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Members are built in declaration order, so doc exists before p binds to its project. at() maps a
// relative path into the temporary folder, which is removed with the fixture.
struct MissingFilesTest : ::testing::Test
{
    QTemporaryDir tmp;
    ProjectDocument doc;
    Project &p = writableProject(doc);
    QString at(const QString &rel) const { return tmp.filePath(rel); }
};

// The search as it was first written: every folder of the walk asked for
// every missing name in turn. Kept as the reference the faster search must
// agree with. Answers each found entry's new path, by list position.
QMap<qsizetype, QString> searchByAskingEveryFolder(const QList<MissingFile> &missing,
                                                   const QString &folder)
{
    // The map is keyed by position in the missing list, so the same name in two pools yields two
    // keys.
    QMap<qsizetype, QString> found;
    QSet<QString> visited;
    // pending acts as a stack, because children are put in front of it (see below). This makes the
    // walk depth-first, and each folder is searched before anything beneath it.
    QStringList pending { folder };
    // The walk stops early once every entry has a path, since nothing further could change the
    // answer.
    while (!pending.isEmpty() && found.size() < missing.size()) {
        const QString dir = pending.takeFirst();
        // Folders are deduplicated by canonical path, so a folder reached twice is searched once.
        // A folder that has vanished gives an empty canonical path and is skipped.
        const QString canonical = QFileInfo(dir).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical))
            continue;
        visited.insert(canonical);
        // Only the first folder to hold a name wins, because later folders never overwrite an
        // index that is already found.
        for (qsizetype i = 0; i < missing.size(); ++i) {
            const QString name = fileNamePart(missing[i].storedPath);
            const QString candidate = QDir(dir).filePath(name);
            // QFileInfo::isFile follows links, so a link to a file counts, while a folder of that
            // name or a dangling link does not.
            if (!found.contains(i) && !name.isEmpty() && QFileInfo(candidate).isFile())
                found.insert(i, candidate);
        }
        QStringList children;
        // NoSymLinks keeps linked folders out of the walk, and without QDir::Hidden hidden folders
        // are never entered. QDir::Name sorts case-sensitively, so "Z" comes before "z".
        for (const QFileInfo &fi :
             QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks
                                         | QDir::Readable | QDir::Executable,
                                     QDir::Name))
            children.append(fi.filePath());
        // Prepending the sorted children visits them in name order ahead of the siblings still
        // waiting. For example, project/a/z/x is reached before project/b.
        pending = children + pending;
    }
    return found;
}

} // namespace

TEST_F(MissingFilesTest, ListsMissingEntriesPoolByPool)
{
    // The present file must not be listed, which shows that the check looks at the disk rather
    // than at the path's form.
    touch(at("here/present.png"));
    p.imagePool.fill(1, "present")->folder = at("here/present.png");
    p.imagePool.fill(2, "gone")->folder = "C:\\Game\\gfx\\gone.png";
    p.soundPool.fill(1, "door")->folder = at("nowhere/door.wav");
    p.musicPool.fill(4, "theme")->folder = at("nowhere/theme.ogg");
    p.videoPool.fill(2, "intro")->folder = at("nowhere/intro.ogv");
    const QList<MissingFile> missing = listMissingFiles(p);
    // One entry per pool kind is missing, and the list gives them in the order images, sounds,
    // music, videos.
    ASSERT_EQ(missing.size(), 4);
    EXPECT_EQ(missing[0], (MissingFile { MediaKind::Images, "gone", "C:\\Game\\gfx\\gone.png" }));
    EXPECT_EQ(missing[1].kind, MediaKind::Sounds);
    EXPECT_EQ(missing[2].kind, MediaKind::Music);
    EXPECT_EQ(missing[3].kind, MediaKind::Videos);
    EXPECT_EQ(mediaKindLetter(MediaKind::Music), u'M');
    // Both kinds of separator split the name, so a Windows path stored on another system still
    // yields its file name.
    EXPECT_EQ(fileNamePart("C:\\a\\b/c.wav"), "c.wav");
}

TEST_F(MissingFilesTest, RelinkFromOneFolderOnly)
{
    touch(at("sfx/door.wav"));
    touch(at("sfx/bell.wav"));
    touch(at("sfx/deeper/step.wav"));
    p.soundPool.fill(1, "door")->folder = "D:\\media\\sfx\\door.wav";
    p.soundPool.fill(2, "bell")->folder = "/old/bell.wav";
    p.soundPool.fill(3, "step")->folder = "/old/step.wav";
    QList<MissingFile> missing = listMissingFiles(p);
    ASSERT_EQ(missing.size(), 3);

    // Only door and bell sit directly in sfx. The step.wav in sfx/deeper is not seen, because
    // relinking does not descend. The two found entries leave the list.
    EXPECT_EQ(relinkMissingFiles(doc, missing, at("sfx")), 2);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(p.soundPool.at(1).folder, at("sfx/door.wav"));
    EXPECT_EQ(p.soundPool.at(2).folder, at("sfx/bell.wav"));
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].name, "step");
    // The second time nothing is left to find there.
    EXPECT_EQ(relinkMissingFiles(doc, missing, at("sfx")), 0);
}

TEST_F(MissingFilesTest, SameFileNameInTwoPoolsIsRelinkedInEach)
{
    touch(at("media/clip.dat"));
    p.imagePool.fill(1, "clip")->folder = "/old/pics/clip.dat";
    p.soundPool.fill(5, "clip")->folder = "/old/snd/clip.dat";
    QList<MissingFile> missing = listMissingFiles(p);
    // One file on disk serves both entries, because matching goes by file name within each pool
    // entry separately.
    EXPECT_EQ(relinkMissingFiles(doc, missing, at("media")), 2);
    EXPECT_EQ(p.imagePool.at(1).folder, at("media/clip.dat"));
    EXPECT_EQ(p.soundPool.at(5).folder, at("media/clip.dat"));
}

TEST_F(MissingFilesTest, SearchGoesDownButNeverThroughLinks)
{
    touch(at("project/a/b/c/deep.png"));
    touch(at("project/.hidden/secret.png"));
    touch(at("outside/linked.png"));
    // A link back up would make a naive walk run forever; a link out of
    // the tree must not be searched either.
    ASSERT_TRUE(QFile::link(at("project"), at("project/a/loop")));
    // Without a guard, the loop link would lead the walk into project again and again, and the out
    // link would reach files outside the tree.
    ASSERT_TRUE(QFile::link(at("outside"), at("project/out")));
    p.imagePool.fill(1, "deep")->folder = "/x/deep.png";
    p.imagePool.fill(2, "secret")->folder = "/x/secret.png";
    p.imagePool.fill(3, "linked")->folder = "/x/linked.png";
    QList<MissingFile> missing = listMissingFiles(p);
    // Only deep.png is relinked. secret.png lies in a hidden folder, and linked.png is reachable
    // only through a folder link.
    EXPECT_EQ(searchMissingFiles(doc, missing, at("project")), 1);
    EXPECT_EQ(p.imagePool.at(1).folder, at("project/a/b/c/deep.png"));
    QStringList left;
    for (const MissingFile &m : missing)
        left.append(m.name);
    EXPECT_EQ(left, (QStringList { "secret", "linked" }));
}

TEST_F(MissingFilesTest, UnreadableFoldersAreSkipped)
{
    touch(at("project/locked/inner/locked.png"));
    touch(at("project/open/found.png"));
    p.imagePool.fill(1, "locked")->folder = "/x/locked.png";
    p.imagePool.fill(2, "found")->folder = "/x/found.png";
    // Permissions do not bind root: the search runs as an ordinary user.
    tests::asUnprivilegedUser(
        [&] {
            // Leaving only the write bit takes away read and search rights on the folder for its
            // owner.
            QFile::setPermissions(at("project/locked"), QFileDevice::WriteOwner);
            // This checks that listing really fails, so the test cannot pass vacuously where
            // permissions are not enforced.
            const bool readable = !QDir(at("project/locked")).entryList(QDir::AllEntries).isEmpty();
            QList<MissingFile> missing = listMissingFiles(p);
            const int relinked = searchMissingFiles(doc, missing, at("project"));
            // Permissions are restored before any ASSERT, because a failed ASSERT returns from the
            // lambda and would leave a folder that the temporary directory could not remove.
            QFile::setPermissions(at("project/locked"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
            ASSERT_FALSE(readable);
            EXPECT_EQ(relinked, 1);
            ASSERT_EQ(missing.size(), 1);
            EXPECT_EQ(missing[0].name, "locked");
        },
        { tmp.path() });
}

TEST_F(MissingFilesTest, SearchOfAMissingFolderFindsNothing)
{
    p.imagePool.fill(1, "a")->folder = "/x/a.png";
    QList<MissingFile> missing = listMissingFiles(p);
    // The missing folder yields no relinks, leaves the list whole and does not mark the document
    // modified.
    EXPECT_EQ(searchMissingFiles(doc, missing, at("does/not/exist")), 0);
    EXPECT_EQ(missing.size(), 1);
    EXPECT_FALSE(doc.isModified());
}

TEST_F(MissingFilesTest, SearchFindsWhatAskingEveryFolderForEveryNameFinds)
{
    // A name held by several folders goes to the first of a depth-first
    // walk in name order (case counts); hidden files and links to files count, folders,
    // dangling links and other cases of a name do not.
    for (const char *file :
         { "project/b/twice.png", "project/a/z/twice.png", "project/a/Z/twice.png",
           "project/a/twice.wav", "project/c/.dot.png", "project/c/target.png",
           "project/d/Upper.PNG", "project/.hid/only.png", "project/e/shared.ogg",
           "project/e/f/deep.ogv", "project/e/f/first.png", "project/first.png",
           "elsewhere/out.png" })
        touch(at(file));
    // A folder that carries a file's name must not match that name.
    QDir().mkpath(at("project/c/adir.png"));
    ASSERT_TRUE(QFile::link(at("project/c/target.png"), at("project/c/alias.png")));
    // This link points at a file that is never created, so it dangles.
    ASSERT_TRUE(QFile::link(at("project/none.png"), at("project/c/dangling.png")));
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("project/a/linked")));
    ASSERT_TRUE(QFile::link(at("project"), at("project/e/loop")));

    // Image slots 1 to 14 take the stored paths in order, so list index i is slot i+1. The sound
    // entry follows at index 14.
    int slot = 0;
    for (const char *stored :
         { "C:\\old\\twice.png", "/old/twice.wav", "/old/.dot.png", "/old/alias.png",
           "/old/dangling.png", "/old/adir.png", "/old/upper.png", "/old/only.png", "/old/out.png",
           "D:\\x/shared.ogg", "/old/deep.ogv", "/old/first.png", "/old/folder/",
           "/old/never.png" }) {
        ++slot;
        p.imagePool.fill(slot, QString("img%1").arg(slot))->folder = stored;
    }
    // The same file name in another pool is found too.
    p.soundPool.fill(3, "shared")->folder = "/snd/shared.ogg";

    QList<MissingFile> missing = listMissingFiles(p);
    const QList<MissingFile> before = missing;
    // The found entries are index 0 twice.png, 1 twice.wav, 2 .dot.png, 3 alias.png, 9 shared.ogg,
    // 10 deep.ogv, 11 first.png and 14 the sound's shared.ogg, which makes 8. Index 4 dangles, 5
    // is a folder, 6 differs in case, 7 is in a hidden folder, 8 is behind a link, 12 has no file
    // name and 13 does not exist.
    const QMap<qsizetype, QString> expected = searchByAskingEveryFolder(before, at("project"));
    // The tree holds what the cases need: a few found, a few not.
    EXPECT_EQ(expected.value(0), at("project/a/Z/twice.png")); // "Z" < "z"
    // project/first.png wins over project/e/f/first.png, because the root folder is searched
    // before any child.
    EXPECT_EQ(expected.value(11), at("project/first.png"));
    ASSERT_EQ(expected.size(), 8);

    QStringList statuses;
    QList<ProjectChange::Kind> kinds;
    QObject::connect(&doc, &ProjectDocument::changed,
                     [&](const ProjectChange &change) { kinds << change.kind; });
    const int relinked =
        searchMissingFiles(doc, missing, at("project"), [&](const QString &s) { statuses << s; });
    EXPECT_EQ(relinked, expected.size());
    QList<MissingFile> left;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const MissingFile &m = before[i];
        // findFirst by name is enough here, because every name is unique within its pool.
        const QString now = p.pool(m.kind).at(p.pool(m.kind).findFirst(m.name)).folder;
        // An entry that is not found must keep its stored path unchanged.
        EXPECT_EQ(now, expected.value(i, m.storedPath)) << m.name.toStdString();
        if (!expected.contains(i))
            left.append(m);
    }
    EXPECT_EQ(missing, left);
    // The whole search is announced as one MediaChanged notice, not one notice per relinked entry.
    EXPECT_EQ(kinds, QList { ProjectChange::MediaChanged });
    EXPECT_TRUE(doc.isModified());
    // The status bar hears where the search is.
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.first(), uiText(UiText::SearchInFolders) + ' ' + at("project"));
}
