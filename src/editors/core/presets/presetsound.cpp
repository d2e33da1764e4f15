/*
 * Turns a preset's six stored integers into a ready effect object for test playback. Each case
 * fills one parameter struct from the row and wraps it in a shared effect of that type.
 */
#include "presetsound.h"

namespace bramblet::presetsound {

namespace {
float thousandths(int v)
{
    // Stored integers are thousandths: 846 becomes 0.846 and 2362 becomes 2.362.
    return float(v) / 1000.0f;
}
} // namespace

std::shared_ptr<audio::Effect> makeEffect(int type, const Values &v)
{
    switch (type) {
    case Reverb: {
        audio::ReverbParams p;
        p.dryMix = thousandths(v[0]);
        p.wetMix = thousandths(v[1]);
        p.roomSize = thousandths(v[2]);
        p.damp = thousandths(v[3]);
        p.width = thousandths(v[4]);
        return std::make_shared<audio::Reverb>(p);
    }
    case Echo: {
        audio::EchoParams p;
        p.dryMix = thousandths(v[0]);
        p.wetMix = thousandths(v[1]);
        p.feedback = thousandths(v[2]);
        // A stored 298 gives a delay of 0.298 seconds, as in the Mountain example.
        p.delaySeconds = thousandths(v[3]);
        return std::make_shared<audio::Echo>(p);
    }
    case Chorus: {
        audio::ChorusParams p;
        p.dryMix = thousandths(v[0]);
        p.wetMix = thousandths(v[1]);
        p.feedback = 0.5f;
        p.minSweepMs = 1.0f;
        // Unlike the other values, maximum sweep and rate are taken whole: the Alien example's 49
        // and 107 give 49.0 and 107.0.
        p.maxSweepMs = float(v[4]);
        p.rateHz = float(v[5]);
        return std::make_shared<audio::Chorus>(p);
    }
    case Distortion: {
        audio::DistortionParams p;
        p.dryMix = thousandths(v[0]);
        p.wetMix = thousandths(v[1]);
        p.feedback = thousandths(v[2]);
        p.volume = thousandths(v[3]);
        p.drive = thousandths(v[4]);
        return std::make_shared<audio::Distortion>(p);
    }
    case Phaser: {
        audio::PhaserParams p;
        p.dryMix = thousandths(v[0]);
        p.wetMix = thousandths(v[1]);
        p.feedback = thousandths(v[2]);
        p.rateHz = thousandths(v[3]);
        p.rangeOctaves = thousandths(v[4]);
        return std::make_shared<audio::Phaser>(p);
    }
    default:
        return nullptr;
    }
}

} // namespace bramblet::presetsound
