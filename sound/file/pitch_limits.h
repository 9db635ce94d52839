// The frequency ratios (pitch) the library plays. A mixer source holds every ratio it is
// given inside this range, and the image check refuses random-pitch bounds outside it, so
// that no file or caller can make the mixer step through its data at an absurd rate. Eight
// times faster (three octaves up) and 1/1024 are far beyond any sound's sample-rate
// conversion times its pitch.
#pragma once

#include <cmath>

#include "platform/base/types.h"

namespace KOVA {

constexpr f32 kMinFrequencyRatio = 1.0f / 1024.0f;
constexpr f32 kMaxFrequencyRatio = 8.0f;

inline bool IsPlayableFrequencyRatio(f32 ratio)
{
    return std::isfinite(ratio) && ratio >= kMinFrequencyRatio && ratio <= kMaxFrequencyRatio;
}

}  // namespace KOVA
