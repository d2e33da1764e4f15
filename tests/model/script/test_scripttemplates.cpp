/*
 * Tests the insert-menu templates and the preset file support. It covers the template catalogue
 * from templateMenus and how insertTemplate, insertBlock and insertLinesAbove splice text into a
 * list of lines and place the caret. It also checks the room, character, item, object and
 * text-scene skeletons, the skeleton names looked up from a key, and how preset files are parsed,
 * created and read back from a work folder. Cases name templates by their menu caption, and a
 * local helper looks each one up in the catalogue.
 */
#include "model/data/project.h"
#include "model/script/presets.h"
#include "model/script/scripttemplates.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

// Walks every menu in order and returns the first template whose caption matches exactly. An
// unknown caption records a non-fatal failure and returns a static empty template with caret
// offset 0, so the caller gets a valid reference and the test keeps running.
const CommandTemplate &templateCaptioned(const char *caption)
{
    for (const TemplateMenu &m : templateMenus()) {
        for (const CommandTemplate &t : m.items) {
            if (qstrcmp(t.caption, caption) == 0)
                return t;
        }
    }
    ADD_FAILURE() << "no template " << caption;
    static const CommandTemplate none { "", "", 0 };
    return none;
}

} // namespace

TEST(InsertMenuTest, TheMenusHoldEveryTemplateOnce)
{
    int items = 0;
    QStringList captions;
    for (const TemplateMenu &m : templateMenus()) {
        for (const CommandTemplate &t : m.items) {
            ++items;
            captions.append(QString::fromUtf8(t.caption));
            // The caret always lands inside or right behind the template.
            EXPECT_LE(t.caretOffset, int(qstrlen(t.text))) << t.caption;
        }
    }
    // Pins the catalogue at 13 menus holding 188 templates; 188 captions left after removing
    // duplicates means no caption occurs twice, which lookup by caption relies on.
    EXPECT_EQ(templateMenus().size(), 13u);
    EXPECT_EQ(items, 188);
    captions.removeDuplicates();
    EXPECT_EQ(captions.size(), 188);
}

TEST(InsertMenuTest, TemplateInsertionAndCaret)
{
    // Each case gives the lines before insertion, the caret as line and column, the lines expected
    // afterwards and where the caret must end up.
    const struct
    {
        const char *caption;
        QStringList lines;
        int line, column;
        QStringList expected;
        int caretLine, caretColumn;
    } cases[] = {
        // A blank line is replaced, indented to the caret.
        { "if_bool (bool ; true/false)", { "", "    " }, 1, 5, { "", "    if_bool ( ; )" }, 1, 14 },
        { "On (command)", { "" }, 0, 1, { "on ()" }, 0, 5 },
        { "stopmusic ()", { "x", "" }, 1, 1, { "x", "stopmusic ()" }, 1, 13 },
        // A line with text gets the template in a new line above it.
        { "walkto (character ; x ; y ; <view> ; <dontwait>)",
          { "  speech (a;b)" },
          0,
          3,
          { "  walkto ( ; ; )", "  speech (a;b)" },
          0,
          11 },
        { "transformobj (instance ; type ; values)",
          { "" },
          0,
          1,
          { "transformobj  ( ; ; )" },
          0,
          16 },
        { "starteffect (zoom ; x ; y ; % ; fade)",
          { "" },
          0,
          1,
          { "starteffect (zoom ; ; ; )" },
          0,
          21 },
    };
    // Text and caretOffset come from the catalogue itself, so these checks follow the real
    // templates: "On (command)" on an empty line at column 1 yields "on ()" with the caret at
    // column 5.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const CommandTemplate &t = templateCaptioned(c.caption);
        const ScriptInsertion r =
            insertTemplate(c.lines, c.line, c.column, QString::fromUtf8(t.text), t.caretOffset);
        EXPECT_EQ(r.lines, c.expected);
        EXPECT_EQ(r.caretLine, c.caretLine);
        EXPECT_EQ(r.caretColumn, c.caretColumn);
    }
}

