// NAMP and NCAP files from outside: animation sets and motion sets load, play and update
// without reading outside the file. Inputs whose header the loaders refuse are skipped.
#include <cstdio>
#include <cstring>
#include <vector>

#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"

namespace {
u32 Word(const std::vector<u8>& f, std::size_t at)
{
    u32 v = 0;
    ByteSpan(f.data(), f.size()).readU32(at, v);
    return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace ds::sys3d;
    static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the registry's console lines
    (void)quiet;
    if (size < 56) return 0;
    std::vector<u8> f(data, data + size);
    CRenderObject obj;
    if (data[0] & 1) {
        std::memcpy(f.data(), "NAMP", 4);
        if (Word(f, 4) != 0x1000) return 0;
        CAnimSet s;
        s.load(f.data(), f.size(), {}, {});
        s.addTo(&obj);
        for (int i = 0; i < 3; ++i) s.update();
        s.setFrame(2, 4);
        s.change(1, 0, 0);
        s.cleanup();
    } else {
        std::memcpy(f.data(), "NCAP", 4);
        const u32 count = f[16];
        if (Word(f, 4) != 0x1000 || count > 64) return 0;
        if (!ByteSpan(f.data(), f.size()).contains(Word(f, 28), 4ull * count) || Word(f, 32) > f.size()) return 0;
        CMotionSet m;
        m.initialize({});
        m.setRenderObject(&obj);
        m.add(f.data(), f.size());
        if (count > 0) {
            m.play(m.getIdAt(0), true, 0);
            m.play(m.getIdAt(count - 1), false, 3);
            for (int i = 0; i < 5; ++i) m.update();
        }
        m.remove(f.data());
        m.clear();
    }
    return 0;
}
