// The four part files: exact bytes of a fresh project, the round trip of a
// project that uses every block, the version index and every version gate.

#include "projectfile/fixtures.h"

#include "model/data/keywordlists.h"
#include "base/text.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace bramblet;

namespace {

const QString kHeader1 = "3.7 Bramblet Project File. DO NOT MODIFY!!";
const QString kHeader23 = "3.6 Bramblet Project File. DO NOT MODIFY!!";

} // namespace

TEST(ProjectParts, FreshProjectIsWrittenExactly)
{
    // writeProjectParts returns all four parts at once; badPart stays 0 when every character could
    // be stored, as the last check here expects.
    const ProjectParts parts = writeProjectParts(*freshProject());

    // Part 1 of a fresh project, line by line; unlabelled lines sit at fixed places after a
    // labelled one, and the reader knows them only by position.
    QStringList p1 = { kHeader1,
                       "",
                       "",
                       "Resolution X : 640",
                       "GameFont : ",
                       "GameFont2 : ",
                       "GameFont3 : ",
                       "GameFont4 : ",
                       "GameFont5 : ",
                       "GameFont6 : ",
                       "Gameicon : ",
                       ";",
                       "0",
                       "",
                       "Startskript : ",
                       "",
                       "",
                       "Screenchange : 0",
                       "Checks : 001100001000",
                       "0",
                       "0",
                       "",
                       "Taskheight : 0",
                       "Taskroom : ",
                       "Taskpopup : 0",
                       "Setup : 01;hide;0",
                       "0",
                       "0",
                       "0",
                       "0",
                       "Targacolor : 0",
                       "Bordercolor : 8421376",
                       "Backgroundcolor : 32768",
                       "Textcolor : 65280",
                       "Offtextcolor : 16777215;16777215",
                       "1",
                       "1",
                       "0",
                       "8421504",
                       "12632256",
                       "15793151",
                       "0",
                       "-1",
                       "0",
                       "-1",
                       "",
                       "0",
                       "65",
                       "90" };
    // Twenty-five effect blocks follow, one per dspeffects slot: a "dsp;n;name;…" line with no
    // name in a fresh project, then six rows of six values.
    for (int n = 1; n <= 25; ++n) {
        p1 << QStringLiteral("dsp;%1;;1").arg(n);
        for (int r = 0; r < 6; ++r)
            p1 << "0;0;0;0;0;0";
    }
    // The pool sections come last; each tree line carries a two-character prefix before its
    // caption, so "11IMAGES" is read back as the root "IMAGES".
    p1 << "Linktext : with"
       << "Givelink : to"
       << "Walktext : Walk to"
       << "Booleans :"
       << "Commands :"
       << "Mediapool :"
       << "11IMAGES"
       << "11MUSIC"
       << "11SOUNDS"
       << "11VIDEO"
       << "Gamepool :"
       << "111) CHARACTER"
       << "112) SCRIPTS"
       << "113) ITEMS"
       << "114) OBJECTS"
       << "115) ROOMS"
       << "Images :"
       << "Sounds :"
       << "Music :"
       << "Movie :";

    // Part 2 of a fresh project holds only the ten mouse cursors: 25 empty frame names each, then
    // six numbers, the first being 2 for the tenth cursor and 1 for the others; the last two are
    // the item point, 16,16 here.
    QStringList p2 = { kHeader23, "" };
    for (int s = 1; s <= 10; ++s) {
        for (int f = 0; f < 25; ++f)
            p2 << "";
        p2 << (s == 10 ? "2" : "1") << "20"
           << "1"
           << "1"
           << "16"
           << "16";
    }
    // Part 3 holds the scripts, so a fresh project writes only its header and a blank line; part 4
    // has no header at all.
    const QStringList p3 = { kHeader23, "" };
    const QStringList p4 = { "*/*origin;speech",    "*/*origin;voicespeech",
                             "*/*origin;offspeech", "*/*origin;voiceoffspeech",
                             "*/*origin;showinfo",  "*/*origin;textout",
                             "*/*origin;setstring", "*/*origin;row",
                             "*/*origin;kommandos" };

    // expectSameBytes gets the one-based part number for its message, while data is indexed from
    // zero.
    const QStringList expected[4] = { p1, p2, p3, p4 };
    for (int i = 0; i < 4; ++i)
        expectSameBytes(parts.data[size_t(i)], partBytes(expected[i]), i + 1);
    EXPECT_EQ(parts.badPart, 0);
}

