// Any bytes as an AKB image: the check must refuse or accept without reading outside, and
// on an accepted image every accessor and every material must stay inside too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/file/akb.h"
#include "sound/system/sound_log.h"

using namespace KOVA;

namespace {

void Quiet(const char*) {}

volatile u64 g_sink;

void ReadMaterial(const void* m)
{
    u64 s = AkbGetAudioFormat(m) + AkbGetDataOffset(m) + AkbGetChannels(m) + AkbGetSampleRate(m) + AkbHasLoop(m) +
            AkbGetSampleCount(m) + AkbGetLoopStart(m) + AkbGetLoopEnd(m) + AkbGetDataSize(m) + AkbIsScrambled(m) +
            AkbGetVorbisLoopStartBytes(m);
    if (AkbGetAudioFormat(m) == AKB_FORMAT_MSADPCM)
        s += AkbGetBlockSize(m) + AkbGetCodecSampleCount(m) + AkbGetCodecLoopStart(m) + AkbGetCodecLoopEnd(m);
    // The payload itself must lie inside the image.
    const u8* p = static_cast<const u8*>(m) + AkbGetDataOffset(m);
    const u32 size = AkbGetDataSize(m);
    if (size) s += p[0] + p[size - 1];
    g_sink = s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetLogSink(&Quiet);
    // An exact-size heap copy so that any read past the end is caught.
    std::vector<u8> image(data, data + size);
    const void* h = AkbCheckImage(image.empty() ? nullptr : image.data(), static_cast<u32>(image.size()));
    if (!h) return 0;
    u64 s = AkbGetVersion(h) + AkbGetHeaderSize(h) + AkbGetFileSize(h) + AkbGetRuleBlockSize(h) +
            AkbGetSoundNumber(h) + AkbGetPriority(h) + AkbGetLastMaterial(h) + AkbGetSelectMode(h) +
            (AkbGetVolume(h) > 0.5f) + AkbHasRandomVolume(h) + AkbHasRandomPitch(h) + AkbGetCategory(h) +
            (AkbGetSoundValue(h, 2) > 0.5f) + (AkbGetRandomVolumeRange(h).a > 0.5f) +
            (AkbGetRandomPitchRange(h).b > 0.5f);
    if (AkbGetRuleBlockSize(h)) {
        const u8* rules = static_cast<const u8*>(h) + AkbGetRuleBlockOffset(h);
        s += rules[AkbGetRuleBlockSize(h) - 1];
    }
    const u32 count = AkbGetMaterialCount(h);
    for (u32 i = 0; i < count; ++i) {
        s += AkbGetMaterialWeight(h, i);
        ReadMaterial(static_cast<const u8*>(h) + AkbGetMaterialOffset(h, i));
    }
    g_sink = s;
    return 0;
}
