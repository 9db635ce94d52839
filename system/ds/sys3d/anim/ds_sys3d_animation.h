// One animation of a 3D animation file bound to a model and played frame by frame with a
// speed, looping or holding its last frame. Animation files are the platform's resource
// files whose first block lists animations; they are read in place and never changed.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"

namespace ds::sys3d {

class CRenderObject;

// Animation `index` of an animation file; empty when the file has no such animation.
ByteSpan AnimFileGetResource(ByteSpan animFile, u32 index);

class CAnimation {
public:
    enum : u32 {
        FLAG_ALLOCATED = 1u << 0,
        FLAG_SET = 1u << 1,
        FLAG_ADDED = 1u << 2,
        FLAG_LOOP = 1u << 3,
        FLAG_PAUSE = 1u << 4,
    };

    CAnimation() = default;
    ~CAnimation();
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    void initialize(ByteSpan animFile, const G3dModel& model, s32 index, const G3dTex& texture);
    void cleanup();
    void addTo(CRenderObject* r);
    void removeFrom(CRenderObject* r);
    void update();
    s32 getFrame() const;
    s32 getLastFrame() const;
    bool isEnd() const;
    void setFrame(s32 step);
    void setFrameAndRatio(Fixed32 frame, Fixed32 ratio);
    void setBlendRatio(Fixed32 ratio);
    void setLoop(bool on);
    void setPause(bool on);
    bool change(s32 index, Fixed32 frame, Fixed32 ratio);
    bool isAllocated() const { return (flags & FLAG_ALLOCATED) != 0; }
    void setSpeed(Fixed32 s) { speed = s; }

    u32 flags = 0;
    u32 reserved = 0;
    AnmObj* anmObj = nullptr;
    ByteSpan animFile;
    ByteSpan resource;
    Fixed32 speed = 4096;
    s32 index = -1;
    G3dModel model;
    G3dTex texture;
    CRenderObject* renderObj = nullptr;

private:
    Fixed32 lastFrameFx() const;
};

}  // namespace ds::sys3d
