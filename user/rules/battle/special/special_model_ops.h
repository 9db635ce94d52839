// What the bosses need of the character manager beyond a plain monster's model steps: models
// named once for model, texture and motion, their texture animation frames, colour and
// highlight, and placing extra models (legs, mist). The presentation installs it with
// `setSpecialModelOps`; without one the bosses keep their own state alone.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class SpecialModelOps {
public:
    virtual ~SpecialModelOps() = default;
    // A model whose texture and motion file share its name; negative when it cannot be made.
    virtual s32 createSameName(const char* name, bool async) = 0;
    // A negative frame keeps the current one.
    virtual void setTextureAnimationFrame(s32 model, u32 kind, s32 frame, bool pause) = 0;
    virtual void setEmission(s32 model, u16 colour) = 0;
    virtual void setPolygonMode(s32 model, u32 mode) = 0;
    virtual void setLights(s32 model, bool on) = 0;
    virtual void place(s32 model, const FixedVec3& position, const FixedVec3& rotation, const FixedVec3& scale) = 0;
    virtual void setShadowHeight(s32 model, Fixed32 height) = 0;
    virtual void setShadowType(s32 model, s32 type) = 0;
    // Alpha of an extra model (percent) and of its shadow (0-31).
    virtual void setModelAlpha(s32 model, s32 percent) = 0;
    virtual void setModelShadowAlpha(s32 model, s32 alpha) = 0;
    virtual void addMotion(s32 model, const char* name, bool async) = 0;
    // A texture of its own file in place of the model's (loaded over frames when async).
    virtual void setSubTexture(s32 model, const char* name, bool async) = 0;
    virtual bool isSubTextureReady(s32 model) const = 0;
};

// The size of the file of the data tree (0 when it is missing); the texture variants of
// the bosses are used only when their file has a size above 0.
u32 specialFileSize(const char* path);

SpecialModelOps* specialModelOps();
SpecialModelOps* setSpecialModelOps(SpecialModelOps* ops);

}  // namespace btl
