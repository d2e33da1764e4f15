/*
 * Tests the script editor's find and replace, the instant-update file handed to a built game, and
 * the editor settings kept in config.ini. Search and replace report through a RecordingMessages
 * object: its shown list records each message and its answers list supplies the replies to
 * prompts, so each test both reads what was shown and steers what was answered. The settings tests
 * write and read back in a temporary folder, covering missing, damaged and out-of-range values.
 */
#include "base/files.h"
#include "base/settingsfile.h"
#include "model/script/scripteditorsettings.h"
#include "model/script/scriptsearch.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bramblet;
using Answer = Messages::Answer;

TEST(ScriptSearchTest, SearchesWithOneWrap)
{
    setUiLanguage("EN");
    // In this text "wait" starts at 18, the second "SPEECH" at 27 and "Ann" at 35. Matching
    // ignores case.
    const QString text = "speech (Bob ; hi)\nwait (1)\nSPEECH (Ann ; ho)";
    const struct
    {
        const char *needle;
        // A downward search starts at selEnd and an upward one looks before selStart, so a
        // selected hit is stepped over.
        qsizetype selStart, selEnd;
        bool down;
        // This is the start offset of the expected hit.
        qsizetype hit;
    } cases[] = {
        { "speech", 0, 0, true, 0 },
        { "speech", 0, 6, true, 27 }, // from the end of the selected hit
        { "speech", 27, 33, true, 0 }, // wraps once to the start
        { "wait", 30, 30, true, 18 }, // only above the caret
        { "speech", 27, 33, false, 0 },
        { "speech", 0, 6, false, 27 }, // wraps once to the end
        { "ann", 0, 0, false, 35 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.needle);
        RecordingMessages m;
        const SearchHit hit = searchScript(text, c.needle, c.selStart, c.selEnd, c.down, m);
        EXPECT_EQ(hit.start, c.hit);
        // A hit's length is the needle's length, whatever case the text has there.
        EXPECT_EQ(hit.length, qstrlen(c.needle));
        // A hit shows no message, even when the search had to wrap.
        EXPECT_TRUE(m.shown.isEmpty());
    }

    RecordingMessages m;
    // A needle found nowhere, not even after the wrap, gives exactly one error message that quotes
    // it.
    EXPECT_FALSE(searchScript(text, "missing", 5, 5, true, m).found());
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.lastText(), "\"missing\" not found.");
    EXPECT_EQ(m.shown[0].icon, Messages::Icon::Error);

    RecordingMessages quiet;
    // An empty needle finds nothing and shows nothing.
    EXPECT_FALSE(searchScript(text, "", 0, 0, true, quiet).found());
    EXPECT_TRUE(quiet.shown.isEmpty());
}

TEST(ScriptSearchTest, ReplaceAllAsksAtEveryHit)
{
    const QString text = "door Door DOOR door";
    const struct
    {
        // Replies are handed out one per prompt, in order.
        QList<Answer> answers;
        const char *expected;
        // replaced counts the swaps made, and asked counts the prompts shown.
        int replaced, asked;
    } cases[] = {
        { { Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes }, "gate gate gate gate", 4, 4 },
        { { Answer::No, Answer::Yes, Answer::No, Answer::Yes }, "door gate DOOR gate", 2, 4 },
        { { Answer::Yes, Answer::Cancel }, "gate Door DOOR door", 1, 2 },
        { { Answer::No, Answer::YesToAll }, "door gate gate gate", 3, 2 },
        { { Answer::YesToAll }, "gate gate gate gate", 4, 1 },
    };
    // Yes replaces one hit and No skips it. Cancel stops and keeps the swaps made so far. YesToAll
    // replaces this hit and every later one without asking again, so the answers No then YesToAll
    // give 3 swaps after 2 prompts.
    for (const auto &c : cases) {
        RecordingMessages m;
        m.answers = c.answers;
        QString t = text;
        EXPECT_EQ(replaceInScript(t, "door", "gate", m), c.replaced);
        EXPECT_EQ(t, QString::fromUtf8(c.expected));
        EXPECT_EQ(m.shown.size(), c.asked);
        // Every prompt uses the ReplaceHere text, checked here on the last one shown.
        EXPECT_EQ(m.lastText(), uiText(UiText::ReplaceHere));
    }

    // A replacement holding the search text is not visited again.
    RecordingMessages m;
    m.answers = { Answer::YesToAll };
    QString t = "ab ab";
    // Matching resumes after each inserted "abab" rather than inside it, which gives 2 swaps
    // instead of an endless loop.
    EXPECT_EQ(replaceInScript(t, "ab", "abab", m), 2);
    EXPECT_EQ(t, "abab abab");

    RecordingMessages none;
    QString unchanged = "wait (1)";
    EXPECT_EQ(replaceInScript(unchanged, "door", "gate", none), 0);
    // With no hit, the text stays unchanged, 0 is returned and the not-found message appears, even
    // with no answers queued.
    EXPECT_EQ(none.lastText(), "\"door\" not found.");
}

