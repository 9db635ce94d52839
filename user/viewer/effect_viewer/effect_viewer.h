// The effect viewer: loads one effect package from "VIEWER/EFFECT" and plays its effects at
// the origin of an empty scene on the lattice floor, with the frame rate and the ticks of the
// effect update and the scene draw on screen. Its pages hang under "Effect Viewer" in slot 1
// of the debug menu.
#pragma once

#include "efcfords/eld_ds_wrapper.h"
#include "efcfords/eld_server_qx3.h"
#include "system/debug/dg_sub_menu.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/debug/ds_sys3d_debug_draw.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/utility/ds_util.h"
#include "user/viewer/effect_viewer/effect_player_menu.h"
#include "user/viewer/framework/viewer_director.h"
#include "user/viewer/framework/viewer_floor.h"
#include "user/viewer/framework/viewer_pages.h"

namespace kgs::vs {

class EffectViewer : public ViewerDirector {
public:
    static constexpr u32 kMenuSlot = 1;
    static constexpr Fixed32 kBackgroundHalfSize = 640 * kFixedOne;

    EffectViewer();
    ~EffectViewer() override;

    void initialize() override;
    void finalize() override;
    void update() override;
    void onWidgetChanged(ViewerWidget* widget) override;

    EffectPlayerMenu* playerPage() const { return m_player; }
    BGClearMenu* backdropPage() const { return m_bgClear; }
    eld::ServerQX3& server() { return m_server; }
    const ds::sys3d::PolarCamera& camera() const { return m_camera; }
    const ds::sys3d::DebugBox& background() const { return m_background; }

private:
    EffectPlayerMenu* m_player = nullptr;
    BGClearMenu* m_bgClear = nullptr;
    LinesMenu* m_lines = nullptr;
    ViewerFloor m_floor;
    ds::sys3d::PolarCamera m_camera;
    ds::sys3d::Scene m_scene;
    ds::sys3d::DebugBox m_background;
    eld::DSAllocator m_allocator;
    eld::DSVramManager m_vram;
    eld::DSGL m_gl;
    eld::ServerQX3 m_server;
    ds::StopWatch m_watch;
    debug::DGCategory m_top{"Effect Viewer"};
    debug::DGCategory m_effect{"Effect"};
    debug::DGCategory m_sceneCategory{"Scene"};
};

}  // namespace kgs::vs
