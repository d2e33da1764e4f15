// Save, Save As, Open and the backup copy, with the message recorder in
// place of the dialogs.

#include "model/document/projectdocument.h"
#include "projectfile/fixtures.h"

#include "model/format/treetext.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/projectfile.h"
#include "support/unprivileged.h"

#include "support/writableproject.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace bramblet;

namespace {

// Each test has a games/ folder for projects, a work/ folder for backups and an empty icon.
// RecordingMessages answers the dialogs from prepared lists and keeps what was shown. m_status
// gathers status bar lines.
class ProjectCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("work");
        QDir(m_dir.path()).mkpath("games");
        m_icon = m_dir.filePath("game.ico");
        QFile icon(m_icon);
        ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    }

    QString games() const { return m_dir.filePath("games"); }
    QString work() const { return m_dir.filePath("work"); }

    std::unique_ptr<ProjectFile> commands(ProjectDocument &document)
    {
        // Every call makes a new ProjectFile over the same document, recorder and work folder.
        // Anything carried from one command to the next must therefore live in the document or the
        // recorder.
        auto f = std::make_unique<ProjectFile>(document, m_messages, work());
        f->hooks.status = [this](const QString &s) {
            m_status << s;
        };
        return f;
    }

    // A saved project "Castle" in games/.
    QString savedRichProject(std::unique_ptr<ProjectDocument> &doc)
    {
        doc = richDocument(m_icon);
        writableProject(*doc).gameSettings.backups = false;
        doc->session().projectFolder = games();
        EXPECT_TRUE(commands(*doc)->save());
        return QDir(games()).filePath("Castle.adv");
    }

    QTemporaryDir m_dir;
    QString m_icon;
    RecordingMessages m_messages;
    QStringList m_status;
};

} // namespace

TEST_F(ProjectCommands, SaveAsTakesNameAndFolderFromTheChosenFile)
{
    // Each chosen file maps to a project name and an archive name. Only a lower-case .adv is
    // dropped from the name, and .adv is always appended for the archive. Parentheses are removed,
    // so "Ca(st)le.adv" gives Castle. A name left empty, as with "().adv", falls back to "New
    // Project".
    const struct
    {
        const char *chosen;
        const char *name;
        const char *archive;
    } cases[] = {
        { "Castle.adv", "Castle", "Castle.adv" },
        { "Castle.ADV", "Castle.ADV", "Castle.ADV.adv" },
        { "Castle", "Castle", "Castle.adv" },
        { "Ca(st)le.adv", "Castle", "Castle.adv" },
        { "().adv", "New Project", "New Project.adv" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        QTemporaryDir folder;
        auto doc = freshDocument();
        Project *p = &writableProject(*doc);
        p->gameSettings.backups = false;
        // The notice marks the document modified, so the later isModified check shows that the
        // save cleared it.
        doc->notify(ProjectChange::SettingsChanged);
        // The one answer the recorder gives to the file dialog is the chosen path.
        m_messages.fileAnswers = { folder.filePath(c.chosen) };
        m_status.clear();
        ASSERT_TRUE(commands(*doc)->save()); // no folder yet: Save As runs
        EXPECT_EQ(p->gameSettings.projectName, c.name);
        EXPECT_EQ(doc->session().projectFolder, folder.path());
        EXPECT_FALSE(doc->isModified());
        EXPECT_EQ(m_status, QStringList { "Project saved." });
        // Only the archive: no part files, no temporary files.
        EXPECT_EQ(folderListing(folder.path()).size(), 1);
        // Members are named after the project name, not the chosen file, so "Castle.ADV" gives
        // members "Castle.ADV.00n" inside "Castle.ADV.adv".
        const auto parts = archiveParts(folder.filePath(c.archive), c.name);
        EXPECT_EQ(parts[0], writeProjectParts(*p).data[0]);
    }
}

TEST_F(ProjectCommands, SaveAsAsksBeforeReplacingAFileTheDialogDidNotName)
{
    const QString existing = QDir(games()).filePath("Castle.adv");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    for (const auto answer : { Messages::Answer::No, Messages::Answer::Yes }) {
        auto doc = freshDocument();
        Project *p = &writableProject(*doc);
        p->gameSettings.backups = false;
        m_messages.shown.clear();
        // The dialog names "Cas;tle.adv", but the semicolon is dropped and the target becomes
        // Castle.adv. The dialog never asked about that file, so saveAs must ask itself. With No,
        // the old bytes and the project name stay as they were.
        m_messages.fileAnswers = { QDir(games()).filePath("Cas;tle.adv") };
        m_messages.answers = { answer };
        EXPECT_EQ(commands(*doc)->saveAs(), answer == Messages::Answer::Yes);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.shown[0].text,
                  "\"" + QDir::toNativeSeparators(existing) + "\" already exists. Replace it?");
        if (answer == Messages::Answer::No) {
            EXPECT_EQ(fileBytes(existing), "keep me");
            EXPECT_EQ(p->gameSettings.projectName, "New Project");
        } else {
            EXPECT_NE(fileBytes(existing), "keep me");
        }
    }
    // The dialog itself asked about the file it named: no second question.
    auto doc = freshDocument();
    Project *p = &writableProject(*doc);
    p->gameSettings.backups = false;
    m_messages.shown.clear();
    // When the dialog itself named the existing file, it is taken as already confirmed and no
    // question is shown.
    m_messages.fileAnswers = { existing };
    EXPECT_TRUE(commands(*doc)->saveAs());
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(ProjectCommands, KeptPartFilesEqualTheMembers)
{
    auto doc = richDocument(m_icon);
    Project *p = &writableProject(*doc);
    p->gameSettings.backups = false;
    doc->session().projectFolder = games();
    // keepPartFiles leaves Castle.001 to Castle.004 beside the archive. Each must equal its member
    // byte for byte.
    doc->session().keepPartFiles = true;
    ASSERT_TRUE(commands(*doc)->save());
    const auto members = archiveParts(QDir(games()).filePath("Castle.adv"), "Castle");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fileBytes(QDir(games()).filePath(QStringLiteral("Castle.00%1").arg(i + 1))),
                  members[size_t(i)]);
}

