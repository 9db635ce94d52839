// Face packs are read from archives: the reader must refuse, never over-read, any bytes.
#include <cstddef>
#include <cstdint>

#include "user/egs/face_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    egs::FacePackView view;
    if (egs::ParseFacePack(ByteSpan(data, size), &view)) {
        char name[egs::FacePackLayout::kNameSize + 1];
        for (u32 i = 0; i < view.texelNames; ++i) egs::FacePackName(view.texelTable, i, name);
        for (u32 i = 0; i < view.paletteNames; ++i) egs::FacePackName(view.paletteTable, i, name);
    }
    return 0;
}
