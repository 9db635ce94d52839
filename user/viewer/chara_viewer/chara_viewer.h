// The character viewer: one character model with its motions and material animations under
// four movable lights, on the lattice, seen through a polar camera that the pad turns or a
// camera motion drives. Its pages hang under "Chara Viewer" in slot 0 of the debug menu.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/model/ds_sys3d_light_param.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/viewer/chara_viewer/chara_pages.h"
#include "user/viewer/chara_viewer/light_rig.h"
#include "user/viewer/chara_viewer/viewer_model.h"
#include "user/viewer/framework/viewer_director.h"
#include "user/viewer/framework/viewer_floor.h"
#include "user/viewer/framework/viewer_pages.h"

namespace kgs::vs {

class CharaViewer : public ViewerDirector {
public:
    static constexpr u32 kLightCount = 4;
    static constexpr u32 kColorPageCount = 8;  // four lights, then the four material colours
    static constexpr u32 kModeCount = 5;       // camera, then lights 0-3
    static constexpr u32 kMenuSlot = 0;

    CharaViewer();
    ~CharaViewer() override;

    void initialize() override;
    void finalize() override;
    void update() override;
    void draw() override;
    void onWidgetChanged(ViewerWidget* widget) override;

    // Reads "VIEWER/CHARA/<name>" and loads the character it defines.
    void loadCharacter(const char* name);

    u32 mode() const { return m_mode; }
    static const char* ModeName(u32 mode);
    const LightAngles& light(u32 i) const { return m_lights[i]; }
    const ds::sys3d::CLightParam& lightParam() const { return m_lightParam; }
    ds::sys3d::PolarCamera& camera() { return m_camera; }
    ViewerModel& model() { return m_model; }

    // The pages, while initialised.
    CharaDeffileMenu* definitionPage() const { return m_deffile; }
    BGClearMenu* backdropPage() const { return m_bgClear; }
    CharaMotionMenu* motionPage() const { return m_motion; }
    CameraMotionMenu* cameraMotionPage() const { return m_cameraMotion; }
    LightColorMenu* colorPage(u32 i) const { return m_colors[i]; }

private:
    void writeBackdrop() const;
    void updateLightVectors();

    ViewerModel m_model;
    CharaResource m_resources;
    u16 m_backdrop[3] = {15, 15, 15};
    u32 m_mode = 0;
    CharaDeffileMenu* m_deffile = nullptr;
    BGClearMenu* m_bgClear = nullptr;
    LinesMenu* m_lines = nullptr;
    CharaMotionMenu* m_motion = nullptr;
    CameraMotionMenu* m_cameraMotion = nullptr;
    LightColorMenu* m_colors[kColorPageCount] = {};
    ViewerFloor m_floor;
    ds::sys3d::CLightParam m_lightParam;
    ds::sys3d::PolarCamera m_camera;
    ds::sys3d::Scene m_scene;
    LightAngles m_lights[kLightCount];
    debug::DGCategory m_top{"Chara Viewer"};
    debug::DGCategory m_chara{"Chara"};
    debug::DGCategory m_sceneCategory{"Scene"};
    debug::DGCategory m_light{"Light"};
};

}  // namespace kgs::vs
