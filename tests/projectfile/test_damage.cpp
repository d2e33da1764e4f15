// Damaged project files: every kind stops the open with a message naming the
// part and the line, and leaves the open project as it was, never half of
// the damaged one.

#include "model/document/projectdocument.h"
#include "projectfile/fixtures.h"

#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "projectfile/mergecommand.h"
#include "projectfile/packages.h"
#include "projectfile/projectfile.h"

#include "support/rawzip.h"
#include "support/writableproject.h"
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

using Lines = std::array<QStringList, 4>;

// Returns the zero-based index of the first line equal to text at or after from. A missing line
// fails the current case through EXPECT_GE without stopping it, and the -1 still goes back to the
// caller, so that case's later checks fail as well.
int lineOf(const QStringList &lines, const QString &text, int from = 0)
{
    const qsizetype i = lines.indexOf(text, from);
    EXPECT_GE(i, 0) << text.toStdString();
    return int(i);
}

// One damaged-file case. It holds a label for SCOPED_TRACE, an edit that damages copies of the
// four parts' lines and returns the exact message expected, and a flag that leaves a member out of
// the archive.
struct Damage
{
    const char *what;
    // Changes the parts' lines and answers the message expected.
    std::function<QString(Lines &)> apply;
    // When set, the archive is written without the member at index 1, so part .002 is absent
    // rather than altered, and apply only supplies the message.
    bool dropPart2 = false;
};

QString damaged(int part, int line, const QString &what)
{
    return QStringLiteral("The project file is damaged: part .00%1, line %2: %3")
        .arg(part)
        .arg(line)
        .arg(what);
}

// The open project a refused file must leave as it was: saved, in a folder
// of its own, and every part of it.
struct OpenProject
{
    // Builds a saved project whose session folder is a subfolder of the test dir. It keeps that
    // project's written parts as the baseline that expectUntouched compares against.
    OpenProject(const QString &icon, const QString &folder)
        : doc(richDocument(icon))
        , folder(folder)
    {
        // The project is marked saved before the baseline is taken, so expectUntouched can demand
        // isModified false, and any change a refused open makes to the document shows there.
        doc->notify(ProjectChange::ProjectSaved);
        doc->session().projectFolder = folder;
        parts = writeProjectParts(doc->project());
    }

    // Writes the project again and compares the bytes with the baseline, so any change to content
    // is caught, not just a swapped pointer. It also checks that the folder is kept, that nothing
    // is marked modified and that the busy flag is not left set.
    void expectUntouched() const
    {
        EXPECT_EQ(writeProjectParts(doc->project()).data, parts.data);
        EXPECT_EQ(doc->session().projectFolder, folder);
        EXPECT_FALSE(doc->isModified());
        EXPECT_FALSE(doc->session().projectBusy);
    }

    std::unique_ptr<ProjectDocument> doc;
    QString folder;
    ProjectParts parts;
};

} // namespace

