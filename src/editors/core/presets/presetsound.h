#pragma once

#include "platform/audio/effects.h"

#include <array>
#include <memory>

namespace bramblet::presetsound {

// A preset's effect type as stored: 1..5.
enum EffectType { Reverb = 1, Echo = 2, Chorus = 3, Distortion = 4, Phaser = 5 };
inline constexpr int kValuesPerType = 6;
using Values = std::array<int, kValuesPerType>;

// The effect a preset plays with: the stored integers of its type's row,
// thousandths where the value is a level or a time. A chorus always plays
// with feedback 0.5 and a minimum sweep of 1 ms, whatever values 3 and 4
// hold; what a value does not set keeps the effect's own default. An
// unknown type gives no effect.
std::shared_ptr<audio::Effect> makeEffect(int type, const Values &values);

} // namespace bramblet::presetsound
