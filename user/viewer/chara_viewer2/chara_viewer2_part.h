// Part 42: a small character viewer over the character manager. It shows the game's
// character "v%02d_01" chosen by number on a four-line panel (SELECT shows or hides it),
// with a pad-driven polar camera and an adjustable backdrop; SELECT and START together
// return to the lobby. The debug menu system is off while it runs.
#pragma once

#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/framework/part/game_part.h"
#include "user/viewer/chara_viewer2/chara_panel.h"

namespace view_chr {

class CharaViewerPart2 : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 42;
    static CharaViewerPart2& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    ds::sys3d::PolarCamera& camera() { return m_camera; }

private:
    void resetCamera();
    void showCharacter();
    void drawPanel() const;

    s32 m_characterIndex = -1;
    ds::sys3d::PolarCamera m_camera;
    ds::sys3d::Scene m_scene;
    CharaPanel m_panel;
    static u8 s_panelShown;
};

}  // namespace view_chr