// Every case starts from the same good lines, damages a copy, writes Castle.adv and tries to open
// it over a saved project that must survive unchanged.
TEST(ProjectDamage, EveryKindStopsTheOpenAndKeepsTheOpenProject)
{
    QTemporaryDir dir;
    const QString icon = dir.filePath("game.ico");
    // The icon file exists, if empty, before any project made here refers to it.
    QFile(icon).open(QIODevice::WriteOnly);
    const ProjectParts good = writeProjectParts(*richProject(icon));
    // Each part is split into lines once, and each case edits its own copy of these.
    Lines original;
    for (int i = 0; i < 4; ++i)
        original[size_t(i)] = partLines(good.data[size_t(i)]);

    const Damage cases[] = {
        { "a number that does not convert",
          [](Lines &l) {
              // The line after the header, index room+1, is replaced, and it is reported one-based
              // as room+2.
              const int room = lineOf(l[1], "//Room Hall");
              l[1][room + 1] = "16OO";
              return damaged(2, room + 2, "\"16OO\" is not a whole number.");
          } },
        { "a Boolean that does not convert",
          [](Lines &l) {
              // The mouse wheel flag follows the "Setup" line.
              const int setup = lineOf(l[0], "Setup : 10;show;1");
              // Index setup+1 holds the flag, so the reported line is setup+2.
              l[0][setup + 1] = "yes";
              return damaged(1, setup + 2, "\"yes\" is not a Boolean value.");
          } },
        { "a missing part",
          [](Lines &) {
              // This case only names the message, because dropPart2 below removes the member
              // itself.
              return QStringLiteral("The project file is damaged: part .002: the part is missing.");
          },
          true },
        { "more verbs than the table has rows",
          [](Lines &l) {
              // Each pass inserts at the same index, pushing earlier pairs down, so the order
              // becomes verb17, Shown, … verb0, Shown, then "Mediapool :". The expected line,
              // at+36 one-based, is index at+35, which is the "Shown" of verb0's pair directly
              // above "Mediapool :".
              const int at = lineOf(l[0], "Mediapool :");
              for (int i = 0; i < 18; ++i)
                  l[0].insert(at, QStringLiteral("verb%1").arg(i)), l[0].insert(at + 1, "Shown");
              return damaged(1, at + 2 * 18 - 2 + 2, "more than 20 verbs.");
          } },
        { "more placed objects than a room holds",
          [](Lines &l) {
              // The nine lines from lamp1's header are copied, and 254 renamed copies are inserted
              // before it. Copy i occupies indices at+9i to at+9i+8, and lamp1's block moves to
              // start at at+2286. The expected line at+2295 is index at+2294, the last line of
              // lamp1's block.
              const int at = lineOf(l[1], ";;Roomobject lamp1");
              QStringList block = l[1].mid(at, 9);
              for (int i = 0; i < 254; ++i) {
                  block[0] = QStringLiteral(";;Roomobject extra%1").arg(i);
                  for (int j = 0; j < 9; ++j)
                      l[1].insert(at + 9 * i + j, block[j]);
              }
              // Reading stops at the last line of the room's 256th block.
              return damaged(2, at + 9 * 254 + 9, "more than 255 placed objects in one room.");
          } },
        { "a truncated walkmap",
          [](Lines &l) {
              // The line just above door1's header is the walkmap. Cutting it to 20000 characters
              // puts that length into the message, and it is reported as line at+1.
              const int at = lineOf(l[1], ";;Roomobject door1") - 1;
              l[1][at].truncate(20000);
              return damaged(2, at + 1, "the walkmap holds 20000 characters instead of 36864.");
          } },
        { "a part that ends inside a loop",
          [](Lines &l) {
              // Only indices 0 to at-1 remain, so line at+1 (index at) is the first line that no
              // longer exists.
              const int at = lineOf(l[0], "Commands :");
              l[0] = l[0].mid(0, at);
              return damaged(1, at + 1, "the part ends too early.");
          } },
        { "a block that ends too early",
          [](Lines &l) {
              // Keeps Ghost's header and the two lines after it, and reports index at+3, the first
              // line cut away.
              const int at = lineOf(l[1], "//Rcharacter Ghost");
              l[1] = l[1].mid(0, at + 3);
              return damaged(2, at + 4, "the part ends too early.");
          } },
        { "translation lists that end too early",
          [](Lines &l) {
              const int at = lineOf(l[3], "*/*Deutsch;offspeech");
              l[3] = l[3].mid(0, at);
              return damaged(4, at + 1, "the part ends too early.");
          } },
        { "a damaged frame after many empty ones",
          [](Lines &l) {
              // Empty frames are passed over quickly; the line count must
              // still be right after dozens of them.
              const int object = lineOf(l[1], "//Object Door");
              // Walks Door's lines until the next "//" header, counting "0;0;0;0;" lines that have
              // two empty lines above them. It stops on the 45th, and if there are fewer the loop
              // reaches the block's end and the check below fails.
              int at = object + 2, empty = 0;
              for (; at < l[1].size() && !l[1][at].startsWith("//"); ++at) {
                  if (l[1][at] == "0;0;0;0;" && l[1][at - 1].isEmpty() && l[1][at - 2].isEmpty()
                      && ++empty == 45)
                      break;
              }
              EXPECT_EQ(empty, 45);
              // The fourth field becomes "x", and it is reported as line at+1.
              l[1][at] = "0;0;0;x;";
              return damaged(2, at + 1, "\"x\" is not a whole number.");
          } },
        { "damage in parts 2 and 3 together",
          [](Lines &l) {
              // The earlier part's damage is the one reported.
              l[2].clear();
              // Part 3 is emptied as well, but the message still names part 2's line room+2.
              const int room = lineOf(l[1], "//Room Hall");
              l[1][room + 1] = "16OO";
              return damaged(2, room + 2, "\"16OO\" is not a whole number.");
          } },
        { "a line that opens no block",
          [](Lines &l) {
              // The inserted line takes index at and pushes Door's header down, so it is reported
              // as line at+1.
              const int at = lineOf(l[1], "//Object Door");
              l[1].insert(at, "rubbish");
              return damaged(2, at + 1, "\"rubbish\" opens no block.");
          } },
        { "a walkmap header without a cell",
          [](Lines &l) {
              // The whole changed header line is quoted in the message.
              const int at = lineOf(l[2], "//Walkmap #003012Hall");
              l[2][at] = "//Walkmap #0x3012Hall";
              return damaged(3, at + 1, "\"//Walkmap #0x3012Hall\" names no walkmap cell.");
          } },
    };

    // Each case writes Castle.adv again at the same path from fresh copies of the original lines.
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = original;
        const QString expected = c.apply(lines);
        ProjectParts parts;
        for (int i = 0; i < 4; ++i)
            parts.data[size_t(i)] = partBytes(lines[size_t(i)]);
        QList<ZipMember> members = partMembers("Castle", parts);
        // The member at index 1 is the one the case's message names as part .002.
        if (c.dropPart2)
            members.removeAt(1);
        const QString file = dir.filePath("Castle.adv");
        writeArchive(file, members);
        // The listing is taken before the open so that the last check shows the refused open left
        // the test dir as it was.
        const QStringList before = folderListing(dir.path());

        // A new saved project for every case, so no case sees what an earlier one did.
        const OpenProject open(icon, dir.filePath("elsewhere"));
        RecordingMessages messages;
        ProjectFile commands(*open.doc, messages, dir.filePath("work"));
        EXPECT_FALSE(commands.open(file));
        EXPECT_EQ(messages.lastText(), expected);
        // Exactly one message, so the damage is reported once and not followed by a second notice.
        EXPECT_EQ(messages.shown.size(), 1);
        // The open project, every part of it, is still there and still
        // belongs to its own file.
        open.expectUntouched();
        EXPECT_EQ(folderListing(dir.path()), before);
    }
}

