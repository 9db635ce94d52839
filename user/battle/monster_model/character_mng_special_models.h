// The bosses' extra model work over the scene's character manager: models named once for
// model, texture and motion, texture animation frames, colour, lights, extra models placed
// beside the body, and textures of their own files.
#pragma once

#include "user/rules/battle/special/special_model_ops.h"

namespace btl {

class CharacterMngSpecialModels : public SpecialModelOps {
public:
    static constexpr u32 kSceneLayer = 0;

    s32 createSameName(const char* name, bool async) override;
    void setTextureAnimationFrame(s32 model, u32 kind, s32 frame, bool pause) override;
    void setEmission(s32 model, u16 colour) override;
    void setPolygonMode(s32 model, u32 mode) override;
    void setLights(s32 model, bool on) override;
    void place(s32 model, const FixedVec3& position, const FixedVec3& rotation, const FixedVec3& scale) override;
    void setShadowHeight(s32 model, Fixed32 height) override;
    void setShadowType(s32 model, s32 type) override;
    void setModelAlpha(s32 model, s32 percent) override;
    void setModelShadowAlpha(s32 model, s32 alpha) override;
    void addMotion(s32 model, const char* name, bool async) override;
    void setSubTexture(s32 model, const char* name, bool async) override;
    bool isSubTextureReady(s32 model) const override;
};

// Installs the operations for as long as the object lives, and puts back what was there.
class ScopedSpecialModels {
public:
    ScopedSpecialModels() : m_before(setSpecialModelOps(&m_models)) {}
    ~ScopedSpecialModels() { setSpecialModelOps(m_before); }
    ScopedSpecialModels(const ScopedSpecialModels&) = delete;
    ScopedSpecialModels& operator=(const ScopedSpecialModels&) = delete;

private:
    CharacterMngSpecialModels m_models;
    SpecialModelOps* m_before;
};

}  // namespace btl