TEST(ProjectParts, ProjectUsingEveryBlockReadsBackToTheSameBytes)
{
    // The icon file is created empty inside a temporary directory, which removes it when the test
    // ends.
    QTemporaryDir dir;
    const QString icon = dir.filePath("game.ico");
    QFile(icon).open(QIODevice::WriteOnly);
    const ProjectParts first = writeProjectParts(*richProject(icon));
    // Stops here if writing met a character it could not store, since comparing the round trip
    // would then mean nothing.
    ASSERT_EQ(first.badPart, 0);
    // Round trip: write, read the stored bytes into a new project, write that again and demand the
    // same bytes as the first write.
    const auto read = readParts(stored(first));
    const ProjectParts second = writeProjectParts(*read);
    for (int i = 0; i < 4; ++i)
        expectSameBytes(second.data[size_t(i)], first.data[size_t(i)], i + 1);

    // Text that needs Windows-1252 is stored in it, not as UTF-8.
    EXPECT_TRUE(first.data[1].contains("//Item Key \x80\r\n"));
    EXPECT_TRUE(first.data[2].contains("//Room Z\xfcrich\r\n"));
    // A ";" in a frame script line is stored escaped; a script line that
    // would pass for a header keeps a blank in front.
    EXPECT_TRUE(first.data[1].contains("key1;setbool(doorOpen\xaftrue)\r\n"));
    EXPECT_TRUE(first.data[2].contains("\r\n //Room Z\xfcrich is next door\r\n"));
    // Walkmap-cell and placed-object scripts follow their own header line in part 3, with the
    // first script line directly after it.
    EXPECT_TRUE(first.data[2].contains("\r\n//Walkmap #003012Hall\r\non(enter)\r\n"));
    EXPECT_TRUE(first.data[2].contains("\r\n//Object door1;Hall\r\non(click)\r\n"));

    // What the model holds after reading.
    const Project &p = *read;
    EXPECT_EQ(p.items.at(1).frame[1][1][2], "setbool(doorOpen;true)");
    EXPECT_EQ(p.items.at(1).animspeed[10], 99);
    EXPECT_EQ(p.characters.at(1).textcolor, TColor(qint32(-16777201)));
    EXPECT_EQ(p.rooms.at(1).itemwidth, 0.5);
    EXPECT_EQ(p.rooms.at(1).fxshape[1].dragCentre, (TPoint { 155, 151 }));
    EXPECT_EQ(p.rooms.at(1).placedObjects.at(2).instance, "lamp1"); // packed on reading
    // A cell at 150,96 lies outside a 96 x 48 grid, so this script can only be kept by a
    // double-size walkmap.
    EXPECT_TRUE(p.rooms.at(1).walkmap.hasScript(150, 96));
    EXPECT_FALSE(p.rooms.at(1).walkmap.blocked(5, 40));
    // The blank written in front of a header-like line stays part of the script text after
    // reading.
    EXPECT_EQ(*p.rooms.at(1).walkmap.script(192, 1),
              QStringList { " // a comment that looks like a header" });
    EXPECT_EQ(p.rooms.at(2).name, "Zürich");
    EXPECT_EQ(p.languages[1].name, "Deutsch");
    EXPECT_EQ(p.languages[2].name, "Français");
    EXPECT_EQ(p.languages[2].speech, (QStringList { "Français 1", "*NEU*Me.", "" }));
    EXPECT_EQ(p.commandSettings.bools[1].name, "x1");
    EXPECT_FALSE(p.commandSettings.bools[1].initial);
    EXPECT_EQ(p.resWidth, 800);
    EXPECT_FALSE(p.gameSettings.aspect169);
    // Reading fills the keyword lists from the names it meets, so placed objects, both kinds of
    // video and languages become known words.
    EXPECT_TRUE(p.keywordLists.contains(KwPlacedObjects, "lamp1"));
    EXPECT_TRUE(p.keywordLists.contains(KwFlashVideos, "flash"));
    EXPECT_TRUE(p.keywordLists.contains(KwVideos, "intro"));
    EXPECT_TRUE(p.keywordLists.contains(KwLanguages, "Français"));
}