// Files that hold no project at all are told apart from damaged projects:
// the message names the file, and neither open nor merge touches the open
// project.
TEST(ProjectDamage, ForeignFilesHoldNoProject)
{
    // The exported packages are real ZIP archives that hold no project part, and the files below
    // are copied or cut from them.
    QTemporaryDir dir, work;
    const QString icon = dir.filePath("game.ico");
    QFile(icon).open(QIODevice::WriteOnly);
    // Packages as the editor exports them.
    {
        auto source = freshDocument();
        Project &p = writableProject(*source);
        p.characters.fill(2, "Hero");
        p.rooms.fill(3, "Hall");
        RecordingMessages messages;
        Packages packages(*source, messages, work.path());
        ASSERT_TRUE(packages.exportRoom("Hall", dir.filePath("Hall.adr")));
        ASSERT_TRUE(packages.exportCharacter("Hero", dir.filePath("Hero.adc")));
    }
    // The room package is also stored under a .adv name, so the name alone does not decide what
    // the file is taken for.
    const QByteArray room = fileBytes(dir.filePath("Hall.adr"));
    const auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write("Hall.adv", room);
    // Cut short in the middle: the directory at the end is gone.
    write("Cut.adv", room.left(room.size() / 2));
    write("notes.adv", "just some notes");
    writeArchive(dir.filePath("photos.adv"),
                 { ZipMember { "readme.txt", "hello" }, ZipMember { "hall.png", "png" } });
    // A project's four parts among more files than a project file is read
    // with; one fewer and it opens.
    const ProjectParts parts = writeProjectParts(*richProject(icon));
    // The second argument adds members to the four parts. That gives 4 + 14997 = 15001 for Crowd,
    // one above the limit, and 4 + 14996 = 15000 for Throng, which must open.
    write("Crowd.adv", testfiles::handMadeArchive(partMembers("Crowd", parts), 15000 - 3));
    write("Throng.adv", testfiles::handMadeArchive(partMembers("Throng", parts), 15000 - 4));

    const QString noPart = "none of its members is a project part (.001 to .004).";
    // Cases default to English. Only the last one repeats Crowd.adv in German to check the wording
    // of the limit message.
    const struct
    {
        const char *file;
        QString expected;
        const char *language = "EN";
    } cases[] = {
        { "Hall.adv", "The file \"Hall.adv\" holds no project: " + noPart },
        { "Hero.adc", "The file \"Hero.adc\" holds no project: " + noPart },
        { "photos.adv", "The file \"photos.adv\" holds no project: " + noPart },
        { "Cut.adv", "The file \"Cut.adv\" holds no project: it is not a ZIP archive." },
        { "notes.adv", "The file \"notes.adv\" holds no project: it is not a ZIP archive." },
        { "Crowd.adv",
          "The file \"Crowd.adv\" cannot be opened as a project: it holds 15001 files; a "
          "project file of more than 15000 is not read." },
        { "Crowd.adv",
          "Die Datei \"Crowd.adv\" kann nicht als Projekt geöffnet werden: sie enthält 15001 "
          "Dateien; eine Projektdatei mit mehr als 15000 wird nicht gelesen.",
          "DE" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ' ' + c.language);
        const QString file = dir.filePath(c.file);
        const QStringList before = folderListing(dir.path());
        // A fresh saved project for each case, so each one is checked against an untouched
        // document.
        const OpenProject open(icon, dir.filePath("elsewhere"));
        // After the open project, which is made in English.
        setUiLanguage(QLatin1String(c.language));
        // English is restored when each pass ends, whatever its checks found.
        const auto english = qScopeGuard([] { setUiLanguage("EN"); });
        int notices = 0;
        // Counts every change notice, so any notice from the open or the merge shows as a count
        // above zero.
        QObject::connect(open.doc.get(), &ProjectDocument::changed, [&] { ++notices; });

        RecordingMessages opening;
        EXPECT_FALSE(ProjectFile(*open.doc, opening, work.path()).open(file));
        EXPECT_EQ(opening.shown.size(), 1);
        EXPECT_EQ(opening.lastText(), c.expected);

        // The merge's first run also shows its notice.
        RecordingMessages merging;
        // The merge is handed the same file and must refuse it with the same words.
        EXPECT_FALSE(ProjectMergeCommand(*open.doc, merging, work.path()).run(file));
        EXPECT_EQ(merging.lastText(), c.expected);

        open.expectUntouched();
        EXPECT_EQ(notices, 0);
        EXPECT_EQ(folderListing(dir.path()), before);
    }
    // After the loop, the file at exactly 15000 members must open, and if it does not, the message
    // shown is printed.
    RecordingMessages opening;
    const OpenProject open(icon, dir.filePath("elsewhere"));
    EXPECT_TRUE(ProjectFile(*open.doc, opening, work.path()).open(dir.filePath("Throng.adv")))
        << opening.lastText().toStdString();
}

