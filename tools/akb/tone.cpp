/*
 * Computes each sample's sine straight from its frame index, so no phase error builds up; the
 * sample rate must not be zero and the amplitude must stay within the s16 range.
 */
#include <cmath>

#include "tools/akb/akb_writer.h"

namespace akbtool {

std::vector<s16> ToneSamples(u32 frames, u8 channels, u32 sampleRate, double frequency, double amplitude)
{
    std::vector<s16> s(static_cast<std::size_t>(frames) * channels);
    const double twoPi = 6.283185307179586;
    for (u32 i = 0; i < frames; ++i)
        for (u8 c = 0; c < channels; ++c) {
            const double f = c == 0 ? frequency : frequency * 1.5;
            s[static_cast<std::size_t>(i) * channels + c] =
                static_cast<s16>(std::lround(amplitude * std::sin(twoPi * f * i / sampleRate)));
        }
    return s;
}

}  // namespace akbtool
