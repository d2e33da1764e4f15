/*
 * Tests the preview timer. SelectionPulse steps a highlight value and maps it to a colour, and
 * PreviewAnimation steps frames. PreviewTicker runs one tick over the previews, the pulse and the
 * sounds: it asks a PreviewTickSource which elements are chosen and what each frame line says, and
 * sends sounds to a PreviewSoundPlayer. FakePlayer logs each player call in order, so tests
 * compare the exact sequence of opens, plays, stops and releases. FakeSource holds plain fields
 * that each test sets before ticking.
 */
#include "editors/core/previewtick.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/printers.h"
#include <map>

using namespace bramblet;

namespace {

// Remembers what was asked of the audio layer, in order.
class FakePlayer : public PreviewSoundPlayer
{
public:
    // Streams are numbered from 1 in opening order. A path containing broken returns 0 and writes
    // nothing to the log, which the walk test uses for a file that cannot be opened.
    Stream open(const QString &path, bool loop) override
    {
        if (path.contains("broken"))
            return 0;
        const Stream s = ++m_next;
        log.push_back(QString("open %1 %2%3").arg(s).arg(path, loop ? " loop" : ""));
        // A stream opens stopped, and play must follow before isPlaying reports true.
        m_playing[s] = false;
        return s;
    }
    void play(Stream s) override
    {
        log.push_back(QString("play %1").arg(s));
        m_playing[s] = true;
    }
    void stop(Stream s) override
    {
        log.push_back(QString("stop %1").arg(s));
        m_playing[s] = false;
    }
    void release(Stream s) override
    {
        log.push_back(QString("release %1").arg(s));
        // After release the stream is unknown and reads as not playing.
        m_playing.erase(s);
    }
    bool isPlaying(Stream s) const override
    {
        auto it = m_playing.find(s);
        return it != m_playing.end() && it->second;
    }
    // Marks a stream as no longer playing without a log entry, unlike stop.
    void finish(Stream s) { m_playing[s] = false; }

    QStringList log;

private:
    std::map<Stream, bool> m_playing;
    Stream m_next = 0;
};

class FakeSource : public PreviewTickSource
{
public:
    bool itemChosen() const override { return item; }
    bool objectChosen() const override { return object; }
    bool characterChosen() const override { return character; }
    bool characterWindowVisible() const override { return characterVisible; }
    // A frame without a line reads as an empty QString.
    QString objectFrameLine(int frame) const override { return objectLines.value(frame); }
    QString characterFrameLine(int frame) const override { return characterLines.value(frame); }
    QString walkSound() const override { return walk; }
    bool usesLeftActions() const override { return useLeft; }
    int currentAction() const override { return action; }
    // The lookup matches keys exactly, so "Door" and "Step" finding their files shows that the
    // ticker passes sound names in lower case.
    QString soundFile(const QString &name) const override { return pool.value(name); }

