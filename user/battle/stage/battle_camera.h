// The battle camera's movements: the opening pan from the opening start to the encounter's
// standard view, the party view at victory, the boss camera move, and the shake around a
// saved place. One step a frame; every movement ends exactly on its target in the free mode.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace btl {

// Where a camera stands and what it looks at.
struct CameraView {
    FixedVec3 position;
    FixedVec3 target;
};

class BattleCamera {
public:
    enum Mode : u32 { kOpeningPan = 0, kPartyView = 1, kCameraMove = 2, kHeld = 3, kFree = 4 };
    static constexpr u32 kStandardViews = 3;
    static constexpr s32 kOpeningPanFrames = 5;
    static constexpr u32 kPartyViewFrames = 55;
    static constexpr s32 kNoShake = -1;

    // The encounter's standard views by camera index, and the opening's start.
    static const CameraView kStandard[kStandardViews];
    static const CameraView kOpeningStart;

    // Field of view, near and far of the battle; free mode, no shake, at the opening start.
    void reset();
    // The encounter's camera index 0-2 (signed byte of the encounter record); fatal outside.
    void setStandardIndex(s32 index);
    const CameraView& standardView() const { return kStandard[m_standardIndex]; }

    void startOpeningPan();
    // Victory: at `from` at once, then eased to `to` over 55 frames.
    void startPartyView(const CameraView& from, const CameraView& to);
    // Boss opening: at `from` at once, then eased to the standard view over `frames` frames.
    void startCameraMove(const CameraView& from, u16 frames);
    // Only in the free mode ("camera is not free." otherwise): the standard view at once.
    void toStandardCamera();
    void startShake(s32 frames, Fixed32 amplitudeXY, Fixed32 amplitudeZ);
    void setMode(u32 mode) { m_mode = mode; }

    // One frame: the mode's movement, then (unless held) the shake and the camera applied.
    void update();

    void setView(const CameraView& view);
    CameraView view() const { return {m_camera.position, m_camera.target}; }
    ds::sys3d::CCamera& camera() { return m_camera; }
    const ds::sys3d::CCamera& camera() const { return m_camera; }
    u32 mode() const { return m_mode; }
    bool panFinished() const { return m_panFinished != 0; }
    bool partyViewFinished() const { return m_partyViewFinished != 0; }
    bool moveFinished() const { return m_moveFinished != 0; }
    s32 shakeFrames() const { return m_shakeFrames; }

private:
    void stepOpeningPan();
    void stepPartyView();
    void stepCameraMove();
    void stepShake();

    ds::sys3d::CCamera m_camera;
    u32 m_mode = kFree;
    u32 m_counter = 0;
    u8 m_panFinished = 0;
    u8 m_partyViewFinished = 0;
    u8 m_moveFinished = 0;
    s32 m_shakeFrames = kNoShake;
    CameraView m_saved{};      // the shake's place, and the move's start
    CameraView m_partyEnd{};   // where the party view ends
    u16 m_moveFrames = 0;
    Fixed32 m_shakeX = 0, m_shakeY = 0, m_shakeZ = 0;
    s32 m_standardIndex = 0;
};

// Easing from a to b, t in 20.12 from 0 to 1.0 (a quarter turn): ease-out a + (b − a) sin,
// ease-in b + (a − b) cos; 64-bit products shifted right by 12.
Fixed32 EaseOut(Fixed32 a, Fixed32 b, Fixed32 t);
Fixed32 EaseIn(Fixed32 a, Fixed32 b, Fixed32 t);

}  // namespace btl
