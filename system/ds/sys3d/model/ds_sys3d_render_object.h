// One drawable instance of a model: its own placement, lights, alpha, joint capture and an
// optional view-volume test. Characters, stage parts, effects and battle performers are
// render objects added to a scene.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "platform/nitro/math/matrix.h"
#include "system/ds/sys3d/model/ds_sys3d_light_param.h"
#include "system/ds/sys3d/model/ds_sys3d_model.h"
#include "system/ds/sys3d/model/ds_sys3d_scene_render_object.h"

namespace ds::sys3d {

class CRenderObject;

// Told of each draw before the model is drawn.
class RenderDrawCallback {
public:
    RenderDrawCallback() = default;
    RenderDrawCallback(const RenderDrawCallback&) = default;
    RenderDrawCallback& operator=(const RenderDrawCallback&) = default;
    virtual ~RenderDrawCallback() = default;
    virtual void onDraw(CRenderObject* obj) = 0;
};

// Switches the lights of every render object off (the engine-wide setting) or on.
void SetRenderLightsOff(bool off);
bool GetRenderLightsOff();

// The library's render object with a way back to its owner (the first member, so the
// library's pointer converts back to the holder in the draw callbacks).
struct RenderObjHolder {
    RenderObj obj;
    CRenderObject* owner = nullptr;
};

class CRenderObject : public SceneRenderObject {
public:
    enum : u32 {
        FLAG_DRAW_MODEL = 1u << 1,
        FLAG_CULLED = 1u << 2,
        FLAG_HIDDEN = 1u << 3,
        FLAG_MODEL_SET = 1u << 4,
        FLAG_BOX_TEST = 1u << 5,
    };
    static constexpr u32 kJointRecords = 12;
    static constexpr u32 kJointNameBytes = 17;
    static constexpr u32 kAttachNameBytes = 15;

    struct JointRecord {
        FixedMatrix43 matrix;
        char name[kJointNameBytes];
        u32 flags;  // bit 0 registered, bit 1 captured
    };

    CRenderObject();
    ~CRenderObject() override;
    CRenderObject(const CRenderObject&) = delete;
    CRenderObject& operator=(const CRenderObject&) = delete;

    void setModel(const G3dModel& model);
    void releaseModel();
    void setDrawModel(bool on, const G3dModel& model);
    void setHidden(bool hidden);
    bool isHidden() const { return (flags & FLAG_HIDDEN) != 0; }
    bool isCulled() const { return (flags & FLAG_CULLED) != 0; }
    // The view-volume test (the flag that also installs it).
    void setJointCallback(bool on);
    void setBox(const ModelBox* b) { box = b; }
    void setDrawCallback(RenderDrawCallback* cb) { drawCallback = cb; }
    void setJointPeriod(u32 period) { jointPeriod = period; }
    void setDrawOrder(s32 order) { drawOrder = order; }

    void setPosition(const FixedVec3& p);
    void setRotation(u16 x, u16 y, u16 z);
    void setScale(const FixedVec3& s);
    void setMatrix(const FixedMatrix43* m);
    void setAttachMatrix(const FixedMatrix43& m) { attachMatrix = m; }
    void getAngles(u16* x, u16* y, u16* z) const;

    void setAlpha(s32 a);
    void setAlphaPercent(u32 p);
    u32 getMaterialAlpha(const char* name) const;
    void setMaterialAlpha(const char* name, u32 alpha);
    s32 findMaterial(const char* name) const;
    void setPolygonId(u32 mode);
    void setLightParam(const CLightParam& l) { lights = l; }
    void setLight(u32 i, const LightDirection& d, u16 colour) { lights.setLight(i, d, colour); }
    void setAmbient(u16 c);
    void setDiffuse(u16 c);
    void setEmission(u16 c);
    void setSpecular(u16 c);

    void setAttachJoint(const char* name, u8 on);
    bool captureJoint(const char* name);
    bool getJointMatrix(const char* name, FixedMatrix43* out, bool recompute);
    void clearJoints();

    void draw() override;
    void drawExtra(s32 arg) override;
    s32 getDrawOrder() override { return drawOrder; }

    // State, read by the shadow code and the game.
    CLightParam lights;
    u32 flags = 0;
    RenderObjHolder renderObj;
    FixedVec3 position{0, 0, 0};
    FixedVec3 scale{4096, 4096, 4096};
    u16 angles[3] = {0, 0, 0};
    FixedMatrix33 rotation{};
    FixedMatrix43 modelMatrix{};
    FixedMatrix43 attachMatrix{};
    s32 alpha = -1;
    u32 alphaPercent = 100;
    u8* materialAlphas = nullptr;
    u32 materialCount = 0;
    G3dModel model;
    FixedVec3 shadowSize{8192, 8192, 8192};
    Fixed32 shadowOffset = 0;
    s32 shadowAlpha = 10;
    s32 shadowMode = 0;
    u8 attach = 0;
    u8 attachAdd = 0;
    char attachJoint[kAttachNameBytes] = {};
    u32 polygonMode = 0;
    u8* jointBuffer = nullptr;
    std::size_t jointBufferSize = 0;
    RenderDrawCallback* drawCallback = nullptr;
    u32 jointPeriod = 1;
    u32 jointFrame = 0;
    JointRecord joints[kJointRecords] = {};
    const ModelBox* box = nullptr;
    s32 drawOrder = 0;

private:
    void updateRotation();
    void updateMatrix();
    void beginModelSpace(FixedMatrix43* m) const;
    static void restoreBase();
    static void captureCallback(RenderCallbackContext* ctx);
    void capture(u32 node);
};

}  // namespace ds::sys3d
