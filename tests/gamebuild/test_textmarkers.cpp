#include "gamebuild/textmarkers.h"

#include "support/printers.h"

#include <gtest/gtest.h>

using namespace bramblet;

namespace {

LanguageTexts origin()
{
    LanguageTexts t;
    t.speech = { "Hi", "Again", "Hello", "Hello there", "Hello" };
    t.voicespeech = { "hello.wav", "bye.wav" };
    t.offspeech = { "Far away" };
    t.voiceoffspeech = { "far.ogg" };
    t.showinfo = { "A sign" };
    t.textout = { "Score" };
    t.setstring = { "Name" };
    t.row = { "No", "Yes" };
    return t;
}

QStringList marked(QStringList lines, MarkerSeparators sep = MarkerSeparators::Semicolon)
{
    const OriginIndex index(origin());
    insertTextMarkers(lines, QList<int>(lines.size(), 0), index, sep);
    return lines;
}

} // namespace

TEST(TextMarkers, MarkerHasFiveDigitsAtLeast)
{
    EXPECT_EQ(textMarker(42), "|#00042#|");
    EXPECT_EQ(textMarker(0), "|#00000#|");
    EXPECT_EQ(textMarker(123456), "|#123456#|");
}

// One statement per case: what a line becomes.
TEST(TextMarkers, StatementTable)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {
        { "speech(bob;Hello there;hello.wav)",
          "speech(bob;|#00003#|Hello there;|#00000#|hello.wav)" },
        // Not in the list: only the voice, at its own position.
        { "speech(bob;Unknown;hello.wav)", "speech(bob;Unknown;|#00000#|hello.wav)" },
        // Voices are looked up in lower case; "dontwait" in any case gets none.
        { "speech(bob;Hi;HELLO.WAV)", "speech(bob;|#00000#|Hi;|#00000#|HELLO.WAV)" },
        { "speech(bob;Hi;DontWait)", "speech(bob;|#00000#|Hi;DontWait)" },
        // A repeated text gets its first index.
        { "speech(bob;Hello)", "speech(bob;|#00002#|Hello)" },
        // Letter case of the text counts.
        { "speech(bob;hello)", "speech(bob;hello)" },
        { "offspeech(bob;x;Far away;far.ogg)",
          "offspeech(bob;x;|#00000#|Far away;|#00000#|far.ogg)" },
        { "speechvolume(50)", "speechvolume(50)" },
        { "showinfo(A sign)", "showinfo(|#00000#|A sign)" },
        { "textout(1;Score;10;10)", "textout(1;|#00000#|Score;10;10)" },
        { "setstring(s;Name)", "setstring(s;|#00000#|Name)" },
        { "row(3;Yes)", "row(3;|#00001#|Yes)" },
        { "  row(3;Yes)", "  row(3;|#00001#|Yes)" },
        { "row(10;Yes)", "row(10;Yes)" },
        { "throw(3;Yes)", "throw(3;Yes)" },
        { "arrow(3;Yes)", "arrow(3;Yes)" },
        // Empty or blank texts get none.
        { "speech(bob;;hello.wav)", "speech(bob;;|#00000#|hello.wav)" },
        { "speech(bob; ;bye.wav)", "speech(bob; ;|#00001#|bye.wav)" },
        // Two statements on one line: the second, pushed right by the first's
        // markers, still gets its own.
        { "speech(a;Hi;bye.wav) speech(b;Again)",
          "speech(a;|#00000#|Hi;|#00001#|bye.wav) speech(b;|#00001#|Again)" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(marked({ QString::fromLatin1(c.in) }), QStringList { QString::fromLatin1(c.out) })
            << c.in;
    }
}

