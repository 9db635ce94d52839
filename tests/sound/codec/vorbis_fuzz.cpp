// Any bytes as the Vorbis payload of an AKB material, with fuzzed loop points and start:
// opening, filling and looping must stay inside the payload and always return.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/codec/transfer_ogg_vorbis.h"
#include "sound/system/sound_log.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;

namespace {
void Quiet(const char*) {}
// Parameters come from the tail, so that a seed stream keeps its first page whole.
u32 Take32(const uint8_t* d, size_t& n)
{
    u32 v = 0;
    for (int i = 0; i < 4 && n; ++i) v |= static_cast<u32>(d[--n]) << (8 * i);
    return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetLogSink(&Quiet);
    const u32 flags = Take32(data, size);
    akbtool::AkbSound s;
    s.material.format = 5;
    s.material.channels = static_cast<u8>(1 + (flags & 1));
    s.material.sampleRate = static_cast<u16>(8000 + (flags >> 16) % 40000);
    s.material.loopStart = Take32(data, size) % 100000;
    s.material.loopEnd = Take32(data, size) % 100000;
    s.material.sampleCount = Take32(data, size) % 100000;
    s.material.scrambled = (flags >> 1) & 1;
    s.material.payload.assign(data, data + size);
    const akbtool::Bytes img = akbtool::WriteAkb(s);
    TransferOggVorbis t(img.data(), static_cast<u32>(img.size()));
    if (t.Initialize((flags >> 2) & 0x3FF) != TRANSFER_OK) return 0;
    for (int i = 0; i < 16; ++i) {
        TransferBuffer b;
        if (t.Fill(&b) != TRANSFER_OK) break;
    }
    return 0;
}