TEST(InsertMenuTest, BlockAndSkeletons)
{
    const ScriptInsertion block = insertBlock({ "on (click)", "x" }, 1, 3);
    EXPECT_EQ(block.lines, (QStringList { "on (click)", "   {", "   ", "   }", "x" }));
    EXPECT_EQ(block.caretLine, 2);
    EXPECT_EQ(block.caretColumn, 4);

    const ScriptInsertion room = insertLinesAbove({ "last" }, 0, roomSkeleton());
    EXPECT_EQ(room.lines.size(), 21);
    EXPECT_EQ(room.lines.last(), "last");
    EXPECT_EQ(room.caretLine, 19);

    EXPECT_EQ(characterSkeleton(QString())[4], " follow (self ; )");
    EXPECT_EQ(characterSkeleton("Bob")[9], " additem (Bob ; givelink)");
    EXPECT_EQ(itemSkeleton("Key")[7], " link (Key)");
    EXPECT_EQ(objectSkeleton().last(), " walkto ( ; ; ; )");

    // Worked size for three rows: "level ( )" and " {" make 2 lines, each row adds a row
    // statement, "{", an empty line and "}" for 4 lines (3 × 4 = 12), and the closing " }" makes
    // 15; row 3 therefore starts at index 2 + 8 = 10.
    const QStringList scene = textSceneSkeleton(3);
    EXPECT_EQ(scene.size(), 15);
    EXPECT_EQ(scene.mid(0, 6),
              (QStringList { "level ( )", " {", " row (1 ; ; true)", "  {", "  ", "  }" }));
    EXPECT_EQ(scene[10], " row (3 ; ; true)");
    EXPECT_EQ(scene.last(), " }");
}

TEST(InsertMenuTest, SkeletonNamesComeFromTheScriptShown)
{
    Project p;
    p.roomChars.fill(12, "Bobby");
    p.items.fill(3, "Key");
    // Character names come from a numeric key naming a filled roomChars slot (12 here, so 13 gives
    // nothing). Item names come from a key holding the item's exact name behind a leading "1". A
    // changed case, another first digit or an empty key give empty strings.
    const struct
    {
        const char *key, *character, *item;
    } cases[] = {
        { "7012", "Bobby", "" }, { "7013", "", "" }, { "1Key", "", "Key" },
        { "1key", "", "" },      { "0Key", "", "" }, { "", "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(skeletonCharacterName(p, c.key), QString::fromUtf8(c.character));
        EXPECT_EQ(skeletonItemName(p, c.key), QString::fromUtf8(c.item));
    }
}

TEST(PresetTest, ParsesHeadersInAnyCase)
{
    // Lines are split at CRLF and text before the first header is dropped. A header is matched
    // without regard to case, and the name is everything after the first blank. That is why
    // "PRESET  Two blanks" keeps one leading blank. The empty line after Greeting's body stays
    // part of that body.
    const QList<ScriptPreset> presets = parsePresets(
        "ignored before the first\r\nPreset Greeting\r\n speech (self ; Hello)\r\n\r\n"
        "PRESET  Two blanks\r\nPRESETX not a header\r\npreset\r\npreset \r\nlast body\r\n");
    ASSERT_EQ(presets.size(), 3);
    EXPECT_EQ(presets[0].name, "Greeting");
    EXPECT_EQ(presets[0].body, (QStringList { " speech (self ; Hello)", "" }));
    EXPECT_EQ(presets[1].name, " Two blanks");
    // "preset" without a blank is no header; "preset " with nothing
    // behind it makes an unnamed preset.
    EXPECT_EQ(presets[1].body, (QStringList { "PRESETX not a header", "preset" }));
    EXPECT_EQ(presets[2].name, "");
    EXPECT_EQ(presets[2].body, QStringList { "last body" });

    // The explanation a new file starts with holds no header.
    EXPECT_TRUE(parsePresets(presetFileTemplate().join("\n")).isEmpty());
}

TEST(PresetTest, TheFileIsCreatedOnceAndReadFromTheWorkFolder)
{
    // The work folder does not exist yet, so reading presets gives an empty list; ensurePresetFile
    // then creates the file and returns its absolute path.
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    EXPECT_TRUE(readPresets(work).isEmpty());

    const QString path = ensurePresetFile(work);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray created = f.readAll();
    f.close();
    EXPECT_TRUE(created.startsWith("// Bramblet Preset File\r\n"));
    EXPECT_EQ(created.count("\r\n"), 15);

    // An existing file is left as the author wrote it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is rewritten with LF line ends and a name given as UTF-8 bytes. ensurePresetFile
    // must return the same path without overwriting it. readPresets must accept LF lines and
    // decode the name as UTF-8.
    f.write("preset Caf\xc3\xa9\nwait (1)\n");
    f.close();
    EXPECT_EQ(ensurePresetFile(work), path);
    const QList<ScriptPreset> presets = readPresets(work);
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets[0].name, QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_EQ(presets[0].body, QStringList { "wait (1)" });
}
