// A transfer is the decoder a voice pulls its buffers from: each Fill hands out the next
// stretch of interleaved signed 16-bit PCM of one material, looping between its loop points,
// until the data run out.
#pragma once

#include "platform/base/types.h"
#include "sound/file/kova_object.h"

namespace KOVA {

struct TransferBuffer {
    const void* data = nullptr;
    u32 bytes = 0;
};

enum TransferType : u32 {
    TRANSFER_PCM = 1,
    TRANSFER_MSADPCM = 2,
    TRANSFER_OGG_VORBIS = 3,
};

// Results of Transfer::Initialize and Transfer::Fill.
enum TransferResult : u32 {
    TRANSFER_OK = 0,
    TRANSFER_END = 1,        // Fill: end of data (the end flag is set)
    TRANSFER_ERROR = 2,      // decoder error, or a stream that cannot be opened
    TRANSFER_SEEK_OVER = 3,  // Initialize: start at or beyond the end of a non-looping sound
};

class Transfer : public Object {
public:
    bool IsEnd() const { return m_end != 0; }
    virtual u32 GetType() const = 0;
    // Positions at the start offset of the play (milliseconds).
    virtual u32 Initialize(u32 startMs) = 0;
    // Hands out the next stretch (out untouched when nothing is handed out).
    virtual u32 Fill(TransferBuffer* out) = 0;

protected:
    u8 m_end = 0;
};

// The start frame of a play at `startMs`, by the rule shared by every transfer: rate ×
// startMs / 1000 (signed 64-bit, truncating); a looping material maps a start at or beyond
// the loop end to (start mod loop end) + loop start. False when a non-looping material starts
// at or beyond its sample count.
bool TransferStartFrame(u32 rate, u32 startMs, bool looping, u32 loopStart, u32 loopEnd, u32 sampleCount,
                        s64* outFrame);

}  // namespace KOVA