TEST(ProjectParts, PartsHandedOverOneAtATimeReadAsAWhole)
{
    QTemporaryDir dir;
    const QString icon = dir.filePath("game.ico");
    QFile(icon).open(QIODevice::WriteOnly);
    auto project = richProject(icon);
    const ProjectParts first = writeProjectParts(*project);

    // Writing the parts one by one gives the same bytes.
    ProjectParts oneByOne;
    for (int part = 1; part <= 4; ++part)
        writeProjectPart(*project, part, oneByOne);
    for (int i = 0; i < 4; ++i)
        expectSameBytes(oneByOne.data[size_t(i)], first.data[size_t(i)], i + 1);

    // Each part is asked for once, in order, and nothing keeps it.
    QList<int> asked;
    auto read = freshProject();
    // The four flags say which parts exist; the callback gets a one-based part number and returns
    // that part's bytes.
    readProjectParts(*read, { true, true, true, true }, [&](int part) {
        asked << part;
        return first.data[size_t(part - 1)];
    });
    EXPECT_EQ(asked, (QList<int> { 1, 2, 3, 4 }));
    const ProjectParts again = writeProjectParts(*read);
    for (int i = 0; i < 4; ++i)
        expectSameBytes(again.data[size_t(i)], first.data[size_t(i)], i + 1);

    // Equal lines read from the file may share their text, but changing
    // one script never changes another.
    auto twins = freshProject();
    Room *room = twins->rooms.fill(1, "Hall");
    twins->objects.fill(1, "door");
    for (int slot : { 1, 2 }) {
        // fill puts a new entry in the given slot and returns it; source names the object
        // definition "door" filled above.
        PlacedObject *o = room->placedObjects.fill(slot, QStringLiteral("twin%1").arg(slot));
        o->source = "door";
        o->script = QStringList { "on(click)", "{", "  loadroom(Zürich)", "}" };
    }
    auto twinsRead = readParts(stored(writeProjectParts(*twins)));
    Room &readRoom = twinsRead->rooms.at(1);
    ASSERT_EQ(readRoom.placedObjects.count(), 2);
    QStringList &a = *readRoom.placedObjects.at(1).script;
    const QStringList &b = *readRoom.placedObjects.at(2).script;
    ASSERT_EQ(a, b);
    // Both edits go through the non-const list, so Qt's copy-on-write must detach it from any text
    // shared with the other object's script.
    a[2].append(u'!');
    a[0] = "on(mouse)";
    EXPECT_EQ(b, (QStringList { "on(click)", "{", "  loadroom(Zürich)", "}" }));

    // A missing part is found before any part is taken.
    asked.clear();
    auto incomplete = freshProject();
    try {
        readProjectParts(*incomplete, { true, false, true, true }, [&](int part) {
            asked << part;
            return first.data[size_t(part - 1)];
        });
        // Reached only when no ProjectFileError was thrown.
        ADD_FAILURE() << "a missing part 2 was not refused";
    } catch (const ProjectFileError &e) {
        EXPECT_EQ(e.part, 2);
    }
    EXPECT_TRUE(asked.isEmpty());
}

// Part 3 lines are 1 the header, 2 blank, 3 "//Cutscene intro", 4 the speech line, 5 the textout
// line; "ó" is in Windows-1252 but "ł" is not, so it is the first bad character and the whole line
// is reported.
TEST(ProjectParts, CharactersOutsideWindows1252AreFoundBeforeWriting)
{
    auto p = freshProject();
    p->cutscenes.fill(1, "intro")->script = QStringList { "speech(Hero;ok)", "textout(łódź)" };
    const ProjectParts parts = writeProjectParts(*p);
    EXPECT_EQ(parts.badPart, 3);
    EXPECT_EQ(parts.badLine, 5);
    EXPECT_EQ(parts.badChar, QChar(u'ł'));
    EXPECT_EQ(parts.badText, "textout(łódź)");
}

// "1.x" gives x, "2.x" gives 10 + x, "3.x" gives 20 + x up to 27 for "3.7"; "9.9" gives 4.5;
// anything else, including "1.0", "3.8" and "9.8", gives 0.
TEST(ProjectParts, VersionIndex)
{
    const struct
    {
        const char *header;
        double index;
    } cases[] = {
        { "1.1 Bramblet", 1 }, { "1.4", 4 },       { "9.9 test", 4.5 },
        { "1.5", 5 },          { "1.9", 9 },       { "2.0", 10 },
        { "2.9", 19 },         { "3.0", 20 },      { "3.6", 26 },
        { kPart1Header, 27 },  { "3.8 newer", 0 }, { "4.0", 0 },
        { "1.0", 0 },          { "", 0 },          { "3.", 0 },
        { "abc", 0 },          { "3,7", 0 },       { "9.8", 0 },
    };
    // The header text is streamed on failure to name the case.
    for (const auto &c : cases)
        EXPECT_EQ(versionIndex(QString::fromLatin1(c.header)), c.index) << c.header;
}

// ---- Version gates ------------------------------------------------------------