TEST(InstantUpdateTest, WritesKeyAndLinesForABuiltGameOnly)
{
    // The key comes first, then each line, every one ending in CRLF, with one byte per character:
    // "ü" becomes 0xfc and "ß" 0xdf. An empty line still yields its own CRLF.
    EXPECT_EQ(instantUpdateBytes("0intro", { "speech (Bob ; Gr\u00fc\u00dfe)", "" }),
              QByteArray("0intro\r\nspeech (Bob ; Gr\xfc\xdf"
                         "e)\r\n\r\n"));

    QTemporaryDir dir;
    const QString game = dir.path();
    RecordingMessages m;
    // No built game in the folder: nothing is written, the author is told.
    EXPECT_FALSE(writeInstantUpdate(game, "0intro", { "wait (1)" }, m));
    EXPECT_FALSE(QFile::exists(QDir(game).filePath("updatescript.txt")));
    // The missing game is reported with one message.
    EXPECT_EQ(m.shown.size(), 1);

    // An empty data/game.dat is enough for the folder to count as a built game.
    ASSERT_TRUE(QDir(game).mkpath("data"));
    QFile dat(QDir(game).filePath("data/game.dat"));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    dat.close();
    // No script loaded: nothing to hand over.
    EXPECT_FALSE(writeInstantUpdate(game, "", { "wait (1)" }, m));
    EXPECT_FALSE(QFile::exists(QDir(game).filePath("updatescript.txt")));

    // The file holds exactly what instantUpdateBytes lays out for the same key and lines.
    EXPECT_TRUE(writeInstantUpdate(game, "0intro", { "wait (1)" }, m));
    QFile written(QDir(game).filePath("updatescript.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("0intro\r\nwait (1)\r\n"));
    // Nothing but the file itself is left behind.
    EXPECT_EQ(QDir(game).entryList(QDir::Files), QStringList { "updatescript.txt" });
    // Neither the empty key nor the successful write adds a message, so the count stays at the one
    // from the first call.
    EXPECT_EQ(m.shown.size(), 1);
}

TEST(ScriptEditorSettingsTest, HintPanelAndLookKeys)
{
    QTemporaryDir dir;
    const QString work = dir.path();
    const struct
    {
        const char *value; // nullptr: no key
        // Only "0" hides the panel. A missing key, "", "-1" and unreadable words all leave it
        // shown.
        bool visible;
    } cases[] = {
        { nullptr, true }, { "-1", true },  { "0", false }, { "1", true },
        { "aus", true },   { "yes", true }, { "", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        // Each case starts from a file that lacks the key.
        QFile::remove(QDir(work).filePath("config.ini"));
        if (c.value)
            writeIniValue("config.ini", work, "Hint Panel", c.value);
        EXPECT_EQ(readHintPanelVisible(work), c.visible);
    }

    QFile::remove(QDir(work).filePath("config.ini"));
    const ScriptEditorLook design;
    // Without a config.ini, the defaults of a default-built ScriptEditorLook are read.
    EXPECT_EQ(readScriptEditorLook(work).fontName, design.fontName);
    EXPECT_EQ(readScriptEditorLook(work).colours, design.colours);

    ScriptEditorLook look;
    look.fontName = "DejaVu Sans Mono";
    look.fontSize = 14;
    look.setColour(ScriptColour::Background, 0x102030);
    writeScriptEditorSettings(work, look, false);
    // Colours are stored as decimal numbers: 0x102030 is 16·65536 + 32·256 + 48 = 1056816.
    EXPECT_EQ(readIniValue("config.ini", work, "Skript Farbe_Background"), "1056816");
    // false is written as "0", the one value readHintPanelVisible takes as hidden.
    EXPECT_EQ(readIniValue("config.ini", work, "Hint Panel"), "0");
    const ScriptEditorLook back = readScriptEditorLook(work);
    EXPECT_EQ(back.fontName, look.fontName);
    EXPECT_EQ(back.fontSize, 14);
    EXPECT_EQ(back.colours, look.colours);
    EXPECT_FALSE(readHintPanelVisible(work));

    // A damaged colour, or a system marker above 24 bits ("no colour",
    // "default"), keeps the design value; the largest real colour is read.
    const struct
    {
        const char *value;
        quint32 colour;
    } colourCases[] = {
        { "grey", design.colour(ScriptColour::Comment) },
        { "536870911", design.colour(ScriptColour::Comment) },
        { "536870912", design.colour(ScriptColour::Comment) },
        { "16777216", design.colour(ScriptColour::Comment) },
        { "-1", design.colour(ScriptColour::Comment) },
        { "16777215", 0xffffff },
        { "0", 0 },
    };
    for (const auto &c : colourCases) {
        SCOPED_TRACE(c.value);
        // 16777216, one past 0xffffff, is already rejected, while 0xffffff and 0 are both kept.
        writeIniValue("config.ini", work, "Skript Farbe_Comment", c.value);
        EXPECT_EQ(readScriptEditorLook(work).colour(ScriptColour::Comment), c.colour);
    }
}