// The damaged parts are read directly with readParts, without an open. The test then checks that
// blocks whose owners are missing vanish instead of joining a nearby block.
TEST(ProjectDamage, OwnerlessScriptBlocksAreDroppedNotAttachedElsewhere)
{
    QTemporaryDir dir;
    const QString icon = dir.filePath("game.ico");
    QFile(icon).open(QIODevice::WriteOnly);
    ProjectParts parts = writeProjectParts(*richProject(icon));
    QStringList p2 = partLines(parts.data[1]);
    QStringList p3 = partLines(parts.data[2]);
    // The placed object's definition is gone (its block is dropped), and
    // part 3 names owners that do not exist.
    const int lamp = p2.indexOf(";;Roomobject lamp1");
    // With the placed object's name line replaced, lamp1 must not appear as a placed object or
    // keyword.
    p2[lamp + 1] = "Lamp that never was";
    const int room = p3.indexOf("//Room Hall");
    // The four lines go in before "//Room Hall", where an owner-less block could otherwise be
    // taken into the room or the block above it.
    p3.insert(room, "//Item Nothing");
    p3.insert(room + 1, "  lost line");
    p3.insert(room + 2, "//Walkmap #010010Hall");
    p3.insert(room + 3, "  cell without its flag");
    parts.data[1] = partBytes(p2);
    parts.data[2] = partBytes(p3);

    const auto p = readParts(stored(parts));
    const Room &hall = p->rooms.at(1);
    // Hall keeps one placed object, and the inserted walkmap block leaves no script on cell (10,
    // 10).
    EXPECT_EQ(hall.placedObjects.count(), 1);
    EXPECT_FALSE(p->keywordLists.contains(KwPlacedObjects, "lamp1"));
    EXPECT_FALSE(hall.walkmap.hasScript(10, 10));
    // Writing part 3 again shows the dropped lines were kept nowhere in the project.
    const QByteArray written = writeProjectParts(*p).data[2];
    EXPECT_FALSE(written.contains("lost line"));
    EXPECT_FALSE(written.contains("cell without its flag"));
    EXPECT_FALSE(written.contains("lamp1"));
    // The scripts around the dropped blocks are whole.
    EXPECT_EQ(p->roomChars.at(2).script, QStringList());
    EXPECT_EQ(*hall.script,
              (QStringList { "on(enter)", "{", "  playmusic(theme)", "}", "",
                             " //Room Zürich is next door" }));
}

