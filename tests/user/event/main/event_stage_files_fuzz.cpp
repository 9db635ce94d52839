// An event stage's model and animation files from outside: what the stage checks accept
// loads into a model set and an animation set without a fatal stop and without reading
// outside the file.
#include <cstddef>
#include <cstdio>
#include <vector>

#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "user/event/main/cutscene_file_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    using namespace ds::sys3d;
    static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the loaders' console lines
    (void)quiet;
    if (size < 1) return 0;
    std::vector<u8> f(data + 1, data + size);
    const u32 n = static_cast<u32>(f.size());
    if (data[0] & 1) {
        if (!evt::eventStageAnimUsable(f.data(), n)) return 0;
        CAnimSet s;
        CRenderObject obj;
        s.load(f.data(), f.size(), {}, {});
        s.addTo(&obj);
        s.update();
        s.cleanup();
        return 0;
    }
    if (!evt::eventStageModelUsable(f.data(), n)) return 0;
    CModelSet set;
    set.load(f.data(), f.size(), "fuzz");
    set.release();
    return 0;
}
