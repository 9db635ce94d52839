// What the battle effect manager needs of the scene's effect manager: package loads, effect
// instances by handle, and the per-frame passes. The battle uses the scene's one manager
// (effect_mng_backend.h); tests hand in a recording double.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/matrix.h"

namespace ds::sys3d {
class Scene;
}

namespace btl {

class EffectBackend {
public:
    virtual ~EffectBackend() = default;
    virtual void initialize(ds::sys3d::Scene* scene) = 0;
    virtual void terminate() = 0;
    virtual void loadResident(u32 entry) = 0;
    virtual void* loadByEntry(u32 entry) = 0;
    virtual void* load(const char* name) = 0;
    virtual void* loadAsync(const char* name) = 0;
    virtual bool isLoading() const = 0;
    virtual void unload(void* package) = 0;
    // Every package, also those loaded by entry.
    virtual void unloadAll() = 0;
    // A handle 0..31, or -1 when the effect cannot start.
    virtual s32 create(s16 package, s16 number) = 0;
    virtual void destroy(u32 handle) = 0;
    virtual bool isRunning(u32 handle) = 0;
    virtual void setViewClip(u32 handle, bool on) = 0;
    virtual void setPosition(u32 handle, Fixed32 x, Fixed32 y, Fixed32 z) = 0;
    virtual void setScale(u32 handle, Fixed32 x, Fixed32 y, Fixed32 z) = 0;
    // Hands a rotation to the instance's effect object; false without one.
    virtual bool setRotationMatrix(u32 handle, const FixedMatrix43& rotation) = 0;
    virtual void update() = 0;
    virtual void flush() = 0;
};

}  // namespace btl
