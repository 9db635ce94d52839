// The ring burst that opens a treasure-box battle: white rings grow from the screen centre
// while the camera's field of view swings out and back, then the upper screen fades to white.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_request_object.h"

namespace ds::sys3d {
class CCamera;
}

namespace world {

class Encount : public ds::fs::RequestObject::NotifyHandler {
public:
    static constexpr u32 kFlagSetUp = 1, kFlagFovSwing = 4, kFlagRings = 64;
    static constexpr s32 kPhaseFinished = 5;
    static constexpr u32 kMaxRings = 16;
    static constexpr const char* kTextureFile = "ring.ntxp";

    Encount() = default;
    ~Encount() override;
    Encount(const Encount&) = delete;
    Encount& operator=(const Encount&) = delete;

    // Loads the ring texture (a missing or empty file is fatal) and resets the counters.
    void initialize();
    void start(s32 kind, ds::sys3d::CCamera* camera, u8 screenX, u8 screenY);
    void update();
    void draw();
    void notify(u32 failed) override { onLoaded(failed); }
    void onLoaded(u32 failed);

    u8 loading = 0;
    u32 flags = 0;
    s32 phase = -1;
    s32 kind = -1;
    ds::sys3d::CCamera* camera = nullptr;
    u8* textureData = nullptr;
    u32 textureSize = 0;
    s16 centreX = -1, centreY = -1;
    s32 counter = -1;
    s32 ringCount = -1;
    s32 speed = -1, accel = -1;
    s32 duration = -1;
    s32 angle = -1, startAngle = -1;
    s32 tuning[6] = {-174, -8, 1024, 12, 15, 15};

    // Rings drawn this frame.
    u32 ringsToDraw() const;
};

}  // namespace world
