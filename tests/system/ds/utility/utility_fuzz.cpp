// Key channels and pack files come from loaded data files: a checked channel decodes
// without reading past the bytes, and pack-file lookups stay inside the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/ds/utility/ds_keyframe.h"
#include "system/ds/utility/ds_packfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy so that any read past the end is caught.
    std::vector<uint8_t> copy(data, data + size);
    const void* bytes = copy.empty() ? nullptr : copy.data();

    if (ds::isKeyChannelValid(bytes, size)) {
        const u16 type = static_cast<u16>(copy[2] | (copy[3] << 8));
        const ds::AbstractKeyDecoder* decoder = ds::getKeyDecoder(type);
        ds::KeyState state;
        decoder->reset(bytes, &state);
        for (int i = 0; i < 300; ++i) decoder->decode(bytes, &state);
    }

    const u32 count = ds::PackFile::getCount(bytes, size);
    for (u32 i = 0; i < count && i < 64; ++i) {
        const u8* entry = static_cast<const u8*>(ds::PackFile::getEntry(bytes, size, i));
        const u32 n = ds::PackFile::getEntrySize(bytes, size, i);
        if (entry != nullptr && n > 0) {
            volatile u8 sink = entry[0] ^ entry[n - 1];
            (void)sink;
        }
    }
    return 0;
}