namespace {

// Inverse of versionIndex for the indexes the gates use: 4.5 gives "9.9", otherwise the whole part
// i gives "1.i" below 10, "2.(i-10)" below 20, else "3.(i-20)"; 14 gives "2.4" and 26 "3.6".
QString headerOf(double v)
{
    if (v == 4.5)
        return "9.9 Bramblet Project File. DO NOT MODIFY!!";
    const int i = int(v);
    const QString num = i < 10 ? QStringLiteral("1.%1").arg(i)
        : i < 20               ? QStringLiteral("2.%1").arg(i - 10)
                               : QStringLiteral("3.%1").arg(i - 20);
    return num + " Bramblet Project File. DO NOT MODIFY!!";
}

// Part 1 as a file of version index `v` holds it: a line of a later version
// is simply not there.
QStringList oldPart1(double v)
{
    QStringList l { headerOf(v), "" };
    // Appends the lines only when the file's index reaches the gate; the calls run in file order,
    // so an older file simply lacks each later line.
    auto from = [&](double gate, const QStringList &lines) {
        if (v >= gate)
            l << lines;
    };
    from(8, { "/games/build" });
    l << "Resolution X : 640";
    // One font line from index 6; whether its later fields (shadow 2, fading 300) are read depends
    // on gate 13, not on the line's presence.
    from(6, { "Arial;-1;0;12;1;3;2;1;300;1" });
    l << "GameFont : f1"
      << "GameFont2 : f2"
      << "GameFont3 : f3";
    from(5, { "GameFont4 : f4", "GameFont5 : f5", "GameFont6 : f6" });
    l << "Gameicon : ";
    from(7, { "load;-1" });
    from(10, { "-1", "scroll" });
    l << "Startskript : start";
    from(4, { "main", "anywhere" });
    l << "Screenchange : 3"
      << "Checks : 11111111";
    from(11, { "-5" });
    from(2, { "-1", "menuroom" });
    // The trailing "x" is expected to be dropped, giving a taskbar height of "60".
    l << "Taskheight : 60x"
      << "Taskroom : bar"
      << "Taskpopup : 2"
      << "Setup : 10;show;2";
    from(14, { "-1", "100", "200", "30" });
    l << "Targacolor : 0"
      << "Bordercolor : 1"
      << "Backgroundcolor : 2"
      << "Textcolor : 3"
      << "Offtextcolor : 4;5";
    // Index 4.5 lies between 4 and 5, so these lines exist in a "9.9" file and from "1.5" on; "3"
    // is the text-scene style stored one above its value and reads as 2.
    from(4.5, { "3", "4", "6", "7", "8" });
    from(15, { "9" });
    from(4.5, { "-1" });
    // Stored "0" reads as music not muted during speech; without the line it is muted.
    from(16, { "0" });
    from(17, { "-1", "0", "coins", "500", "70", "80" });
    // The effect blocks exist from index 24; the first is named Hall, and the rows end in 6, so
    // values[6][6] reads as 6.
    if (v >= 24) {
        for (int n = 1; n <= 25; ++n) {
            l << QStringLiteral("dsp;%1;%2;2").arg(n).arg(n == 1 ? "Hall" : "");
            for (int r = 0; r < 6; ++r)
                l << "1;2;3;4;5;6";
        }
    }
    // "x10" comes back as the boolean named "x1" whose initial value is false.
    l << "Linktext : mit"
      << "Givelink : an"
      << "Walktext : geh"
      << "Booleans :"
      << "flag-1"
      << "x10"
      << "Commands :"
      << "look"
      << "Look at"
      << "Mediapool :"
      << "11BILDER"
      << "\"04pic"
      << "11MUSIK"
      << "11SOUNDS";
    // Without this line the reader still ends with four media roots, the last captioned VIDEO.
    from(3, { "11VIDEO" });
    // Root captions here are "a" to "e", yet the every-version test expects the fifth root to read
    // "5) ROOMS"; the file lists Zoo before apple, yet apple is read as the first child.
    l << "Gamepool :"
      << "11a"
      << "11b"
      << "11c"
      << "11d"
      << "11e"
      << "\"05Zoo"
      << "\"05apple"
      << "Images :"
      << "pic"
      << "C:\\gfx\\pic.png"
      << "Sounds :"
      << "snd"
      << "/s/snd.wav"
      << "Music :"
      << "song"
      << "/m/song.ogg";
    // "stray" is a name with no path after it at the end of the part, which the gate-3 check
    // expects to be dropped.
    from(3, { "Movie :", "clip", "/v/clip.swf", "stray" });
    return l;
}

QStringList oldPart2(double v)
{
    // Always the 3.6 header: every gate in part 2 must follow the version read from part 1.
    QStringList l { kHeader23, "" };
    auto from = [&](double gate, const QStringList &lines) {
        if (v >= gate)
            l << lines;
    };
    for (int s = 1; s <= 10; ++s) {
        for (int f = 1; f <= 25; ++f)
            l << (s == 1 && f == 1 ? "arrow" : "");
        // "2" and "3" are the click point; the item point "5","6" exists only from index 26.
        l << (s == 10 ? "2" : "1") << "20"
          << "2"
          << "3";
        from(26, { "5", "6" });
    }
    l << "//Item Key";
    // From index 22 an item has ten frame slots, before that one, so slot 10 keeps its default
    // speed 20 and no frames.
    for (int s = 1; s <= (v >= 22 ? 10 : 1); ++s) {
        for (int f = 1; f <= 25; ++f)
            l << "pic;";
        l << "7";
    }
    // 40 and 80 come back as height 80 and pivot 20,40.
    l << "//Object Door"
      << "40"
      << "80"
      << "0";
    for (int s = 1; s <= 10; ++s) {
        for (int f = 1; f <= 30; ++f)
            l << ""
              << ""
              << "0;0;0;0;";
        l << "20";
    }
    l << "//Character Hero"
      << "255"
      << "5";
    from(8, { "-1", "-1" });
    from(12, { "-1" });
    from(21, { "-1" });
    from(8, { "steps" });
    // Twenty names split by semicolons, only the first given; with them an empty name reads as
    // "Extra n", without them the reader uses labels such as "Extra 18 (Walk Left)".
    from(20, { "Run;" + QString(";").repeated(19) });
    from(8, { "2" });
    from(9, { "150" });
    for (int a = 1; a <= 36; ++a) {
        l << "50"
          << "100"
          << "25"
          << "99";
        for (int f = 1; f <= 30; ++f)
            l << ""
              << ""
              << "0;0;0;0;";
        l << "20";
    }
    // A room character of Hero placed in Hall, read back with iswhere "Hall".
    l << "//Rcharacter hero1"
      << "Hero"
      << "Hall"
      << "10"
      << "20"
      << "2"
      << "-1"
      << "0";
    l << "//Room Hall"
      << "1000"
      << "480"
      << "35"
      << "47"
      << "5"
      << "10";
    // Zoom factor 7 from index 4.5; older files get 3.
    from(4.5, { "7" });
    l << "main"
      << "para";
    from(19, { "-1" });
    from(23, { "10;20;30" });
    // Three effect shapes from index 18; the second flag field is empty, so useroompos keeps
    // false, and older files get the default strength 125.
    for (int s = 1; s <= 3; ++s)
        from(18, { "-1;", "1", "r", "16", "-9", "-8", "99", "1;2;3;4;5;6;7;8;" });
    // "0,5" with a decimal comma is read as an item width of 0.5.
    l << "0"
      << "1;2;3;4;0,5;;";
    // Each "00" is one free cell: 192 x 96 of them from index 19, 96 x 48 before, leaving the rest
    // blocked.
    l << QString("00").repeated(v >= 19 ? 192 * 96 : 96 * 48);
    // The line six after this header, "4", is the view point; files below index 25 give a middle
    // of twice that, 8, and later files store 9.
    l << ";;Roomobject door1"
      << "Door"
      << "5"
      << "6"
      << "1"
      << "1"
      << "4";
    from(25, { "9" });
    l << "0";
    return l;
}

std::unique_ptr<Project> readOld(double v)
{
    // Part 3 holds only its header, so no scripts are read and each owner's script list must still
    // be made.
    StoredParts parts;
    parts[0] = partBytes(oldPart1(v));
    parts[1] = partBytes(oldPart2(v));
    parts[2] = partBytes({ kHeader23, "" });
    return readParts(parts);
}

double previousIndex(double gate)
{
    // The index just below a gate: 4.5 gives 4, 5 gives 4.5, others drop by one, e.g. 8 gives 7.
    return gate == 4.5 ? 4 : gate == 5 ? 4.5 : gate - 1;
}

// A version gate: the index at which its lines first appear, and a check told whether they were
// there.
struct Gate
{
    double index;
    std::function<void(const Project &, bool present)> check;
};

} // namespace

