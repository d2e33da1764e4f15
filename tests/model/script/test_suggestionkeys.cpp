/*
 * Tests SuggestionKeys, which decides for each key press whether the editor swallows it and for
 * each release what the suggestion list does. A release refreshes the list, does nothing, picks
 * the first entry or picks a numbered one. Each case feeds a fresh SuggestionKeys a sequence of
 * presses, releases, auto-repeat pairs and focus losses. This tests the state carried from a press
 * to its release in many key orders.
 */
#include "model/script/suggestionkeys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace bramblet;

namespace bramblet {
inline void PrintTo(const HelpKeyRelease &r, std::ostream *os)
{
    // Lets gtest print a HelpKeyRelease in failure messages. The names are indexed by kind, so
    // they must stay in the order of that enum's values.
    static const char *const kinds[] = { "Refresh", "Nothing", "PickFirst", "PickNumber" };
    *os << kinds[r.kind] << ' ' << r.number;
}
} // namespace bramblet

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// One key event and what it must give.
struct Step
{
    // Which call the step makes; the other fields default so that short brace lists in the helpers
    // below leave them unset.
    enum Type { Press, Release, Repeat, LoseFocus } type;
    int key = 0;
    Qt::KeyboardModifiers modifiers = None;
    bool taken = false; // Press, Repeat: the press never reaches the text
    HelpKeyRelease release = {}; // Release, Repeat: what the release does
};

Step press(int key, Qt::KeyboardModifiers m, bool taken)
{
    return { Step::Press, key, m, taken };
}
Step release(int key, Qt::KeyboardModifiers m, HelpKeyRelease r)
{
    return { Step::Release, key, m, false, r };
}
// The release and press X11 sends while a key is held down.
Step repeat(int key, Qt::KeyboardModifiers m, bool taken)
{
    return { Step::Repeat, key, m, taken, {} };
}
Step loseFocus()
{
    return { Step::LoseFocus };
}

HelpKeyRelease pick(int number)
{
    return { HelpKeyRelease::PickNumber, number };
}
const HelpKeyRelease kRefresh { HelpKeyRelease::Refresh };
const HelpKeyRelease kNothing { HelpKeyRelease::Nothing };

} // namespace

// Ctrl with 1 to 8 is taken on the press, and its release picks that number even if Ctrl goes up
// first. 9 and 0, a digit pressed before Ctrl and any Alt combination only refresh. Releasing
// Control itself does nothing. Tab is taken and picks the first entry, but Shift+Tab is not taken.
TEST(SuggestionKeysTest, ThePressDecidesWhatTheDigitsReleasePicks)
{
    const struct
    {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        { "digit up before ctrl",
          { press(Qt::Key_Control, Ctrl, false), press(Qt::Key_3, Ctrl, true),
            release(Qt::Key_3, Ctrl, pick(3)), release(Qt::Key_Control, None, kNothing) } },
        { "ctrl up before the digit",
          { press(Qt::Key_Control, Ctrl, false), press(Qt::Key_7, Ctrl, true),
            release(Qt::Key_Control, None, kNothing), release(Qt::Key_7, None, pick(7)) } },
        { "the last digit picks, 9 and 0 type",
          { press(Qt::Key_8, Ctrl, true), release(Qt::Key_8, None, pick(8)),
            press(Qt::Key_9, Ctrl, false), release(Qt::Key_9, Ctrl, kRefresh),
            press(Qt::Key_0, Ctrl, false), release(Qt::Key_0, Ctrl, kRefresh) } },
        { "digit down before ctrl types",
          { press(Qt::Key_2, None, false), press(Qt::Key_Control, Ctrl, false),
            release(Qt::Key_2, Ctrl, kRefresh), release(Qt::Key_Control, None, kNothing) } },
        { "with Alt it is no pick",
          { press(Qt::Key_1, Ctrl | Qt::AltModifier, false),
            release(Qt::Key_1, Ctrl | Qt::AltModifier, kRefresh) } },
        { "a held digit picks once, on its last release",
          { press(Qt::Key_6, Ctrl, true), repeat(Qt::Key_6, Ctrl, true),
            repeat(Qt::Key_6, Ctrl, true), release(Qt::Key_6, None, pick(6)),
            release(Qt::Key_6, None, kRefresh) } },
        { "a release whose press went elsewhere goes by Ctrl",
          { release(Qt::Key_4, Ctrl, pick(4)), release(Qt::Key_5, None, kRefresh) } },
        { "two digits held together",
          { press(Qt::Key_1, Ctrl, true), press(Qt::Key_2, Ctrl, true),
            release(Qt::Key_Control, None, kNothing), release(Qt::Key_2, None, pick(2)),
            release(Qt::Key_1, None, pick(1)) } },
        { "focus lost while the digit is down",
          { press(Qt::Key_1, Ctrl, true), loseFocus(), release(Qt::Key_1, None, kRefresh) } },
        { "tab",
          { press(Qt::Key_Tab, None, true),
            release(Qt::Key_Tab, None, { HelpKeyRelease::PickFirst }),
            press(Qt::Key_Tab, Qt::ShiftModifier, false) } },
        { "an ordinary key refreshes",
          { press(Qt::Key_A, None, false), release(Qt::Key_A, None, kRefresh),
            press(Qt::Key_Semicolon, Ctrl, false), release(Qt::Key_Semicolon, Ctrl, kRefresh) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case, so no press from an earlier case can decide a release here.
        SuggestionKeys keys;
        int n = 0;
        for (const Step &s : c.steps) {
            SCOPED_TRACE(n++);
            switch (s.type) {
            case Step::Press:
                EXPECT_EQ(keys.press(s.key, s.modifiers), s.taken);
                break;
            case Step::Release:
                // false marks a real key release, unlike the auto-repeat pair below.
                EXPECT_EQ(keys.release(s.key, s.modifiers, false), s.release);
                break;
            case Step::Repeat:
                // The release half of an auto-repeat must do nothing and the press half must again
                // be taken. Only the final real release picks, and a second release of the same
                // key then just refreshes.
                EXPECT_EQ(keys.release(s.key, s.modifiers, true), kNothing);
                EXPECT_EQ(keys.press(s.key, s.modifiers), s.taken);
                break;
            case Step::LoseFocus:
                // reset stands for losing focus: it forgets the held digit, so its later release
                // only refreshes.
                keys.reset();
                break;
            }
        }
    }
}