// Our own messages follow the UI language, also where they word what the
// zip library reports.
TEST(ProjectDamage, MessagesFollowTheUiLanguage)
{
    // Each case builds Castle.adv once, then opens it in English and in German.
    QTemporaryDir dir;
    const QString icon = dir.filePath("game.ico");
    QFile(icon).open(QIODevice::WriteOnly);
    const ProjectParts good = writeProjectParts(*richProject(icon));
    const QStringList part2 = partLines(good.data[1]);
    // The room header's index is used by the number case, which is reported as line room+2.
    const int room = lineOf(part2, "//Room Hall");

    const struct
    {
        const char *what;
        std::function<void(const QString &file)> make;
        QString english;
        QString german;
    } cases[] = {
        { "not an archive at all",
          [](const QString &file) {
              QFile f(file);
              ASSERT_TRUE(f.open(QIODevice::WriteOnly));
              f.write("just some notes");
          },
          "The file \"Castle.adv\" holds no project: it is not a ZIP archive.",
          "Die Datei \"Castle.adv\" enthält kein Projekt: die Datei ist kein ZIP-Archiv." },
        { "an archive of other files",
          [](const QString &file) {
              writeArchive(file, { ZipMember { "room.dat", "x" } });
          },
          "The file \"Castle.adv\" holds no project: none of its members is a project part "
          "(.001 to .004).",
          "Die Datei \"Castle.adv\" enthält kein Projekt: keine der enthaltenen Dateien ist "
          "ein Projektteil (.001 bis .004)." },
        { "a member in a sub-folder",
          [&](const QString &file) {
              // The member's content is a valid first part, so the refusal comes only from the
              // folder in its name.
              writeArchive(file, { ZipMember { "sub/Castle.001", good.data[0] } });
          },
          "The file \"Castle.adv\" cannot be opened: its member \"sub/Castle.001\" is not a "
          "plain file name.",
          "Die Datei \"Castle.adv\" kann nicht geöffnet werden: die enthaltene Datei "
          "\"sub/Castle.001\" ist kein einfacher Dateiname." },
        { "a number that does not convert",
          [&](const QString &file) {
              QStringList l = part2;
              l[room + 1] = "16OO";
              ProjectParts parts = good;
              parts.data[1] = partBytes(l);
              writeArchive(file, partMembers("Castle", parts));
          },
          QStringLiteral("The project file is damaged: part .002, line %1: \"16OO\" is not a "
                         "whole number.")
              .arg(room + 2),
          QStringLiteral("Die Projektdatei ist beschädigt: Teil .002, Zeile %1: \"16OO\" ist "
                         "keine ganze Zahl.")
              .arg(room + 2) },
        { "a missing part",
          [&](const QString &file) {
              QList<ZipMember> members = partMembers("Castle", good);
              members.removeAt(1);
              writeArchive(file, members);
          },
          "The project file is damaged: part .002: the part is missing.",
          "Die Projektdatei ist beschädigt: Teil .002: der Teil fehlt." },
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath("Castle.adv");
        // Removing the file first means no earlier case's file remains under that name.
        QFile::remove(file);
        c.make(file);
        for (const char *lang : { "EN", "DE" }) {
            SCOPED_TRACE(lang);
            // A fresh document for each language, so the first failed open does not shape the
            // second.
            auto doc = freshDocument();
            setUiLanguage(lang);
            RecordingMessages messages;
            ProjectFile commands(*doc, messages, dir.filePath("work"));
            EXPECT_FALSE(commands.open(file));
            const QString expected = QLatin1String(lang) == "DE" ? c.german : c.english;
            EXPECT_EQ(messages.lastText(), expected);
        }
    }
    // English is set again for the tests that follow.
    setUiLanguage("EN");
}