// Each gate is read once at its own index and once just below it, and its check compares the model
// with and without the gated lines.
TEST(ProjectParts, EveryVersionGate)
{
    const Gate gates[] = {
        { 2,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.customMenu, on);
              EXPECT_EQ(p.gameSettings.customMenuRoom, on ? "menuroom" : "");
          } },
        { 3,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.videoPool.count(), on ? 1 : 0);
              // A name without its path at the end of the part is dropped.
              EXPECT_FALSE(p.videoPool.findFirst("stray"));
              EXPECT_EQ(p.musicPool.key(1), "song");
              EXPECT_EQ(p.keywordLists.contains(KwMusic, "song"), on);
              EXPECT_EQ(p.keywordLists.contains(KwFlashVideos, "clip"), on);
              // Four media roots whether or not the VIDEO line was in the file.
              ASSERT_EQ(p.mediaTree.rootCount(), 4);
              EXPECT_EQ(p.mediaTree.root(0)->text, "IMAGES");
              EXPECT_EQ(p.mediaTree.root(3)->text, "VIDEO");
              EXPECT_EQ(p.mediaTree.root(0)->child(0)->text, "pic");
          } },
        { 4,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.mainScript, on ? "main" : "");
              EXPECT_EQ(p.gameSettings.anywhereRoom, on ? "anywhere" : "");
          } },
        { 4.5,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.textSceneStyle, on ? 2 : 0);
              EXPECT_EQ(p.gameSettings.textSceneSelectedColor, on ? 8u : 0xC0C0C0u);
              EXPECT_EQ(p.multipleChoiceFlag, on);
              EXPECT_EQ(p.rooms.at(1).zoomfactor, on ? 7 : 3);
          } },
        { 5,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameFontNames[6], on ? "f6" : "");
          } },
        { 6,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.fonts.count(), on ? 1 : 0);
          } },
        { 7,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.loadingImage, on ? "load" : "");
              // Never read from these files, so it stays empty at both indexes.
              EXPECT_EQ(p.gameSettings.settingsImage, "");
          } },
        { 8,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.createPath, on ? "/games/build" : "");
              const CharacterDefinition &c = p.characters.at(1);
              EXPECT_EQ(c.dontzoom, on);
              EXPECT_EQ(c.walksound, on ? "steps" : "");
              EXPECT_EQ(c.selfont, on ? 2 : 0);
              EXPECT_EQ(c.extranames[17], on ? "Extra 17 (Stand Left)" : "");
          } },
        { 9,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.characters.at(1).charzoom, on ? 150 : 100);
          } },
        { 10,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.useTextSceneImage, on);
              EXPECT_EQ(p.textSceneImage, on ? "scroll" : "");
          } },
        { 11,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.actionTextHeight, on ? "-5" : "0");
          } },
        { 12,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.characters.at(1).memres, on);
          } },
        { 13,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.fonts.at(1).shadow, on ? 2 : 0);
              EXPECT_EQ(p.fonts.at(1).fading, on ? 300 : 0);
              // The spacing field reads as 1 on both sides of the gate.
              EXPECT_EQ(p.fonts.at(1).spacing, 1);
          } },
        { 14,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.mousecursor.usewheel, on);
              EXPECT_EQ(p.gameSettings.menuFade, on ? 100 : 0);
              EXPECT_EQ(p.gameSettings.taskbarTransparency, on ? 30 : 0);
          } },
        { 15,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.textSceneTextColor, on ? 9u : 0xF0FBFFu);
          } },
        { 16,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.muteMusicDuringSpeech, !on);
          } },
        { 17,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.gameSettings.coinMenu, on);
              EXPECT_EQ(p.gameSettings.coinFade, on ? 500 : 0);
              // Without the coin lines the defaults 65 and 90 come in, the same values a fresh
              // project writes.
              EXPECT_EQ(p.gameSettings.coinMiddleTop, on ? 70 : 65);
              EXPECT_EQ(p.gameSettings.coinMiddleLeft, on ? 80 : 90);
          } },
        { 18,
          [](const Project &p, bool on) {
              const EffectShape &fx = p.rooms.at(1).fxshape[2];
              EXPECT_EQ(fx.active, on);
              EXPECT_FALSE(fx.useroompos); // an empty second flag leaves it
              EXPECT_EQ(fx.strength, on ? 99 : 125);
              EXPECT_EQ(fx.mirrorview, on ? (TPoint { -9, -8 }) : (TPoint { -10, -7 }));
              EXPECT_EQ(fx.corners[2], on ? (TPoint { 3, 4 }) : (TPoint { 310, 100 }));
              EXPECT_EQ(fx.dragCentre, on ? (TPoint { 4, 5 }) : (TPoint { 260, 150 }));
          } },
        { 19,
          [](const Project &p, bool on) {
              const Room &r = p.rooms.at(1);
              EXPECT_EQ(r.doubleWalkmap, on);
              // Older files hold the 96 x 48 grid; the rest stays blocked.
              EXPECT_FALSE(r.walkmap.blocked(96, 48));
              EXPECT_EQ(r.walkmap.blocked(150, 90), !on);
              EXPECT_TRUE(r.walkmap.blocked(1, 97));
          } },
        { 20,
          [](const Project &p, bool on) {
              const CharacterDefinition &c = p.characters.at(1);
              EXPECT_EQ(c.extranames[1], on ? "Run" : "Extra 1");
              EXPECT_EQ(c.extranames[18], on ? "Extra 18" : "Extra 18 (Walk Left)");
          } },
        { 21,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.characters.at(1).ghost, on);
          } },
        { 22,
          [](const Project &p, bool on) {
              const ItemDefinition &it = p.items.at(1);
              EXPECT_EQ(it.animspeed[1], 7);
              EXPECT_EQ(it.animspeed[10], on ? 7 : 20);
              EXPECT_EQ(it.frame[10][25][1], on ? "pic" : "");
          } },
        { 23,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.rooms.at(1).light,
                        on ? (RgbColor { 10, 20, 30 }) : (RgbColor { 255, 255, 255 }));
          } },
        { 24,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.dspeffects[1].name, on ? "Hall" : "");
              EXPECT_EQ(p.dspeffects[25].values[6][6], on ? 6 : 0);
              EXPECT_EQ(p.keywordLists.contains(KwSoundEffects, "Hall"), on);
          } },
        { 25,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.rooms.at(1).placedObjects.at(1).middleplus, on ? 9 : 8);
          } },
        { 26,
          [](const Project &p, bool on) {
              EXPECT_EQ(p.mousecursor.itempoint[3], on ? (TPoint { 5, 6 }) : (TPoint { 16, 16 }));
              EXPECT_EQ(p.mousecursor.clickpoint[3], (TPoint { 2, 3 }));
          } },
    };
    for (const Gate &g : gates) {
        for (const bool present : { true, false }) {
            const double v = present ? g.index : previousIndex(g.index);
            // The first three header characters, e.g. "2.4", name the version in any failure.
            SCOPED_TRACE(headerOf(v).left(3).toStdString());
            std::unique_ptr<Project> p;
            // A thrown ProjectFileError is turned into a failure with its text; FAIL returns at
            // once, so check never gets a null project.
            try {
                p = readOld(v);
            } catch (const ProjectFileError &e) {
                FAIL() << e.text().toStdString();
            }
            g.check(*p, present);
        }
    }
}

