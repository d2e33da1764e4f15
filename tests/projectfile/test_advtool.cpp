// advtool end to end: the built program, run as a separate process.

#include "base/settingsfile.h"
#include "projectfile/fixtures.h"

#include "base/files.h"
#include "model/format/treetext.h"
#include "model/script/scriptcheck.h"
#include "model/texts/uitext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Each test gets its own temporary folder with in/ for inputs and out/ for what the tool writes.
// The icon is an empty file that only has to exist, because richProject needs an icon path the
// reader will not clear. Every run passes work/ inside the same folder as the tool's work folder.
class AdvTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("in");
        QDir(m_dir.path()).mkpath("out");
        m_icon = m_dir.filePath("in/game.ico");
        // Opening for writing creates the empty icon file. The temporary QFile closes it again at
        // the end of the statement.
        QFile(m_icon).open(QIODevice::WriteOnly);
    }

    // The work folder is not made here. The tool makes a missing work folder itself, as the
    // fresh-folder case in the export test shows.
    ToolRun run(const QStringList &args) { return runAdvtool(args, m_dir.filePath("work")); }

    QString in(const QString &name) const { return m_dir.filePath("in/" + name); }
    QString out(const QString &name = {}) const { return m_dir.filePath("out/" + name); }

    QTemporaryDir m_dir;
    QString m_icon;
};

// The project advtool saved as `path`, its parts named `name`.
std::unique_ptr<Project> readSaved(const QString &path, const QString &name)
{
    // The four parts are copied into a ProjectParts and read back through stored() and
    // readParts(). The result is a freshly reset project filled only from what the tool saved.
    const auto parts = archiveParts(path, name);
    ProjectParts read;
    for (int i = 0; i < 4; ++i)
        read.data[size_t(i)] = parts[size_t(i)];
    return readParts(stored(read));
}

} // namespace

TEST_F(AdvTool, NewSaveWritesTheFreshProject)
{
    // With only a folder and a name, new-save must write exactly the bytes writeProjectParts gives
    // for a project just after New, part by part.
    const ToolRun r = run({ "new-save", out(), "Castle" });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const ProjectParts fresh = writeProjectParts(*freshProject());
    const auto parts = archiveParts(out("Castle.adv"), "Castle");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parts[size_t(i)], fresh.data[size_t(i)]) << "part " << i + 1;
    // The backup went into the given work folder, unless its settings say no.
    EXPECT_EQ(folderListing(m_dir.filePath("work")).size(), 1);
    // After the Backup key is written into work/config.ini as shown, the next save is expected to
    // make no backup copy. The listing then grows only by the settings file, from 1 to 2.
    ASSERT_TRUE(writeIniValue("config.ini", m_dir.filePath("work"), "Backup", "aus"));
    ASSERT_EQ(run({ "new-save", out(), "NoCopy" }).status, 0);
    EXPECT_EQ(folderListing(m_dir.filePath("work")).size(), 2); // the settings file

    // --lang DE switches the fresh project's texts, so part .001 must hold the German tree labels
    // checked below.
    const ToolRun de = run({ "new-save", "--lang", "DE", out(), "Burg" });
    ASSERT_EQ(de.status, 0) << de.err.toStdString();
    const QStringList p1 = partLines(archiveParts(out("Burg.adv"), "Burg")[0]);
    EXPECT_TRUE(p1.contains("11BILDER"));
    EXPECT_TRUE(p1.contains("111) CHARAKTER"));
}

TEST_F(AdvTool, OpenSaveKeepsEveryByte)
{
    auto p = richProject(m_icon);
    // Slot 2 of the video pool is freed before writing. Open drops Flash videos, so with that slot
    // kept the reread parts could never match byte for byte.
    p->videoPool.free(2); // Open drops Flash videos
    const ProjectParts parts = writeProjectParts(*p);
    writeArchive(in("Castle.adv"), partMembers("Castle", parts));

    const ToolRun r = run({ "open-save", in("Castle.adv"), out() });
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const auto again = archiveParts(out("Castle.adv"), "Castle");
    // expectSameBytes names the first differing line, which locates a round-trip difference inside
    // a part far better than a plain equality would.
    for (int i = 0; i < 4; ++i)
        expectSameBytes(again[size_t(i)], parts.data[size_t(i)], i + 1);

    // A trailing name renames the saved archive and its members, so the parts are looked up under
    // "Keep". The content of part .002 is unchanged by the rename.
    const ToolRun named = run({ "open-save", in("Castle.adv"), out(), "Keep" });
    ASSERT_EQ(named.status, 0) << named.err.toStdString();
    EXPECT_EQ(archiveParts(out("Keep.adv"), "Keep")[1], parts.data[1]);
}