    // Every element starts chosen and the character window visible, with action 1, and each test
    // switches off what it needs.
    bool item = true, object = true, character = true, characterVisible = true, useLeft = false;
    QMap<int, QString> objectLines, characterLines;
    QString walk;
    int action = 1;
    // The bad entry points at a path that FakePlayer refuses to open.
    QMap<QString, QString> pool { { "door", "/s/door.wav" },
                                  { "step", "/s/step.ogg" },
                                  { "bad", "/s/broken.wav" } };
};

TEST(SelectionPulse, RunsUpAndDownWithTwoZerosAndOnePeak)
{
    SelectionPulse pulse;
    std::vector<int> values;
    // 53 steps cover a full rise, a full fall and the first three steps of the next rise.
    for (int i = 0; i < 53; ++i) {
        pulse.step();
        values.push_back(pulse.value);
    }
    std::vector<int> expected;
    for (int v = 5; v <= 125; v += 5)
        expected.push_back(v);
    for (int v = 120; v >= 0; v -= 5)
        expected.push_back(v);
    expected.push_back(0);
    expected.push_back(5);
    expected.push_back(10);
    EXPECT_EQ(values, expected);
    // Among the first 51 values, 125 appears once, so the peak is not held, while 0 is held for
    // two steps.
    EXPECT_EQ(std::count(values.begin(), values.begin() + 51, 125), 1);

    struct Case
    {
        int value;
        unsigned colour;
    };
    // The three expected colours fit alpha 0xFF with red 0x78 plus the value and green and blue
    // 0x14 plus the value; for example, 60 gives 0xB4, 0x50 and 0x50.
    for (const Case &c :
         { Case { 0, 0xFF781414u }, Case { 125, 0xFFF59191u }, Case { 60, 0xFFB45050u } }) {
        pulse.value = c.value;
        EXPECT_EQ(pulse.colour(), c.colour) << c.value;
    }
}

TEST(PreviewAnimation, AFrameLastsItsTicksAndTheLoopStartsOver)
{
    struct Case
    {
        int ticksPerFrame;
        int lastFrame;
        std::vector<int> frames;
    };
    // With 3 ticks per frame, each frame holds for three ticks counting the tick it was first
    // shown on. Frame 1 is shown at the start and for two more ticks, then frame 2 for three
    // ticks, then frame 1 again. Values 0 and 1 both advance on every tick.
    const Case cases[] = {
        { 0, 3, { 2, 3, 1, 2, 3, 1 } }, // every tick
        { 1, 3, { 2, 3, 1, 2, 3, 1 } },
        { 3, 2, { 1, 1, 2, 2, 2, 1 } },
        { 2, 1, { 1, 1, 1, 1, 1, 1 } }, // a single frame stays
    };
    for (const Case &c : cases) {
        // The third and fifth values are ticks per frame and the last frame, and the fourth is the
        // frame shown, starting at 1.
        PreviewAnimation a { true, 0, c.ticksPerFrame, 1, c.lastFrame };
        std::vector<int> frames;
        for (int i = 0; i < 6; ++i) {
            a.step();
            frames.push_back(a.frame);
        }
        EXPECT_EQ(frames, c.frames) << "ticksPerFrame " << c.ticksPerFrame;
    }
    PreviewAnimation beyond { true, 0, 1, 9, 4 }; // a frame past the loop's end starts over
    // step returns true here as the frame goes back to 1.
    EXPECT_TRUE(beyond.step());
    EXPECT_EQ(beyond.frame, 1);
}

TEST(PreviewTicker, AdvancesOnlyPreviewsThatPlayForAChosenElement)
{
    FakePlayer player;
    FakeSource source;
    PreviewTicker ticker(player);
    // All four previews start playing on frame 1 of 5 with zero ticks per frame, so any preview
    // that is stepped moves to 2.
    for (PreviewAnimation *a : { &ticker.previews.mouse, &ticker.previews.item,
                                 &ticker.previews.object, &ticker.previews.character })
        *a = PreviewAnimation { true, 0, 0, 1, 5 };
    ticker.previews.mouse.playing = false;
    source.item = false;
    source.character = false;
    // Only object moves: mouse is not playing, and the item and character are not chosen, even
    // though the character window is visible. The pulse steps once, to 5.
    ticker.tick(source);
    EXPECT_EQ(ticker.previews.mouse.frame, 1);
    EXPECT_EQ(ticker.previews.item.frame, 1);
    EXPECT_EQ(ticker.previews.object.frame, 2);
    EXPECT_EQ(ticker.previews.character.frame, 1);
    EXPECT_EQ(ticker.pulse.value, 5);
}

TEST(PreviewTicker, FrameSoundsFillAThreeSlotRing)
{
    FakePlayer player;
    FakeSource source;
    // Hiding the character window keeps the character line of frame 2 from sounding.
    source.characterVisible = false;
    for (int f = 1; f <= 5; ++f)
        source.objectLines[f] = "PlaySound(Door;50)";
    source.objectLines[3] = "playsound(;50)"; // no name: nothing
    source.objectLines[4] = "playsound(Nowhere)"; // not in the pool: nothing
    source.characterLines[2] = "playsound(door)"; // character window hidden: nothing
    PreviewTicker ticker(player);
    ticker.previews.object = { true, 0, 0, 1, 5 };
    ticker.previews.character = { true, 0, 0, 1, 5 };
    // Sounds come on frames 2, 5, 1 and 2, since frame 3 names nothing and frame 4 names a sound
    // not in the pool. The fourth sound reuses the first sound's slot, so stream 1 is released
    // before stream 4 opens.
    for (int i = 0; i < 6; ++i)
        ticker.tick(source); // frames 2 3 4 5 1 2
    EXPECT_EQ(player.log,
              QStringList({ "open 1 /s/door.wav", "play 1", "open 2 /s/door.wav", "play 2",
                            "open 3 /s/door.wav", "play 3", "release 1", "open 4 /s/door.wav",
                            "play 4" }));
    // After the wrap the fourth stream sits in slot 1 and slot 2 is next, while the character ring
    // stays empty.
    EXPECT_EQ(ticker.objectSounds().nextSlot(), 2);
    EXPECT_EQ(ticker.objectSounds().slot(1), 4u);
    EXPECT_EQ(ticker.characterSounds().slot(1), 0u);
}

TEST(PreviewTicker, WalkLoopStartsOnceOnWalkActionsAndStopsWithThePreview)
{
    struct Case
    {
        int action;
        bool useLeft;
        bool starts;
    };
    // The loop starts on actions 5 and 12 alone, and on 34 only when left actions are used. Action
    // 1, and action 33 even with left actions, never start it.
    const Case cases[] = { { 5, false, true },   { 12, false, true }, { 34, true, true },
                           { 34, false, false }, { 1, false, false }, { 33, true, false } };
    for (const Case &c : cases) {
        FakePlayer player;
        FakeSource source;
        source.walk = "Step";
        source.action = c.action;
        source.useLeft = c.useLeft;
        PreviewTicker ticker(player);
        ticker.previews.character = { true, 0, 10, 1, 4 };
        // Two ticks at ten ticks per frame must open and play the looping stream only once.
        ticker.tick(source);
        ticker.tick(source);
        EXPECT_EQ(player.log,
                  c.starts ? QStringList({ "open 1 /s/step.ogg loop", "play 1" }) : QStringList())
            << "action " << c.action;
    }

    FakePlayer player;
    FakeSource source;
    source.walk = "step";
    source.action = 5;
    PreviewTicker ticker(player);
    ticker.previews.character = { true, 0, 10, 1, 4 };
    ticker.tick(source);
    source.action = 1; // another action keeps the loop
    ticker.tick(source);
    EXPECT_EQ(ticker.walkSoundStream(), 1u);
    // Stopping the character preview stops and then releases the loop, and walkSoundStream returns
    // to 0.
    ticker.previews.character.playing = false;
    ticker.tick(source);
    EXPECT_EQ(player.log,
              QStringList({ "open 1 /s/step.ogg loop", "play 1", "stop 1", "release 1" }));
    EXPECT_EQ(ticker.walkSoundStream(), 0u);

    FakeSource missing;
    missing.walk = "bad";
    missing.action = 5;
    FakePlayer quiet;
    PreviewTicker silent(quiet);
    silent.previews.character = { true, 0, 10, 1, 4 };
    // Opening the path fails with 0, so nothing is logged and no stream is kept.
    silent.tick(missing);
    EXPECT_EQ(silent.walkSoundStream(), 0u) << "a file that cannot be opened plays nothing";
}

TEST(FrameSoundName, TakesTheFirstFieldInTheBrackets)
{
    struct Case
    {
        const char *line;
        const char *name;
    };
    // Only a playsound command counts, matched without regard to case and after leading spaces.
    // Other commands, empty brackets, empty lines and a command without brackets all give an empty
    // name.
    const Case cases[] = { { "playsound(door;50)", "door" },
                           { "  PLAYSOUND(Door)", "Door" },
                           { "setnum(x;1)", "" },
                           { "playsound()", "" },
                           { "", "" },
                           { "playsound", "" } };
    for (const Case &c : cases)
        EXPECT_EQ(frameSoundName(c.line), QString(c.name)) << c.line;
}

} // namespace