TEST_F(ProjectCommands, BackupPath)
{
    // The three digits match the elapsed part of the day in thousandths, cut off, not rounded.
    // 13:02 is 46920 s of 86400, which gives 543. 00:01:27 gives 87 s, which is 001. 23:59:59.999
    // gives 999 and never 1000. The folders are year and short month, then the two-digit day.
    const struct
    {
        QDateTime when;
        const char *path;
    } cases[] = {
        { QDateTime(QDate(2018, 2, 27), QTime(13, 2)), "/w/backups/2018 Feb/27/Castle 543.adv" },
        { QDateTime(QDate(2021, 9, 5), QTime(0, 0)), "/w/backups/2021 Sep/05/Castle 000.adv" },
        { QDateTime(QDate(2021, 12, 31), QTime(0, 1, 27)),
          "/w/backups/2021 Dec/31/Castle 001.adv" },
        { QDateTime(QDate(2021, 1, 1), QTime(12, 0)), "/w/backups/2021 Jan/01/Castle 500.adv" },
        { QDateTime(QDate(2021, 1, 1), QTime(23, 59, 59, 999)),
          "/w/backups/2021 Jan/01/Castle 999.adv" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(backupFilePath("/w", "Castle", c.when), c.path);
}

TEST_F(ProjectCommands, SaveWritesTheBackupCopyWhenAsked)
{
    for (const bool backups : { true, false }) {
        QTemporaryDir workDir;
        auto doc = freshDocument();
        Project *p = &writableProject(*doc);
        p->gameSettings.backups = backups;
        doc->session().projectFolder = games();
        ProjectFile file(*doc, m_messages, workDir.path());
        // The time is taken before the save, so the save's own clock may be a little later. The
        // time digits are left out of the comparison below.
        const QDateTime before = QDateTime::currentDateTime();
        ASSERT_TRUE(file.save());
        const QStringList listing = folderListing(workDir.path());
        if (!backups) {
            EXPECT_TRUE(listing.isEmpty());
            continue;
        }
        ASSERT_EQ(listing.size(), 1);
        const QString expected =
            QDir(workDir.path())
                .relativeFilePath(backupFilePath(workDir.path(), "New Project", before));
        // The same folder and name up to the three digits of the time.
        EXPECT_EQ(listing[0].left(expected.size() - 8), expected.left(expected.size() - 8));
        // A listing line ends in a space and the size. section drops only that last field, which
        // keeps the space inside "New Project".
        EXPECT_EQ(fileBytes(workDir.filePath(listing[0].section(' ', 0, -2))),
                  fileBytes(QDir(games()).filePath("New Project.adv")));
    }
}

TEST_F(ProjectCommands, AFailedSaveKeepsTheOldArchiveAndTheModifiedFlag)
{
    std::unique_ptr<ProjectDocument> doc;
    const QString archive = savedRichProject(doc);
    Project *p = &writableProject(*doc);
    const QByteArray old = fileBytes(archive);
    // Any change does here. It gives the save new bytes and leaves the document modified, so a
    // failure can be seen to keep both the old archive and the flag.
    p->rooms.at(1).width = 4000;
    doc->notify(ProjectChange::SettingsChanged);

    // The checks for every failed save. It returns false, the archive is unchanged, the document
    // is still modified and not busy, no status line appears, there is exactly one error box, and
    // no temporary file is left in games/.
    auto attempt = [&] {
        m_messages.shown.clear();
        m_status.clear();
        EXPECT_FALSE(commands(*doc)->save());
        EXPECT_EQ(fileBytes(archive), old);
        EXPECT_TRUE(doc->isModified());
        EXPECT_FALSE(doc->session().projectBusy);
        EXPECT_TRUE(m_status.isEmpty());
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.shown[0].caption, "Error");
        EXPECT_TRUE(m_messages.shown[0].text.startsWith("The project could not be saved: "));
        EXPECT_EQ(folderListing(games()).size(), 1); // no temporary file left
    };

    // A file larger than the process may write (this also holds for root,
    // for whom a read-only folder is no obstacle).
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
    // process. EFBIG's system text is the "File too large" checked below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 512;
    // A 512-byte limit is far below the rich project's archive, so the save must fail partway
    // through writing.
    setrlimit(RLIMIT_FSIZE, &small);
    attempt();
    // The limit is restored before anything else writes, including gtest's own output.
    setrlimit(RLIMIT_FSIZE, &saved);
    // The short write is reported, not committed as a truncated archive.
    EXPECT_TRUE(m_messages.lastText().endsWith("File too large"))
        << m_messages.lastText().toStdString();
    std::signal(SIGXFSZ, oldHandler);

    // A read-only folder, which binds only an ordinary user.
    tests::asUnprivilegedUser(
        [&] {
            // Owner read and search only: files can be opened inside games/, but none can be
            // created. The permissions are restored inside the callback so that the folder can
            // take files again and the temporary folder can be removed.
            QFile::setPermissions(games(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            attempt();
            QFile::setPermissions(
                games(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        },
        { m_dir.path() });
    // Once the folder takes files again, the same project saves.
    EXPECT_TRUE(commands(*doc)->save());
    EXPECT_FALSE(doc->isModified());
}

TEST_F(ProjectCommands, TextOutsideWindows1252IsNamedBeforeSaving)
{
    for (const auto answer : { Messages::Answer::No, Messages::Answer::Yes }) {
        QTemporaryDir folder;
        auto doc = freshDocument();
        Project *p = &writableProject(*doc);
        p->gameSettings.backups = false;
        doc->session().projectFolder = folder.path();
        doc->notify(ProjectChange::SettingsChanged);
        p->cutscenes.fill(1, "intro")->script = QStringList { "textout(Łódź)" };
        m_messages.shown.clear();
        m_messages.answers = { answer };
        EXPECT_EQ(commands(*doc)->save(), answer == Messages::Answer::Yes);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.shown[0].text,
                  "The text \"textout(Łódź)\" holds the character \"Ł\", which a project file "
                  "cannot store (part .003, line 4). Such characters are saved as \"?\". Save "
                  "anyway?");
        EXPECT_EQ(doc->isModified(), answer == Messages::Answer::No);
        EXPECT_EQ(folderListing(folder.path()).size(), answer == Messages::Answer::Yes ? 1 : 0);
    }
}

TEST_F(ProjectCommands, OpenFindsThePartsAndNamesTheProjectAfterTheFile)
{
    const ProjectParts parts = writeProjectParts(*richProject(m_icon));
    auto otherDoc = freshDocument();
    Project *other = &writableProject(*otherDoc);
    other->rooms.fill(1, "Elsewhere");
    const ProjectParts otherParts = writeProjectParts(*other);

    // Parts named after another project open by their extension.
    const QString old = QDir(games()).filePath("old.adv");
    // The members are named "new.00n" inside old.adv. They are found by extension alone, and the
    // project is named after the archive.
    writeArchive(old, partMembers("new", parts));
    // A member named after the archive wins over one that sorts first.
    const QString both = QDir(games()).filePath("b(1).adv");
    // Members for "a" sort first, but "b(1)" matches the archive name and wins. The name becomes
    // b1 because parentheses are removed.
    QList<ZipMember> members = partMembers("a", otherParts);
    members += partMembers("b(1)", parts);
    writeArchive(both, members);

    for (const QString &file : { old, both }) {
        auto doc = freshDocument();
        Project *p = &writableProject(*doc);
        ASSERT_TRUE(commands(*doc)->open(file)) << m_messages.lastText().toStdString();
        EXPECT_EQ(p->gameSettings.projectName, file == old ? "old" : "b1");
        EXPECT_EQ(doc->session().projectFolder, games());
        EXPECT_EQ(doc->session().openPath, games());
        EXPECT_FALSE(doc->isModified());
        EXPECT_FALSE(doc->session().projectBusy);
        EXPECT_EQ(p->rooms.key(1), "Hall");
        EXPECT_EQ(writeProjectParts(*p).data[1], parts.data[1]);
    }
    EXPECT_EQ(m_status.last(), "Project opened.");

    // Without a member named after the archive, the first by name counts.
    const auto read = readProjectArchive(both);
    ASSERT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.parts[1], parts.data[1]);
    // The four "a" members plus the "c" ones leave no member named after the archive. The first by
    // name, a.00n, is then used, so the parts are the other project's.
    writeArchive(both, members.mid(0, 4) + partMembers("c", parts));
    EXPECT_EQ(readProjectArchive(both).parts[1], otherParts.data[1]);
}

TEST_F(ProjectCommands, OpenWritesNothingAndKeepsStrayPartFiles)
{
    std::unique_ptr<ProjectDocument> saved;
    const QString archive = savedRichProject(saved);
    QFile stray(QDir(games()).filePath("notes.001"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("my notes");
    stray.close();
    // Opening must write nothing anywhere under the test folder and must not remove the part file
    // notes.001 lying beside the archive.
    const QStringList before = folderListing(m_dir.path());

    auto doc = freshDocument();
    ASSERT_TRUE(commands(*doc)->open(archive));
    EXPECT_EQ(folderListing(m_dir.path()), before);
    EXPECT_EQ(fileBytes(stray.fileName()), "my notes");
}

TEST_F(ProjectCommands, ArchivesWithUnsafeMembersAreRefusedAndChangeNothing)
{
    const ProjectParts parts = writeProjectParts(*freshProject());
    const QString crafted = QDir(games()).filePath("crafted.adv");
    QList<ZipMember> members = partMembers("crafted", parts);
    members << ZipMember { "../escape.001", "owned" };
    writeArchive(crafted, members);
    const QStringList before = folderListing(m_dir.path());

    auto doc = freshDocument();
    Project *p = &writableProject(*doc);
    p->rooms.fill(1, "Mine");
    doc->notify(ProjectChange::SettingsChanged);
    // The document is modified, so open first asks whether to save. No lets the open go on to the
    // refusal without saving.
    m_messages.answers = { Messages::Answer::No };
    EXPECT_FALSE(commands(*doc)->open(crafted));
    EXPECT_EQ(m_messages.lastText(),
              "The file \"crafted.adv\" cannot be opened: its member "
              "\"../escape.001\" is not a plain file name.");
    // The refusal happens before anything is unpacked, and the modified project in memory stays as
    // it was.
    EXPECT_EQ(folderListing(m_dir.path()), before);
    // The open project is still there.
    EXPECT_EQ(p->rooms.key(1), "Mine");
    EXPECT_TRUE(doc->isModified());

    const QString notZip = QDir(games()).filePath("text.adv");
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text looks like the start of a part but is not a ZIP archive. The message must say so.
    f.write("3.7 Bramblet Project File. DO NOT MODIFY!!\r\n");
    f.close();
    m_messages.answers = { Messages::Answer::No };
    EXPECT_FALSE(commands(*doc)->open(notZip));
    EXPECT_EQ(m_messages.lastText(),
              "The file \"text.adv\" holds no project: it is not a ZIP archive.");
    EXPECT_EQ(p->rooms.key(1), "Mine");
}

// Four parts each below the member cap, but too much to hold together: the
// archive is refused from its directory, before anything is inflated.
TEST_F(ProjectCommands, PartsTooLargeTogetherAreRefused)
{
    const QString zeros = m_dir.filePath("zeros");
    {
        QFile f(zeros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The resize gives 270 × 2^20 = 283115520 bytes of zeros. A sparse file takes no disk
        // space, and deflate at level 1 packs it small.
        ASSERT_TRUE(f.resize(qint64(270) << 20)); // sparse: costs no disk
    }
    const QString huge = QDir(games()).filePath("huge.adv");
    ZipWriter w(huge);
    w.setCompressionLevel(1);
    ASSERT_TRUE(w.open());
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(w.addFile(QStringLiteral("huge.00%1").arg(i), zeros, ZipMethod::Deflated));
    ASSERT_TRUE(w.commit());
    QFile::remove(zeros);

    auto doc = freshDocument();
    Project *p = &writableProject(*doc);
    p->rooms.fill(1, "Mine");
    m_messages.answers = { Messages::Answer::No };
    EXPECT_FALSE(commands(*doc)->open(huge));
    // The sizes come from the archive's directory. Four members make 1080 × 2^20 = 1132462080
    // bytes, and the message reports that total without inflating anything.
    EXPECT_EQ(m_messages.lastText(),
              QStringLiteral("The file \"huge.adv\" cannot be opened as a project: its parts are "
                             "too large together (%1 bytes).")
                  .arg(qint64(4 * 270) << 20));
    EXPECT_EQ(p->rooms.key(1), "Mine");
}

TEST_F(ProjectCommands, ANewerFileIsRefusedAndKeepsTheOpenProject)
{
    ProjectParts parts = writeProjectParts(*richProject(m_icon));
    // The version bytes are set to a value the reader treats as newer.
    parts.data[0].replace(0, 3, "4.0");
    const QString file = QDir(games()).filePath("future.adv");
    writeArchive(file, partMembers("future", parts));

    auto doc = richDocument(m_icon);
    Project *p = &writableProject(*doc);
    // The notice leaves the document unmodified, so open asks no save question and the error box
    // is the only message.
    doc->notify(ProjectChange::ProjectSaved);
    const QString name = p->gameSettings.projectName;
    const int rooms = p->rooms.count();
    EXPECT_FALSE(commands(*doc)->open(file));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].text,
              "This file was saved with a newer version of Bramblet and cannot be opened.");
    EXPECT_EQ(m_messages.shown[0].caption, "Error");
    EXPECT_EQ(m_messages.shown[0].icon, Messages::Icon::Error);
    EXPECT_EQ(p->gameSettings.projectName, name);
    EXPECT_GT(rooms, 0);
    EXPECT_EQ(p->rooms.count(), rooms);
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(doc->session().projectBusy);
}

TEST_F(ProjectCommands, OpenStopsWhenTheWantedSaveDoesNotHappen)
{
    std::unique_ptr<ProjectDocument> saved;
    const QString archive = savedRichProject(saved);
    auto doc = freshDocument(); // no folder: Save runs Save As
    Project *p = &writableProject(*doc);
    p->rooms.fill(1, "Unsaved");
    doc->notify(ProjectChange::SettingsChanged);
    // Yes to "Save changes", but the empty file answers cancel the Save As that Save runs for a
    // project without a folder. The open must then stop and keep the unsaved room.
    m_messages.answers = { Messages::Answer::Yes };
    m_messages.fileAnswers.clear(); // the save dialog is cancelled
    EXPECT_FALSE(commands(*doc)->open(archive));
    EXPECT_EQ(p->rooms.key(1), "Unsaved");
    EXPECT_TRUE(doc->isModified());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].text, "Save changes for New Project ?");
}

TEST_F(ProjectCommands, OpenDropsTgaImagesAndSwfVideos)
{
    auto doc = richDocument(m_icon);
    Project *p = &writableProject(*doc);
    p->gameSettings.backups = false;
    doc->session().projectFolder = games();
    // The upper-case .TGA extension checks that the drop does not depend on letter case.
    p->imagePool.fill(3, "old")->folder = "/art/old.TGA";
    p->mediaTree.addChild(p->mediaTree.root(0), "old", TreeImage::image);
    p->mediaTree.addChild(p->mediaTree.root(3), "flash", TreeImage::video);
    ASSERT_TRUE(commands(*doc)->save());
    const QString archive = QDir(games()).filePath("Castle.adv");

    for (const bool skip : { false, true }) {
        SCOPED_TRACE(skip ? "missing check skipped" : "missing check");
        auto qDoc = freshDocument();
        Project *q = &writableProject(*qDoc);
        // With the missing-file check skipped, the TGA picture and the Flash video are expected to
        // stay, and no message is shown. Without the skip, both are dropped together with their
        // tree nodes before the ProjectOpened notice, and one "Important" message explains it.
        qDoc->session().skipMissingCheck = skip;
        m_messages.shown.clear();
        // What a listener finds at each notice: the entries and tree nodes
        // of the TGA picture and the Flash video, and the modified flag.
        struct Seen
        {
            ProjectChange::Kind kind;
            bool tga, swf, tgaNode, swfNode, modified;
        };
        QList<Seen> seen;
        // Records what a listener can see at each notice. Removals must already be done when
        // ProjectOpened arrives, and they must not mark the project modified.
        QObject::connect(qDoc.get(), &ProjectDocument::changed, [&](const ProjectChange &c) {
            seen.append({ c.kind, q->imagePool.findFirst("old") != 0,
                          q->videoPool.findFirst("flash") != 0,
                          findTreeNode(&q->mediaTree, "old", TreeImage::image) != nullptr,
                          findTreeNode(&q->mediaTree, "flash", TreeImage::video) != nullptr,
                          qDoc->isModified() });
        });
        ASSERT_TRUE(commands(*qDoc)->open(archive));
        const auto opened = std::find_if(seen.begin(), seen.end(), [](const Seen &s) {
            return s.kind == ProjectChange::ProjectOpened;
        });
        ASSERT_NE(opened, seen.end());
        EXPECT_EQ(opened->tga, skip);
        EXPECT_EQ(opened->swf, skip);
        EXPECT_EQ(opened->tgaNode, skip);
        EXPECT_EQ(opened->swfNode, skip);
        EXPECT_FALSE(opened->modified);
        // Nothing after the notice takes them away untold.
        EXPECT_EQ(seen.last().kind, ProjectChange::ProjectOpened);
        EXPECT_FALSE(qDoc->isModified());
        EXPECT_EQ(q->imagePool.findFirst("old") != 0, skip);
        EXPECT_EQ(q->videoPool.findFirst("flash") != 0, skip);
        EXPECT_EQ(findTreeNode(&q->mediaTree, "old", TreeImage::image) != nullptr, skip);
        EXPECT_EQ(findTreeNode(&q->mediaTree, "flash", TreeImage::video) != nullptr, skip);
        EXPECT_EQ(q->videoPool.findFirst("intro") != 0, true);
        if (skip) {
            EXPECT_TRUE(m_messages.shown.isEmpty());
            EXPECT_TRUE(qDoc->session().projectBusy); // the caller clears it
        } else {
            ASSERT_EQ(m_messages.shown.size(), 1);
            EXPECT_EQ(m_messages.shown[0].text, uiText(UiText::TgaAndSwfFilesAreNo));
            EXPECT_EQ(m_messages.shown[0].caption, "Important");
        }
    }
}

TEST_F(ProjectCommands, SaveTrimsMediaFolderNamesAsAnEditTheTreeShows)
{
    struct Row
    {
        const char *name;
        QStringList folders; // inside a folder of the pictures, as stored
        QStringList afterSave;
        bool trimmed;
    };
    // Trailing dots are cut from folder names under a picture folder, while a dot inside a name
    // and a trailing hyphen stay. After trimming the folders are sorted again, so "Birds" comes
    // before "Birds-".
    const Row rows[] = {
        // "Birds." sorts after "Birds-", "Birds" before it: the trimmed tree
        // is sorted again.
        { "two names",
          { "Apes", "Birds-", "Birds.", "Cats..." },
          { "Apes", "Birds", "Birds-", "Cats" },
          true },
        // One name alone is as much a change as several; a dot inside a
        // name stays.
        { "one name", { "Apes", "Birds.", "C.ats" }, { "Apes", "Birds", "C.ats" }, true },
        { "no name", { "Apes", "Birds-", "C.ats" }, { "Apes", "Birds-", "C.ats" }, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = richDocument(m_icon);
        Project *p = &writableProject(*doc);
        p->gameSettings.backups = false;
        doc->session().projectFolder = games();
        TreeNode *pictures = p->mediaTree.addChild(p->mediaTree.root(0), "Zoo", TreeImage::folder);
        for (const QString &folder : row.folders)
            p->mediaTree.addChild(pictures, folder, TreeImage::folder);
        // Unmodified before the save, so only the trim can mark it.
        doc->notify(ProjectChange::ProjectSaved);
        ASSERT_FALSE(doc->isModified());
        const auto folderNames = [pictures] {
            QStringList names;
            for (const auto &c : pictures->children)
                names << c->text;
            return names;
        };
        struct Seen
        {
            ProjectChange::Kind kind;
            QStringList folders;
            bool modified;
        };
        QList<Seen> seen;
        QObject::connect(doc.get(), &ProjectDocument::changed, [&](const ProjectChange &c) {
            seen.append({ c.kind, folderNames(), doc->isModified() });
        });
        int treeShown = 0;
        auto file = commands(*doc);
        // The hook that refreshes the tree runs once after a trim and already sees the trimmed,
        // sorted names.
        file->hooks.changed = [&] {
            ++treeShown;
            EXPECT_EQ(folderNames(), row.afterSave);
        };
        ASSERT_TRUE(file->save());

        EXPECT_EQ(folderNames(), row.afterSave);
        EXPECT_FALSE(doc->isModified());
        // A trim sends MediaChanged with the document modified, then ProjectSaved clears the flag.
        // Without a trim only ProjectSaved arrives.
        ASSERT_EQ(seen.size(), row.trimmed ? 2 : 1);
        if (row.trimmed) {
            EXPECT_EQ(seen[0].kind, ProjectChange::MediaChanged);
            EXPECT_EQ(seen[0].folders, row.afterSave);
            EXPECT_TRUE(seen[0].modified);
        }
        EXPECT_EQ(seen.last().kind, ProjectChange::ProjectSaved);
        EXPECT_FALSE(seen.last().modified);
        EXPECT_EQ(treeShown, row.trimmed ? 1 : 0);
    }
}

TEST_F(ProjectCommands, MissingFilesAreLookedForInTheProjectFolderFirst)
{
    auto doc = richDocument(m_icon);
    Project *p = &writableProject(*doc);
    p->gameSettings.backups = false;
    doc->session().projectFolder = games();
    ASSERT_TRUE(commands(*doc)->save());
    // An empty gfx/hall.png inside the project folder is enough to be found. Image slot 1 is then
    // pointed at it, and the search looks there first.
    QDir(games()).mkpath("gfx");
    QFile hall(QDir(games()).filePath("gfx/hall.png"));
    ASSERT_TRUE(hall.open(QIODevice::WriteOnly));
    hall.close();

    auto qDoc = freshDocument();
    Project *q = &writableProject(*qDoc);
    auto file = commands(*qDoc);
    QList<MissingFile> shown;
    file->hooks.missingFiles = [&](const QList<MissingFile> &m) {
        shown = m;
    };
    ASSERT_TRUE(file->open(QDir(games()).filePath("Castle.adv")));
    EXPECT_EQ(q->imagePool.at(1).folder, hall.fileName());
    // Other files stay missing. The hook gets them in the order listed, and the project stays busy
    // until the missing files window is closed.
    EXPECT_TRUE(qDoc->session().projectBusy); // until the missing files window closes
    QStringList names;
    for (const MissingFile &m : shown)
        names << m.name;
    EXPECT_EQ(names, (QStringList { "loading", "door", "theme", "intro" }));
    // The status bar showed where the search was, then the open's end.
    EXPECT_TRUE(m_status.contains(uiText(UiText::SearchInFolders) + ' ' + games()));
    EXPECT_EQ(m_status.last(), uiText(UiText::ProjectOpened));
}
