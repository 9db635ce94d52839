// The opening demo part (21): the title menu over a 3D scene in which one character walks
// along the opening stage without end while the camera follows it. The views alternate
// frame by frame (following view with the menu, ahead view with the bottom picture); after
// 30 seconds without a decision the part hands over to the movie part (2).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_shadow_object.h"
#include "user/framework/part/game_part.h"
#include "user/title/title_contents.h"

namespace ds::sys3d {
class Scene;
class CCamera;
}  // namespace ds::sys3d

namespace title {
class Double3DTask;
}

namespace part {

// The title contents as the demo uses them (no changes).
class OpeningContents : public title::TitleContents {};

class OpeningDemoPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 21;
    static constexpr u32 kOverlaySlot = 8;
    static constexpr const char* kWalker = "n300_00";
    static constexpr const char* kCompanionFolder = "OBJ/NPC";
    static constexpr const char* kCompanionFile = "n300_01.nmdp.lz";
    static constexpr const char* kWalkMotion = "v08";
    static constexpr u32 kWalkMotionId = 1001;
    static constexpr const char* kStage = "o00_00";
    static constexpr u32 kTimeoutSeconds = 30;
    static constexpr u32 kFadeFrames = 60;
    static constexpr u32 kDecideMusicFade = 60, kTimeoutMusicFade = 59;
    static constexpr u32 kMusicSet = 2;
    static constexpr u32 kRepeatDelay = 90, kRepeatInterval = 6;

    // The walk, 20.12 fixed point.
    static constexpr Fixed32 kOne = 4096;
    static constexpr FixedVec3 kTrackStart{80 * kOne, 0, 1000 * kOne};
    static constexpr FixedVec3 kWalkerOffset{0, 25 * kOne, 15 * kOne};
    static constexpr Fixed32 kTrackStep = 4 * kOne;
    static constexpr Fixed32 kWrapBelow = -1800 * kOne;
    static constexpr Fixed32 kWrapJump = 2880 * kOne;
    static constexpr FixedVec3 kFollowEye{0, 110 * kOne, 135 * kOne};
    static constexpr FixedVec3 kFollowTarget{0, 44 * kOne, 55 * kOne};
    static constexpr FixedVec3 kAheadEye{0, 0xBCE66, -29 * kOne};
    static constexpr FixedVec3 kAheadTarget{0, 44 * kOne, -205 * kOne};

    static OpeningDemoPart& instance();
    // The demo's camera (one for the whole program).
    static ds::sys3d::CCamera& camera();

    ~OpeningDemoPart() override;

    void doInitialize() override;
    void doUninitialize() override;
    // The common frame start without the frame tick and the matrix stack reset: the camera
    // the last update loaded stays for this frame's drawing.
    void beginFrame() override;
    // The common frame end, then the frame is marked done for the interrupt task.
    void endFrame() override;
    void draw() override;
    void update() override;

    void setupDemo();
    void frameDemo();
    void teardownDemo();

    void clearWord() { m_word = 0; }

    // Inspection (tests).
    OpeningContents* contents() { return m_contents; }
    title::Double3DTask* frameTask() { return m_frameTask; }
    const FixedVec3* eyeTrack() const { return m_eyeTrack; }
    const FixedVec3* targetTrack() const { return m_targetTrack; }
    s16 character() const { return m_character; }
    u16 timeoutCounter() const { return m_timeout; }
    bool isFinishing() const { return m_finishing != 0; }

private:
    OpeningDemoPart() = default;
    // Menu, cursor and logo for the following view; the bottom picture for the ahead view.
    void showViewSprites(bool following);
    void beginLeaving();

    u32 m_word = 0;
    ds::sys3d::Scene* m_scene = nullptr;
    title::Double3DTask* m_frameTask = nullptr;
    OpeningContents* m_contents = nullptr;
    FixedVec3* m_eyeTrack = nullptr;
    FixedVec3* m_targetTrack = nullptr;
    s16 m_character = -1;
    ds::sys3d::CShadowObject m_companion;
    ds::sys3d::CModelSet m_companionModel;
    ds::CFileData m_companionFile;
    u16 m_timeout = 0;
    u8 m_finishing = 0;
    u32 m_repeatDelay = 0;
    u32 m_repeatInterval = 0;
    u32 m_appFreeAtStart = 0;
    u32 m_sysFreeAtStart = 0;
};

// The walk's step on the following view: both tracks move towards -z and jump forward once
// the eye track has passed the end of the stage.
void StepDemoTracks(FixedVec3* eye, FixedVec3* target);

}  // namespace part