TEST(ProjectParts, LinesEveryVersionReadsTheSameWay)
{
    // The oldest readable index, the "9.9" index 4.5 and the newest, 27, must agree on every line
    // checked below.
    for (const double v : { 1.0, 4.5, 27.0 }) {
        const auto p = readOld(v);
        const GameSettings &g = p->gameSettings;
        EXPECT_EQ(p->resWidth, 640);
        EXPECT_EQ(p->walkCell, 20);
        // Stored 35 and 47 would snap down to 20 and 40 with cells of 20.
        EXPECT_EQ(p->rooms.at(1).position, (TPoint { 20, 40 })); // snapped to whole cells
        EXPECT_EQ(p->gameFontNames[3], "f3");
        EXPECT_EQ(g.startScript, "start");
        EXPECT_EQ(g.transition, 3);
        // "Checks" of only eight flags: the missing ones are off, so 4:3.
        EXPECT_TRUE(g.textToggle && g.secureGameFiles && g.taskbar);
        EXPECT_FALSE(g.aspect169);
        EXPECT_FALSE(g.autorun);
        EXPECT_EQ(g.taskbarHeight, "60");
        EXPECT_EQ(g.taskbarStyle, 2);
        EXPECT_TRUE(p->silentDelete);
        EXPECT_FALSE(p->infoTextOn);
        EXPECT_FALSE(g.taskbarHideWhenDown);
        EXPECT_EQ(p->rightClickMode, 2);
        EXPECT_EQ(g.menuBgColor, 2u);
        EXPECT_EQ(g.infoTextColor, 5u);
        EXPECT_EQ(p->commandSettings.walkWord, "geh");
        // Two entries come from the two Booleans lines, and the one at index 1 is checked.
        ASSERT_EQ(p->commandSettings.bools.size(), 2);
        EXPECT_EQ(p->commandSettings.bools[1], (BoolEntry { "x1", false }));
        EXPECT_EQ(p->commandSettings.verbs[1], (VerbRow { "look", "Look at" }));
        EXPECT_TRUE(p->keywordLists.contains(KwEvents, "look"));
        EXPECT_EQ(p->projectTree.root(4)->text, "5) ROOMS");
        // Nodes come in caption order, whatever order the file has.
        EXPECT_EQ(p->projectTree.root(4)->child(0)->text, "apple");
        EXPECT_EQ(p->imagePool.at(1).folder, "C:\\gfx\\pic.png");
        EXPECT_EQ(p->mousecursor.frame[1][1], "arrow");
        const ObjectDefinition &door = p->objects.at(1);
        EXPECT_EQ(door.height, 80);
        EXPECT_EQ(door.pivot, (TPoint { 20, 40 }));
        EXPECT_EQ(p->roomChars.at(1).iswhere, "Hall");
        EXPECT_EQ(p->rooms.at(1).itemwidth, 0.5);
        EXPECT_EQ(p->rooms.at(1).itemheight, 1.0);
        EXPECT_EQ(p->rooms.at(1).itemspacing, 10);
        // Every owner has a script list even without a block in part 3.
        EXPECT_TRUE(p->items.at(1).script && p->rooms.at(1).script);
        EXPECT_TRUE(p->rooms.at(1).placedObjects.at(1).script && p->roomChars.at(1).script);
    }
}

