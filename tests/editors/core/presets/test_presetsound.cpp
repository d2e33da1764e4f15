/*
 * Checks that presetsound::makeEffect turns an effect id and six stored integers into an effect
 * whose parameters mostly equal those integers divided by 1000. Each case downcasts the result to
 * the expected class and compares its params; unknown ids give null.
 */
#include "editors/core/presets/presetsound.h"

#include <gtest/gtest.h>

using namespace bramblet;
using namespace bramblet::audio;

TEST(PresetSoundTest, StoredValuesBecomeTheEffectsParameters)
{
    // Values map in order to dry mix, wet mix, room size, damp and width, so 846 becomes 0.846.
    auto reverb = std::dynamic_pointer_cast<Reverb>(
        presetsound::makeEffect(presetsound::Reverb, { 846, 1026, 154, 842, 832, 77 }));
    ASSERT_TRUE(reverb);
    EXPECT_FLOAT_EQ(reverb->params().dryMix, 0.846f);
    EXPECT_FLOAT_EQ(reverb->params().wetMix, 1.026f);
    EXPECT_FLOAT_EQ(reverb->params().roomSize, 0.154f);
    EXPECT_FLOAT_EQ(reverb->params().damp, 0.842f);
    EXPECT_FLOAT_EQ(reverb->params().width, 0.832f);

    auto echo = std::dynamic_pointer_cast<Echo>(
        presetsound::makeEffect(presetsound::Echo, { 1147, -956, -353, 44, 9, 9 }));
    ASSERT_TRUE(echo);
    EXPECT_FLOAT_EQ(echo->params().dryMix, 1.147f);
    EXPECT_FLOAT_EQ(echo->params().wetMix, -0.956f);
    EXPECT_FLOAT_EQ(echo->params().feedback, -0.353f);
    EXPECT_FLOAT_EQ(echo->params().delaySeconds, 0.044f);

    // The drive is the fifth stored value, the volume the fourth.
    auto dist = std::dynamic_pointer_cast<Distortion>(
        presetsound::makeEffect(presetsound::Distortion, { 37, 368, -20, 338, 129, 0 }));
    ASSERT_TRUE(dist);
    EXPECT_FLOAT_EQ(dist->params().dryMix, 0.037f);
    EXPECT_FLOAT_EQ(dist->params().wetMix, 0.368f);
    EXPECT_FLOAT_EQ(dist->params().feedback, -0.02f);
    EXPECT_FLOAT_EQ(dist->params().volume, 0.338f);
    EXPECT_FLOAT_EQ(dist->params().drive, 0.129f);

    // Rate and range in thousandths; the base frequency keeps its default.
    auto phaser = std::dynamic_pointer_cast<Phaser>(
        presetsound::makeEffect(presetsound::Phaser, { 1294, 2000, 728, 5662, 919, 0 }));
    ASSERT_TRUE(phaser);
    EXPECT_FLOAT_EQ(phaser->params().rateHz, 5.662f);
    EXPECT_FLOAT_EQ(phaser->params().rangeOctaves, 0.919f);
    // Compares against a default-constructed PhaserParams, so this check follows any change to
    // that default.
    EXPECT_FLOAT_EQ(phaser->params().baseFrequency, PhaserParams {}.baseFrequency);

    // Ids 0 and 6 lie outside the known effects and give null.
    EXPECT_EQ(presetsound::makeEffect(0, {}), nullptr);
    EXPECT_EQ(presetsound::makeEffect(6, {}), nullptr);
}

TEST(PresetSoundTest, AChorusAlwaysPlaysWithHalfFeedbackAndAOneMillisecondMinimum)
{
    // The sets differ only in their third and fourth entries, which a chorus ignores: 500 and 1,
    // -1000 and 400, or zeros all give feedback 0.5 and a 1 ms minimum sweep.
    for (const presetsound::Values &v : { presetsound::Values { 228, 287, 500, 1, 49, 107 },
                                          presetsound::Values { 228, 287, -1000, 400, 49, 107 },
                                          presetsound::Values { 228, 287, 0, 0, 49, 107 } }) {
        auto chorus =
            std::dynamic_pointer_cast<Chorus>(presetsound::makeEffect(presetsound::Chorus, v));
        ASSERT_TRUE(chorus);
        EXPECT_FLOAT_EQ(chorus->params().dryMix, 0.228f);
        EXPECT_FLOAT_EQ(chorus->params().wetMix, 0.287f);
        EXPECT_FLOAT_EQ(chorus->params().feedback, 0.5f);
        EXPECT_FLOAT_EQ(chorus->params().minSweepMs, 1.0f);
        EXPECT_FLOAT_EQ(chorus->params().maxSweepMs, 49.0f); // as stored, not thousandths
        // Like the maximum sweep, the rate is taken as stored, so 107 gives 107 Hz rather than
        // 0.107.
        EXPECT_FLOAT_EQ(chorus->params().rateHz, 107.0f);
    }
}
