// Vorbis material of the sound tests: the streams encoded at build time (in the folder that
// the run path ORV_VORBIS_FIXTURES names), AKB images around them, and the reference decode.
#pragma once

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tests/support/run_paths.h"
#include "tools/akb/akb_writer.h"

namespace soundtest {

// One of the encoded streams ("mono.ogg": 40,000 frames at 32,000 Hz; "stereo.ogg": 30,000
// frames at 22,050 Hz); empty when missing.
inline std::vector<u8> LoadVorbisFixture(const char* name)
{
    std::ifstream f(orvtest::RunPath("ORV_VORBIS_FIXTURES") + "/" + name, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

// An AKB image of the mono stream; it loops when loopEnd is above loopStart.
inline akbtool::Bytes MonoVorbisImage(u32 loopStart, u32 loopEnd, bool scrambled)
{
    akbtool::AkbSound s;
    s.material.format = 5;
    s.material.channels = 1;
    s.material.sampleRate = 32000;
    s.material.sampleCount = 40000;
    s.material.loopStart = loopStart;
    s.material.loopEnd = loopEnd;
    s.material.scrambled = scrambled;
    if (loopEnd > loopStart) s.material.codec = akbtool::VorbisCodecBlock(0);
    s.material.payload = LoadVorbisFixture("mono.ogg");
    return akbtool::WriteAkb(s);
}

inline std::vector<s16> ReferenceDecode(const std::vector<u8>& ogg)
{
    struct MemoryReader {
        const std::vector<u8>* data;
        std::size_t pos = 0;
    } r{&ogg};
    ov_callbacks cb{};
    cb.read_func = [](void* p, size_t size, size_t n, void* src) -> size_t {
        auto* m = static_cast<MemoryReader*>(src);
        const size_t bytes = std::min(size * n, m->data->size() - m->pos) / size * size;
        std::memcpy(p, m->data->data() + m->pos, bytes);
        m->pos += bytes;
        return bytes / size;
    };
    OggVorbis_File vf;
    std::vector<s16> out;
    if (ov_open_callbacks(&r, &vf, nullptr, 0, cb) != 0) return out;
    char buf[4096];
    int bs = 0;
    long n;
    while ((n = ov_read(&vf, buf, sizeof buf, &bs)) > 0) {
        const s16* p = reinterpret_cast<const s16*>(buf);
        out.insert(out.end(), p, p + n / 2);
    }
    ov_clear(&vf);
    return out;
}

}  // namespace soundtest
