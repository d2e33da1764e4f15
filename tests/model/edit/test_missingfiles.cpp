#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/missingfiles.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

struct MissingFilesTest : ::testing::Test
{
    QTemporaryDir tmp;
    ProjectDocument doc;
    Project &p = doc.project();
    QString at(const QString &rel) const { return tmp.filePath(rel); }
};

} // namespace

TEST_F(MissingFilesTest, ListsMissingEntriesPoolByPool)
{
    touch(at("here/present.png"));
    p.imagePool.fill(1, "present")->folder = at("here/present.png");
    p.imagePool.fill(2, "gone")->folder = "C:\\Game\\gfx\\gone.png";
    p.soundPool.fill(1, "door")->folder = at("nowhere/door.wav");
    p.musicPool.fill(4, "theme")->folder = at("nowhere/theme.ogg");
    p.videoPool.fill(2, "intro")->folder = at("nowhere/intro.ogv");
    const QList<MissingFile> missing = listMissingFiles(p);
    ASSERT_EQ(missing.size(), 4);
    EXPECT_EQ(missing[0], (MissingFile { MediaKind::Images, "gone", "C:\\Game\\gfx\\gone.png" }));
    EXPECT_EQ(missing[1].kind, MediaKind::Sounds);
    EXPECT_EQ(missing[2].kind, MediaKind::Music);
    EXPECT_EQ(missing[3].kind, MediaKind::Videos);
    EXPECT_EQ(mediaKindLetter(MediaKind::Music), u'M');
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
    ASSERT_TRUE(QFile::link(at("outside"), at("project/out")));
    p.imagePool.fill(1, "deep")->folder = "/x/deep.png";
    p.imagePool.fill(2, "secret")->folder = "/x/secret.png";
    p.imagePool.fill(3, "linked")->folder = "/x/linked.png";
    QList<MissingFile> missing = listMissingFiles(p);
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
            QFile::setPermissions(at("project/locked"), QFileDevice::WriteOwner);
            const bool readable = !QDir(at("project/locked")).entryList(QDir::AllEntries).isEmpty();
            QList<MissingFile> missing = listMissingFiles(p);
            const int relinked = searchMissingFiles(doc, missing, at("project"));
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
    EXPECT_EQ(searchMissingFiles(doc, missing, at("does/not/exist")), 0);
    EXPECT_EQ(missing.size(), 1);
    EXPECT_FALSE(doc.isModified());
}