// A style of 4321 is written as "4322"; reading subtracts one without wrapping below int's
// minimum, and a middle of twice a view point stops at the ends: 1073741824 doubled is 2^31, kept
// at kMax, and -1073741825 doubled is below kMin, kept at kMin.
TEST(ProjectParts, NumbersAtTheEndsOfTheIntRangeStopThereInsteadOfWrapping)
{
    // Two settings are stored one above their value, and placed objects of
    // old files take twice their view point as its middle.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct
    {
        const char *stored;
        int textScene; // style and border
        int middle; // from a view point stored as `stored`
    } cases[] = {
        { "3", 2, 6 },
        { "-2147483648", kMin, kMin },
        { "2147483647", kMax - 1, kMax },
        { "1073741824", 1073741823, kMax },
        { "-1073741825", -1073741826, kMin },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        auto p = freshProject();
        p->gameSettings.textSceneStyle = 4321;
        p->gameSettings.textSceneBorder = 8764;
        const ProjectParts written = writeProjectParts(*p);
        QStringList part1 = partLines(written.data[0]);
        // Each written value must occur exactly once, so indexOf replaces the intended line.
        ASSERT_EQ(part1.count("4322"), 1);
        ASSERT_EQ(part1.count("8765"), 1);
        part1.replace(part1.indexOf("4322"), c.stored);
        part1.replace(part1.indexOf("8765"), c.stored);
        StoredParts parts = stored(written);
        parts[0] = partBytes(part1);
        const auto read = readParts(parts);
        EXPECT_EQ(read->gameSettings.textSceneStyle, c.textScene);
        EXPECT_EQ(read->gameSettings.textSceneBorder, c.textScene);

        // Index 24 is below gate 25, so the middle is derived from the view point.
        QStringList part2 = oldPart2(24);
        const qsizetype object = part2.indexOf(";;Roomobject door1");
        ASSERT_GT(object, 0);
        part2[object + 6] = c.stored; // the view point
        StoredParts old;
        old[0] = partBytes(oldPart1(24));
        old[1] = partBytes(part2);
        old[2] = partBytes({ kHeader23, "" });
        const auto oldProject = readParts(old);
        const PlacedObject &door = oldProject->rooms.at(1).placedObjects.at(1);
        EXPECT_EQ(door.viewpoint, std::atoi(c.stored));
        EXPECT_EQ(door.middleplus, c.middle);
    }
}

