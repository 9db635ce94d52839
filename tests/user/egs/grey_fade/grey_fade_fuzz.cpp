// Arbitrary bytes as a texture block: adding a fade reads the palette's size and place from
// them; a fade is then stepped to its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "user/egs/grey_fade/grey_fade_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<u8> bytes(data, data + size);
    G3dFile file;
    file.data = bytes.data();
    file.size = bytes.size();
    G3dTex tex;
    tex.file = &file;
    tex.size = static_cast<u32>(bytes.size());
    evt::GreyFadeList list;
    list.create(2);
    const u16 duration = size > 0 ? data[0] % 8 : 1;
    list.add(G3dModel{}, tex, duration, 0, 100);
    for (int i = 0; i < 10; ++i) {
        list.update();
        list.apply([](const G3dTex&, const G3dModel&, ByteSpan p) {
            volatile u8 sink = 0;
            for (std::size_t k = 0; k < p.size; ++k) sink = static_cast<u8>(sink ^ p.data[k]);
        });
    }
    return 0;
}