// One text recorded with several voice files has a line per recording, each
// with its own translations: both markers name the line of the voice spoken.
TEST(TextMarkers, OneTextRecordedTwiceNamesTheLineOfItsVoice)
{
    LanguageTexts t;
    t.speech = { "Hello there", "Hello there", "Hello there" };
    t.voicespeech = { "hello1", "door", " " };
    t.offspeech = { "Far", "Far" };
    t.voiceoffspeech = { "a.ogg", "b.ogg" };
    const struct
    {
        const char *in, *out;
    } cases[] = {
        { "speech(bob;Hello there;hello1)", "speech(bob;|#00000#|Hello there;|#00000#|hello1)" },
        { "speech(bob;Hello there;DOOR)", "speech(bob;|#00001#|Hello there;|#00001#|DOOR)" },
        // Without a voice file its line is the one recorded without one.
        { "speech(bob;Hello there)", "speech(bob;|#00002#|Hello there)" },
        { "speech(bob;Hello there;dontwait)", "speech(bob;|#00002#|Hello there;dontwait)" },
        // A pair the lists do not hold falls back to the first equal text.
        { "speech(bob;Hello there;other)", "speech(bob;|#00000#|Hello there;other)" },
        { "offspeech(bob;x;Far;b.ogg)", "offspeech(bob;x;|#00001#|Far;|#00001#|b.ogg)" },
    };
    const OriginIndex index(t);
    for (const auto &c : cases) {
        QStringList lines = { QString::fromLatin1(c.in) };
        insertTextMarkers(lines, { 0 }, index, MarkerSeparators::Semicolon);
        EXPECT_EQ(lines, QStringList { QString::fromLatin1(c.out) }) << c.in;
    }
}

TEST(TextMarkers, ParametersOverThreeLinesGetMarkersWhereTheyBegin)
{
    EXPECT_EQ(marked({ "speech(bob;", "", "Hello there;", "hello.wav)", "textout(1;Score)" }),
              QStringList({ "speech(bob;", "", "|#00003#|Hello there;", "|#00000#|hello.wav)",
                            "textout(1;|#00000#|Score)" }));
}

TEST(TextMarkers, AnUnclosedStatementEndsAtTheLastLine)
{
    EXPECT_EQ(marked({ "speech(bob;Hi", "" }), QStringList({ "speech(bob;|#00000#|Hi", "" }));
}

// In the elements part ";" is stored escaped and is the only separator
// there: a plain ";" inside a text stays part of it.
TEST(TextMarkers, EscapedSeparatorsInTheElementsPart)
{
    const QString esc(QChar(0xAF));
    EXPECT_EQ(
        marked({ "speech(bob" + esc + "Hello there" + esc + "hello.wav)" },
               MarkerSeparators::Escaped),
        QStringList({ "speech(bob" + esc + "|#00003#|Hello there" + esc + "|#00000#|hello.wav)" }));
    EXPECT_EQ(marked({ "textout(1;Score;2)" }, MarkerSeparators::Escaped),
              QStringList({ "textout(1;Score;2)" }));
}

TEST(TextMarkers, LongMarkersShiftTheVoiceByTheirLength)
{
    LanguageTexts t;
    for (int i = 0; i < 100001; ++i)
        t.speech << QString();
    t.speech.last() = "Late";
    t.voicespeech = { "v.wav" };
    QStringList lines = { "speech(bob;Late;v.wav)" };
    insertTextMarkers(lines, { 0 }, OriginIndex(t), MarkerSeparators::Semicolon);
    EXPECT_EQ(lines, QStringList({ "speech(bob;|#100000#|Late;|#00000#|v.wav)" }));
}

TEST(TextMarkers, HeadersAndOtherFieldsAreNotScanned)
{
    const QStringList part3 = { "3.6 header speech(x;Hi)", "", "//Room speech(x;Hi)",
                                "speech(x;Hi)" };
    EXPECT_EQ(scriptPartScanStarts(part3), QList<int>({ -1, 0, -1, 0 }));

    const QString esc(QChar(0xAF));
    const QStringList part2 = { "//Object row(3;Yes)", "0;0;1;1;showinfo(A sign)", "1;2;3;4;",
                                "pic;speech(x" + esc + "Hi)" };
    EXPECT_EQ(elementsPartScanStarts(part2, { "showinfo(A sign)", "speech(x" + esc + "Hi)" }),
              QList<int>({ -1, 8, -1, 4 }));
}

TEST(TextMarkers, StripRemovesNewMarksOfTheTextListsOnly)
{
    LanguageTexts t;
    t.speech = { "*NEU*Hello", "Plain" };
    t.voicespeech = { "*NEU*a.wav" };
    t.row = { "*NEU*Yes" };
    stripNewMarks(t);
    EXPECT_EQ(t.speech, QStringList({ "Hello", "Plain" }));
    EXPECT_EQ(t.voicespeech, QStringList({ "*NEU*a.wav" }));
    EXPECT_EQ(t.row, QStringList({ "Yes" }));
}
