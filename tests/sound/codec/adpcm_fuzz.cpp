// Any payload and parameters for the MS-ADPCM decoder: reads must stay inside the payload
// and every read call must return.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/codec/adpcm_decoder.h"
#include "sound/system/sound_log.h"

using namespace KOVA;

namespace {
void Quiet(const char*) {}
// Takes up to four bytes, low byte first, and advances the caller's pointer and count. When input
// runs out the missing high bytes stay zero: 34 12 gives 0x1234.
u32 Take32(const uint8_t*& d, size_t& n)
{
    u32 v = 0;
    for (int i = 0; i < 4 && n; ++i, --n) v |= static_cast<u32>(*d++) << (8 * i);
    return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetLogSink(&Quiet);
    const u32 params = Take32(data, size);
    const u32 loopStart = Take32(data, size) % 20000;
    const u32 loopEnd = Take32(data, size) % 20000;
    const u32 start = Take32(data, size) % 20000;
    // Three channels are kept in range on purpose, to reach the decoder's rejection path.
    const u8 channels = static_cast<u8>(1 + (params & 1) + ((params >> 1) & 1));  // 1-3
    const u16 blockSize = static_cast<u16>((params >> 8) & 0x3FF);
    const bool scrambled = (params >> 20) & 1;
    // Holds just the bytes left after the parameters, so a memory checker can notice reads past
    // the end.
    std::vector<u8> payload(data, data + size);
    AdpcmDecoder* d = AdpcmDecoderCreate(payload.data(), static_cast<u32>(payload.size()), channels, blockSize,
                                         loopStart, loopEnd, start, scrambled);
    if (!d) return 0;
    std::vector<u8> out(5000);
    for (int i = 0; i < 8; ++i) {
        // At most 255 * 17 + 28 + 1 = 4364, which fits the buffer; odd sizes occur too.
        const u32 want = static_cast<u32>((params >> 24) * 17 + 4 * i + 1) % 5000;
        if (AdpcmDecoderRead(d, out.data(), want) > want) __builtin_trap();
    }
    AdpcmDecoderRelease(d);
    return 0;
}
