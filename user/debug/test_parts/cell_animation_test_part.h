// Part 31, the cell animation test: a cell-animated sprite ("/TEST/CellAnimation.*", its
// first animation playing) over a 3D floor grid. The arrows move the sprite a unit a frame
// (its position goes to the console), A goes back to the lobby.
#pragma once

#include "system/demolib/demo_print.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/framework/part/game_part.h"

namespace ds::sys3d {
class Scene;
}

namespace debug {

class CellAnimationTestPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 31;
    static constexpr const char* kFiles[4] = {"/TEST/CellAnimation.NCER", "/TEST/CellAnimation.NANR",
                                              "/TEST/CellAnimation.NCGR", "/TEST/CellAnimation.NCLR"};
    static CellAnimationTestPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    const sys2d::Sprite3d& sprite() const { return m_sprite; }

private:
    CellAnimationTestPart() = default;
    sys2d::Sprite3d m_sprite;
    FloorGrid m_grid;
    ds::sys3d::Scene* m_scene = nullptr;
};

}  // namespace debug
