// NTPK records from outside: set-up and upload must read nothing outside the record.
#include <cstring>
#include <vector>

#include "system/ds/sys3d/texture/ds_texture.h"
#include "system/ds/vram/ds_tex_div_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 4) return 0;
    // Words rather than bytes give the record 4-byte alignment, and the two spare words cover the
    // remainder: 7 input bytes give 3 words, which is 12 bytes.
    std::vector<u32> storage(size / 4 + 2);
    u8* rec = reinterpret_cast<u8*>(storage.data());
    std::memcpy(rec, "NTPK", 4);
    // The first four input bytes are dropped in favour of the tag.
    std::memcpy(rec + 4, data + 4, size - 4);
    ds::Texture t(rec, size);
    if (!ds::Texture::isTexture(rec, size)) return 0;
    t.setup(nullptr, 0);
    t.getAddresses(nullptr, nullptr);
    (void)t.texelData();
    (void)t.paletteData();
    t.release();
    TexDivideLoader::instance().tdlCancelAll();
    return 0;
}
