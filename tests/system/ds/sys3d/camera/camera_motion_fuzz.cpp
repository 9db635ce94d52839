// Arbitrary bytes through the camera motion set checks; sets that pass are played through
// every motion, with loops, restarts and cross-fades.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/ds/sys3d/camera/ds_sys3d_camera_handle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using ds::sys3d::CameraMotionSet;
    std::vector<u8> bytes(data, data + size);
    if (CameraMotionSet::check(bytes.data(), bytes.size()) != ds::sys3d::CameraMotionSetError::None) return 0;
    const CameraMotionSet set = CameraMotionSet::validate(bytes.data(), bytes.size());
    ds::sys3d::CCameraHandle handle;
    handle.setMotionSet(0, set);
    const u32 count = set.getMotionCount();
    for (u32 i = 0; i < count && i < 16; ++i) {
        u32 id = 0;
        std::memcpy(&id, bytes.data() + 44 + 8 * i, 4);
        handle.play(0, static_cast<s32>(id), (i & 1) != 0, 3);
        for (u32 f = 0; f < 8; ++f) handle.advance(1 + (f & 3) * 20);
    }
    return 0;
}
