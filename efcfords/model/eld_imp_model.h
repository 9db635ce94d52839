// Model effects: an animated model from a package record (its model set, a joint motion and
// optionally a second animation), drawn through a render object on layer 3 of the server's
// scene. Textures come from the record's texture file through a model texture that records
// of one package with identical texture blocks share.
#pragma once

#include <map>

#include "efcfords/eld_factory.h"
#include "efcfords/eld_object.h"
#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"

namespace eld {

class ModelTexture;

namespace model {
inline constexpr u32 kLoop = 36;
inline constexpr u32 kScale = 40;
inline constexpr u32 kBodyEnd = 52;
inline constexpr u32 kModelBlock = 16;
inline constexpr u32 kAnimBlock = 12;
inline constexpr u8 kSceneLayer = 3;
inline constexpr u32 kAllKinds = 4;
}  // namespace model

// The parts of a checked model record, as bytes running to the package's end.
struct ModelParts {
    u8* modelSet = nullptr;
    u32 modelSetSize = 0;
    u8* textureFile = nullptr;  // null: none
    u32 textureFileSize = 0;
    u8* motion = nullptr;
    u32 motionSize = 0;
    u8* second = nullptr;  // null: none
    u32 secondSize = 0;
    static ModelParts of(const Record& record);
};

class ImpModelDS : public IObject {
public:
    ImpModelDS() = default;
    ~ImpModelDS() override;

    bool onStart(IGL*) override { return true; }
    bool update() override;
    void onFinish() override;
    void setVisible(bool v) override { render_.setHidden(!v); }
    bool isVisible() override { return !render_.isHidden(); }
    void setViewClip(bool on) override;
    bool isActive() override { return active_ != 0; }
    bool isLoop() override;
    void setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z) override;
    void setPosition(const FixedVec3* p) override;
    void getPosition(Fixed32* x, Fixed32* y, Fixed32* z) override;
    void setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z) override;
    void setRotation(const u32 angles[3]) override;
    void setRotation(const FixedMatrix43* m) override;
    void setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z) override;
    void setScale(const FixedVec3* s) override;
    void getScale(FixedVec3* out) override;

    bool setupFromRecord(ModelTexture* texture);
    void getPosition(FixedVec3* out) const { *out = position_; }
    ds::sys3d::CRenderObject& renderObject() { return render_; }

private:
    FixedVec3 baseScale() const;

    ds::sys3d::CModelSet modelSet_;
    ds::sys3d::CMotionSet motion_;
    ds::sys3d::CAnimSet anim_;
    ds::sys3d::CRenderObject render_;
    ModelParts parts_;
    u8 active_ = 0;
    FixedVec3 position_{};
    u32 viewClip_ = 1;
    bool inScene_ = false;
};

class ImpModelDSFactory : public Factory {
public:
    ImpModelDSFactory();
    IObject* create(const Record& record, u32 unused) override;
    void prepare(const Record& record) override;
    void release(const Record& record) override;
    void link(const Record& earlier, const Record& record) override;
    bool validate(const Record& record) const override;

    // The texture object of a registered record (null: none) and whether it took an earlier
    // record's.
    ModelTexture* textureOf(const Record& record) const;
    bool isShared(const Record& record) const;

private:
    struct Entry {
        ModelTexture* texture = nullptr;
        bool shared = false;
        bool prepared = false;
    };
    std::map<const u8*, Entry> entries_;
};

}  // namespace eld
