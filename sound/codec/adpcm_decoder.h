// Microsoft ADPCM decoding of in-memory payloads, block by block, with loop points inside
// blocks and the payload scramble undone on the fly. One handle per playing voice.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

struct AdpcmDecoder {
    const u8* payload = nullptr;
    u32 payloadSize = 0;
    u32 position = 0;         // byte offset of the next block to decode
    s16* decodeBuffer = nullptr;  // one block of PCM
    u32 decodeBytes = 0;      // bytes of decodeBuffer
    u32 pendingBytes = 0;     // bytes of the decoded block not yet handed out
    u32 pendingOffset = 0;    // where they start in decodeBuffer
    u32 loopStart = 0;        // samples; 0 and 0 when not looping
    u32 loopEnd = 0;
    u16 blockSize = 0;
    u16 samplesPerBlock = 0;  // blockSize * 2 / channels - 12
    u16 skipCount = 0;        // frames to drop at the start of the next block
    u8 channels = 0;
    u8* descramble = nullptr; // one block, only for scrambled payloads
};

// Creates a handle, or null after a "[warn]" line. Decoding starts at the beginning of the
// block holding `startSample`. Refuses channel counts other than 1 and 2 and block sizes
// that hold no frames past the header or more than 65535 samples.
AdpcmDecoder* AdpcmDecoderCreate(const void* payload, u32 payloadSize, u8 channels, u16 blockSize,
                                 u32 loopStart, u32 loopEnd, u32 startSample, bool scrambled);

// Writes up to `bytes` bytes of interleaved 16-bit PCM (whole frames); returns the count.
// Less than asked only at the end of a non-looping payload.
u32 AdpcmDecoderRead(AdpcmDecoder* handle, void* destination, u32 bytes);

// Frees the handle with its buffers. Null is ignored.
void AdpcmDecoderRelease(AdpcmDecoder* handle);

// Decodes one block of `blockBytes` bytes into `out` (interleaved), at most `maxFrames`
// frames; returns the frames written. A block shorter than its header gives 0; a short block
// yields the frames its bytes hold. A predictor index above 6 decodes the block as silence.
u32 AdpcmDecodeBlock(const u8* block, u32 blockBytes, u8 channels, s16* out, u32 maxFrames);

}  // namespace KOVA
