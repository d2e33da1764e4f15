/*
 * Drives applyTextEntry through a fixture that owns a document, a writable view of its project and
 * a RecordingMessages sink that keeps each shown message. Each test builds a TextEntryRequest by
 * mode, applies typed text and checks the returned close, changed, index and text fields, the
 * project lists and the message shown. The cases cover refused names (existing ones in any letter
 * case, forbidden characters), trimming, sorted insertion of bools with their suggestions, empty
 * input acting as escape, and running out of language and sound-preset slots.
 */
#include "model/data/project.h"
#include "model/document/projectdocument.h"
#include "model/edit/textentry.h"
#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include "support/writableproject.h"
#include <gtest/gtest.h>

using namespace bramblet;

namespace {

struct TextEntryTest : ::testing::Test
{
    ProjectDocument doc;
    // Declared after doc, so it binds to the fixture's own document; tests write through it to
    // seed state and read results from it.
    Project &p = writableProject(doc);
    RecordingMessages m;

    // boolIndex defaults to -1 because only RenameBool needs to name the bool being edited.
    TextEntryResult enter(TextEntryMode mode, const QString &text, int boolIndex = -1)
    {
        TextEntryRequest r;
        r.mode = mode;
        r.boolIndex = boolIndex;
        return applyTextEntry(doc, m, r, text);
    }
    // The refusal text is the trimmed name as typed, a space, then the AlreadyExists text,
    // captioned Information; the ASSERT ends the helper before last() is called on an empty list.
    void expectExistsMessage(const QString &name)
    {
        ASSERT_FALSE(m.shown.isEmpty());
        EXPECT_EQ(m.shown.last().text, name + " " + uiText(UiText::AlreadyExists));
        EXPECT_EQ(m.shown.last().caption, uiText(UiText::Information));
    }
};

} // namespace

TEST_F(TextEntryTest, NewBoolRefusals)
{
    // The first bool is accepted: the entry closes, reports a change and the name joins the
    // KwBools suggestions.
    auto r = enter(TextEntryMode::NewBool, "Flag");
    EXPECT_TRUE(r.close && r.changed);
    EXPECT_EQ(p.keywordLists[KwBools], QStringList { "Flag" });

    // Each duplicate differs from Flag only in letter case or surrounding spaces; message is the
    // name expected inside the refusal.
    const struct
    {
        const char *typed;
        bool refused;
        const char *message;
    } cases[] = {
        { "flag", true, "flag" },
        { " Flag", true, "Flag" }, // cleaned before the test
        { "Flag ", true, "Flag" },
    };
    for (const auto &c : cases) {
        m.shown.clear();
        r = enter(TextEntryMode::NewBool, c.typed);
        EXPECT_FALSE(r.close) << c.typed;
        expectExistsMessage(c.message);
    }
    EXPECT_EQ(p.commandSettings.bools.size(), 1);

    // Parentheses, braces, semicolons and quotes each bring exactly one error message with the
    // Letters text and the Confirmation caption, and no bool is added.
    for (const char *bad : { "a(b", "x}", "semi;colon", "q\"uote" }) {
        m.shown.clear();
        r = enter(TextEntryMode::NewBool, bad);
        EXPECT_FALSE(r.close) << bad;
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].text, uiText(UiText::Letters));
        EXPECT_EQ(m.shown[0].caption, uiText(UiText::Confirmation));
        EXPECT_EQ(m.shown[0].icon, Messages::Icon::Error);
    }
    EXPECT_EQ(p.commandSettings.bools.size(), 1);
}

TEST_F(TextEntryTest, NewBoolIsTrimmedAndSorted)
{
    enter(TextEntryMode::NewBool, "zeta");
    // door_open sorts before zeta, so the trimmed name lands at index 0; the result reports that
    // index and the stored text, and the new bool starts false.
    auto r = enter(TextEntryMode::NewBool, "  door_open ");
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.text, "door_open");
    EXPECT_EQ(p.commandSettings.bools[0], (BoolEntry { "door_open", false }));
    EXPECT_EQ(p.keywordLists[KwBools], (QStringList { "door_open", "zeta" }));
}

TEST_F(TextEntryTest, RenameBool)
{
    enter(TextEntryMode::NewBool, "alpha");
    enter(TextEntryMode::NewBool, "beta");
    p.commandSettings.bools[0].initial = true;

    // Its own name in other letter case: accepted, tick kept.
    auto r = enter(TextEntryMode::RenameBool, "ALPHA", 0);
    EXPECT_TRUE(r.close && r.changed);
    EXPECT_EQ(p.commandSettings.bools[0], (BoolEntry { "ALPHA", true }));

    // Another bool's name: refused.
    r = enter(TextEntryMode::RenameBool, "Beta", 0);
    EXPECT_FALSE(r.close);
    expectExistsMessage("Beta");

    // A new name moves it to its sorted place, the suggestions follow.
    r = enter(TextEntryMode::RenameBool, "zulu", 0);
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(p.commandSettings.bools[1], (BoolEntry { "zulu", true }));
    EXPECT_EQ(p.keywordLists[KwBools], (QStringList { "beta", "zulu" }));
}