TEST_F(AdvTool, RefusedFilesExitWithTheEditorsMessage)
{
    ProjectParts parts = writeProjectParts(*freshProject());
    QByteArray newer = parts.data[0];
    // The first three bytes of part .001 carry the version. Overwriting them gives a file the tool
    // must refuse as newer.
    newer.replace(0, 3, "3.8");
    writeArchive(
        in("newer.adv"),
        { { "newer.001", newer }, { "newer.002", parts.data[1] }, { "newer.003", parts.data[2] } });
    QByteArray broken = parts.data[0];
    // A letter where a whole number is expected makes part .001 unreadable. The message names the
    // part, the line and the bad text.
    broken.replace("Taskpopup : 0", "Taskpopup : x");
    writeArchive(in("broken.adv"),
                 { { "broken.001", broken },
                   { "broken.002", parts.data[1] },
                   { "broken.003", parts.data[2] } });
    // A member whose name leads out of its folder must be refused before anything is read from it.
    writeArchive(in("crafted.adv"), { { "crafted.001", parts.data[0] }, { "../x.002", "x" } });

    const struct
    {
        const char *file;
        QString message;
    } cases[] = {
        { "newer.adv",
          "This file was saved with a newer version of Bramblet and cannot be opened." },
        { "broken.adv",
          "The project file is damaged: part .001, line 25: \"x\" is not a whole number." },
        { "crafted.adv",
          "The file \"crafted.adv\" cannot be opened: its member \"../x.002\" is not a "
          "plain file name." },
        { "missing.adv", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Every case is run through both open-save and check. Both commands must exit with 1,
        // print the editor's message on stderr and nothing on stdout. For missing.adv the text is
        // not compared, only the exit code and the empty stdout.
        for (const QStringList &args : { QStringList { "open-save", in(c.file), out() },
                                         QStringList { "check", in(c.file) } }) {
            const ToolRun r = run(args);
            EXPECT_EQ(r.status, 1);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(r.err, c.message + "\n");
            }
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
    // No refused input may leave any file in out/.
    EXPECT_TRUE(folderListing(out()).isEmpty());
}

TEST_F(AdvTool, CheckPrintsTheScriptCheckersResult)
{
    auto p = richProject(m_icon);
    writeArchive(in("good.adv"), partMembers("good", writeProjectParts(*p)));
    // An unknown command in a walk-map cell script gives the checker something to report. Finding
    // errors is still a successful run, so bad.status stays 0 and only stdout differs.
    p->rooms.at(1).walkmap.setScript(150, 3, { "on(enter)", "  sayhello(x)" });
    writeArchive(in("bad.adv"), partMembers("bad", writeProjectParts(*p)));

    const ToolRun good = run({ "check", in("good.adv") });
    EXPECT_EQ(good.status, 0) << good.err.toStdString();
    EXPECT_EQ(good.out, uiText(UiText::NoErrorsFound) + "\n");

    const ToolRun bad = run({ "check", in("bad.adv") });
    EXPECT_EQ(bad.status, 0) << bad.err.toStdString();
    // The expected text is computed by the same checkAllScripts the tool uses, on the same changed
    // project. The test therefore pins the output format, not the checker's wording.
    EXPECT_EQ(bad.out, checkAllScripts(*p) + "\n");
    EXPECT_TRUE(bad.out.contains("sayhello"));
}

TEST_F(AdvTool, WrongUseShowsTheUsage)
{
    for (const QStringList &args :
         { QStringList {}, QStringList { "frobnicate" }, QStringList { "new-save", out() },
           QStringList { "new-save", "--lang", "FR", out(), "x" },
           QStringList { "check", "--bogus", "x.adv" } }) {
        // The process is started directly rather than through runAdvtool, which would add
        // --workdir behind the command and so turn the empty and unknown argument lists into
        // something else.
        QProcess p;
        p.start(QStringLiteral(BRAMBLET_BIN_DIR) + "/advtool", args);
        ASSERT_TRUE(p.waitForFinished(60000));
        // Exit code 2 marks wrong use, apart from 1 for refused files. Each case must also print a
        // usage text on stderr.
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("usage:"));
    }
}

TEST_F(AdvTool, ExportImportAndMergeRunWithoutAWindow)
{
    // A small project whose pictures exist.
    auto p = freshProject();
    // The picture only has to exist for export to copy it. Its three bytes are not a real PNG.
    const QString picture = in("hero.png");
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("png");
    f.close();
    p->imagePool.fill(1, "hero")->folder = picture;
    p->mediaTree.addChild(p->mediaTree.root(0), "hero", TreeImage::image);
    p->characters.fill(1, "Hero")->frame[1][1].image1 = "hero";
    p->projectTree.addChild(p->projectTree.root(0), "Hero", TreeImage::character);
    p->rooms.fill(1, "Hall")->mainimage = "hero";
    p->projectTree.addChild(p->projectTree.root(4), "Hall", TreeImage::room);
    writeArchive(in("Src.adv"), partMembers("Src", writeProjectParts(*p)));
    ASSERT_EQ(run({ "new-save", out(), "Empty" }).status, 0);

    // The order matters. The three exports make the packages the imports read, and the second
    // import starts from WithHero, so Both ends up holding the character and the room.
    for (const QStringList &args :
         { QStringList { "export", in("Src.adv"), "--character", "Hero", out("Hero.adc") },
           QStringList { "export", in("Src.adv"), "--room", "Hall", out("Hall.adr") },
           QStringList { "export", in("Src.adv"), "--project", out("Src.adz") },
           QStringList { "import", out("Empty.adv"), out("Hero.adc"), out(), "WithHero" },
           QStringList { "import", out("WithHero.adv"), out("Hall.adr"), out(), "Both" },
           QStringList { "import", out("Empty.adv"), out("Src.adz"), out() },
           QStringList { "merge", out("Empty.adv"), in("Src.adv"), out(), "Merged" } }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
    }
    for (const char *name : { "Both", "Merged" }) {
        SCOPED_TRACE(name);
        auto read = readSaved(out(QString(name) + ".adv"), name);
        EXPECT_TRUE(read->characters.findFirst("Hero"));
        EXPECT_TRUE(read->rooms.findFirst("Hall"));
    }
    // The package kind goes by the extension, its case ignored.
    const struct
    {
        const char *package;
        const char *room, *character; // what the saved project gains
    } kinds[] = {
        { "Hall.adr", "Hall", nullptr },
        { "HALL.ADR", "HALL", nullptr },
        { "Hero.Adc", nullptr, "Hero" },
        { "Hero.adc", nullptr, "Hero" },
    };
    // Each package is imported under a name with different letter case. The counts of rooms and
    // characters show which kind the extension selected, and the room takes its name from the
    // file, so HALL.ADR gives a room "HALL".
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.package);
        const bool room = k.room != nullptr;
        const QString copy = in(k.package);
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(out(room ? "Hall.adr" : "Hero.adc"), copy));
        const ToolRun r = run({ "import", out("Empty.adv"), copy, out(), "Kind" });
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        auto read = readSaved(out("Kind.adv"), "Kind");
        EXPECT_EQ(read->rooms.count(), room ? 1 : 0);
        EXPECT_EQ(read->characters.count(), room ? 0 : 1);
        if (room)
            EXPECT_TRUE(read->rooms.findFirst(k.room));
        else
            EXPECT_TRUE(read->characters.findFirst(k.character));
    }
    // An extension outside .adc, .adr and .adz is wrong use: exit 2 and no saved project.
    ASSERT_TRUE(QFile::copy(out("Hall.adr"), in("Hall.zip")));
    const ToolRun unknown = run({ "import", out("Empty.adv"), in("Hall.zip"), out(), "Unknown" });
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.startsWith(
        "advtool: \"" + in("Hall.zip")
        + "\" is no package: its name ends in none of .adc, .adr and .adz\n"))
        << unknown.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out("Unknown.adv")));

    // Importing the .adz unpacked the project into work/Imported Projects/Src, with its pictures
    // under IMAGES.
    const QString imported = m_dir.filePath("work/Imported Projects/Src/Src.adv");
    EXPECT_TRUE(QFileInfo::exists(imported));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("work/Imported Projects/Src/IMAGES/hero.png")));

    // A work folder that is not there yet is made, with its subfolders, as
    // the editor makes its own at start-up.
    const QString fresh = m_dir.filePath("fresh/work");
    // The work folder here does not exist yet. The tool must create it with the subfolders checked
    // below and unpack the character under Imported Chars.
    const ToolRun made =
        runAdvtool({ "import", out("Empty.adv"), out("Hero.adc"), out(), "Fresh" }, fresh);
    EXPECT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(fresh + "/Imported Chars/Hero/hero.png"));
    for (const char *sub : { "temp", "Imported Rooms", "Imported Projects" })
        EXPECT_TRUE(QFileInfo(fresh + "/" + sub).isDir()) << sub;

    // Refusals exit with 1 and the editor's message.
    writeArchive(out("Bad.adc"), { { "char.dat", "x" }, { "../evil", "x" } });
    // A character package with a member pointing outside its folder is refused with 1, and the
    // message names that member.
    const ToolRun bad = run({ "import", out("Empty.adv"), out("Bad.adc"), out() });
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains("../evil")) << bad.err.toStdString();
    QByteArray older = writeProjectParts(*p).data[0];
    // Merge refuses a file whose version bytes mark it as older, with the editor's own message.
    older.replace(0, 3, "3.6");
    writeArchive(in("Old.adv"),
                 { { "Old.001", older },
                   { "Old.002", writeProjectParts(*p).data[1] },
                   { "Old.003", writeProjectParts(*p).data[2] } });
    const ToolRun old = run({ "merge", out("Empty.adv"), in("Old.adv"), out() });
    EXPECT_EQ(old.status, 1);
    EXPECT_TRUE(old.err.contains(
        "This file was saved with an older version of Bramblet and cannot be merged."));
    // Exporting a room the project does not have is a refusal (1), not wrong use (2).
    const ToolRun none = run({ "export", in("Src.adv"), "--room", "Nowhere", out("x.adr") });
    EXPECT_EQ(none.status, 1);
}
