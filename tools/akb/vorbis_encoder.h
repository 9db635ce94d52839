// Ogg Vorbis encoding of test tones and data payloads (libvorbisenc). Kept in its own
// library and program: the reference encoder's library exports the same symbol names as
// the integer decoder the game uses, so the two never share a process.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace akbtool {

// Encodes interleaved 16-bit PCM at the given quality (-0.1 .. 1.0). Empty on failure.
std::vector<u8> EncodeVorbis(const std::vector<s16>& samples, u8 channels, u32 sampleRate, float quality = 0.6f);

}  // namespace akbtool