TEST_F(TextEntryTest, EscapeEndsEveryModeWithoutAChangeButModified)
{
    // Each round marks the document saved first, so the check afterwards shows that an empty entry
    // leaves the document modified while reporting no change.
    for (TextEntryMode mode :
         { TextEntryMode::NewLanguage, TextEntryMode::RenameAction, TextEntryMode::NewSoundEffect,
           TextEntryMode::NewBool, TextEntryMode::RenameBool }) {
        doc.notify(ProjectChange::ProjectSaved);
        auto r = enter(mode, "");
        EXPECT_TRUE(r.close);
        EXPECT_FALSE(r.changed);
        EXPECT_TRUE(doc.isModified());
    }
    EXPECT_TRUE(m.shown.isEmpty());
    EXPECT_TRUE(p.commandSettings.bools.isEmpty());
    // languages[1] is the first slot after the origin language; it stays unnamed because
    // NewLanguage only got empty text.
    EXPECT_TRUE(p.languages[1].name.isEmpty());
}

TEST_F(TextEntryTest, NewLanguage)
{
    // The origin's speech list, marks included, is expected to be copied whole into the new
    // language.
    p.languages[0].speech = QStringList { "*NEU*Hello", "Bye" };
    // Trimmed to French and put in slot 1, the first one after the origin.
    auto r = enter(TextEntryMode::NewLanguage, " French ");
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(p.languages[1].name, "French");
    EXPECT_EQ(p.languages[1].speech, p.languages[0].speech);
    EXPECT_TRUE(p.keywordLists.contains(KwLanguages, "French"));

    r = enter(TextEntryMode::NewLanguage, "french");
    EXPECT_FALSE(r.close);
    expectExistsMessage("french");

    // Fills slots 2 through kLanguages, so the next language finds no free slot; that entry closes
    // with no change and no message.
    for (int k = 2; k <= kLanguages; ++k)
        enter(TextEntryMode::NewLanguage, QString("Lang%1").arg(k));
    m.shown.clear();
    r = enter(TextEntryMode::NewLanguage, "Eleventh");
    EXPECT_TRUE(r.close);
    EXPECT_FALSE(r.changed);
    EXPECT_TRUE(m.shown.isEmpty());
}

TEST_F(TextEntryTest, RenameExtraActionAgainstAllTwenty)
{
    // Character slot 4 is filled, extranames is indexed from 1, and the request renames action 3.
    CharacterDefinition *c = p.characters.fill(4, "Bob");
    for (int a = 1; a <= kExtraActions; ++a)
        c->extranames[a] = QString("Extra %1").arg(a);
    TextEntryRequest req;
    req.mode = TextEntryMode::RenameAction;
    req.character = 4;
    req.extraAction = 3;

    // A name of actions 11..20 is as taken as one of 1..10.
    for (const char *taken : { "extra 15", "EXTRA 20", "Extra 1" }) {
        m.shown.clear();
        auto r = applyTextEntry(doc, m, req, taken);
        EXPECT_FALSE(r.close) << taken;
        expectExistsMessage(taken);
    }
    // Action 3's own name in other letter case closes with no change and keeps the stored case,
    // unlike RenameBool, which stores the new case.
    auto r = applyTextEntry(doc, m, req, "extra 3");
    EXPECT_TRUE(r.close);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(c->extranames[3], "Extra 3");

    r = applyTextEntry(doc, m, req, " Jump ");
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(c->extranames[3], "Jump");

    req.character = 5; // no such character
    // An empty character slot makes the entry close quietly with no change.
    r = applyTextEntry(doc, m, req, "Duck");
    EXPECT_TRUE(r.close);
    EXPECT_FALSE(r.changed);
}

TEST_F(TextEntryTest, NewSoundEffectPreset)
{
    // Slot 3 gets a stray value so the test can later show that a new preset there has its values
    // reset.
    p.dspeffects[1].name = "Cave";
    p.dspeffects[3].values[2][2] = 77;
    auto r = enter(TextEntryMode::NewSoundEffect, "cave");
    EXPECT_FALSE(r.close);
    expectExistsMessage("cave");

    // With slots 1 and 2 named, the first free slot is 3, so its stray 77 must be replaced by the
    // new preset's values.
    p.dspeffects[2].name = "Hall";
    r = enter(TextEntryMode::NewSoundEffect, "Echo Room");
    EXPECT_EQ(r.index, 3);
    const SoundPreset &d = p.dspeffects[3];
    EXPECT_EQ(d.name, "Echo Room");
    EXPECT_EQ(d.type, 1);
    // Every value not set below is expected to be zero.
    Array1<Array1<int, 6>, 6> expected {};
    expected[1][1] = 500;
    expected[1][2] = 500;
    expected[3][3] = 500;
    expected[3][4] = 1;
    EXPECT_EQ(d.values, expected);
    EXPECT_TRUE(p.keywordLists.contains(KwSoundEffects, "Echo Room"));

    // Once every slot up to kDspEffects is named, another preset has no slot and closes with no
    // change.
    for (int s = 4; s <= kDspEffects; ++s)
        p.dspeffects[s].name = QString("P%1").arg(s);
    r = enter(TextEntryMode::NewSoundEffect, "One too many");
    EXPECT_TRUE(r.close);
    EXPECT_FALSE(r.changed);
}
