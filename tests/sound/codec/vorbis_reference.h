// The reference for Vorbis tests: a whole Ogg Vorbis stream decoded straight with Tremor's
// own calls from memory, interleaved 16-bit samples (empty when the stream does not open).
#pragma once

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/types.h"

namespace soundtest {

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