// The fonts window offers the sizes 6 to 40 only; a file holding another
// size keeps it through reading and writing, so the build can name it.
TEST(ProjectParts, FontSizesTheChooserCannotGiveAreKeptByteForByte)
{
    auto p = freshProject();
    p->fonts.fill(1, "Arial")->size = 12;
    GameFont *odd = p->fonts.fill(2, "Courier");
    odd->size = 13;
    odd->style = 2;
    const ProjectParts written = writeProjectParts(*p);
    const QStringList part1 = partLines(written.data[0]);
    // The Courier font line is found by its name; index 0 is the header, so a real match is above
    // 0.
    const qsizetype line = part1.indexOf(QRegularExpression("Courier;.*"));
    ASSERT_GT(line, 0);
    QStringList fields = part1[line].split(';');
    // Field 3 of a font line is its size, as written from 13.
    ASSERT_EQ(fields[3], "13");
    for (const char *size : { "5", "41", "2147483647", "-12" }) {
        SCOPED_TRACE(size);
        fields[3] = size;
        QStringList crafted = part1;
        crafted[line] = fields.join(';');
        StoredParts parts = stored(written);
        parts[0] = partBytes(crafted);
        const auto read = readParts(parts);
        EXPECT_EQ(read->fonts.at(2).size, std::atoi(size));
        EXPECT_EQ(read->fonts.at(2).style, 2);
        EXPECT_EQ(read->fonts.at(1).size, 12);
        // The crafted size must survive a second write unchanged in part 1.
        expectSameBytes(writeProjectParts(*read).data[0], *parts[0], 1);
    }
}

// Scripts stay open as long as the project: each is read into a list of
// exactly its size, also when a line of another editor's file begins like
// a header without being one.
TEST(ProjectParts, ScriptsKeepNoSpareRoom)
{
    auto p = freshProject();
    Room *room = p->rooms.fill(1, "Hall");
    room->script = QStringList { "on(enter)", "{", "  speech(Hero;hello)", "}" };
    room->walkmap.setScript(4, 5, { "on(walk)", "{", "}" });
    p->cutscenes.fill(1, "intro")->script = QStringList { "a", "b", "c" };
    ProjectParts parts = writeProjectParts(*p);
    QStringList lines = partLines(parts.data[2]);
    // Two lines after the cutscene header means right after "a", so "//note" must be read as
    // script text, not as a new block.
    lines.insert(lines.indexOf("//Cutscene intro") + 2, "//note");
    parts.data[2] = partBytes(lines);

    auto read = readParts(stored(parts));
    const QStringList &intro = *read->cutscenes.at(1).script;
    EXPECT_EQ(intro, (QStringList { "a", "//note", "b", "c" }));
    const QStringList &hall = *read->rooms.at(1).script;
    EXPECT_EQ(hall, *room->script);
    const QStringList &cell = *read->rooms.at(1).walkmap.script(4, 5);
    EXPECT_EQ(cell, (QStringList { "on(walk)", "{", "}" }));
    // Each list is read to exactly its size, with no spare capacity.
    for (const QStringList *s : { &intro, &hall, &cell })
        EXPECT_EQ(s->capacity(), s->size());
}
