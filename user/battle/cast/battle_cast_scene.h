// One scripted scene inside a battle (a summon or a story scene "sNN_NN"): loads the scene's
// scripts and cast list, runs the event manager once per frame until a script ends the
// event, lets the player skip when the script allows it, and releases everything. Whoever
// stages the scene creates one, calls `setup`, then `run` every frame until it returns true,
// then destroys it.
#pragma once

#include <memory>

#include "platform/base/types.h"

namespace evt {
class EventCamera;
}
namespace ds::sys3d {
class CCamera;
}

namespace btl {

// The scene's camera. The event camera is built above the battle, which installs a maker at
// start-up (`btlSetCastCameraMaker`); without one a scene runs without a camera.
class BattleCastCamera {
public:
    virtual ~BattleCastCamera() = default;
    virtual evt::EventCamera* eventCamera() = 0;
    virtual void resetToDefaults() = 0;
    // The camera's frame update and application.
    virtual void update() = 0;
    // The same camera as the scenes take it (null: the scenes keep theirs).
    virtual ds::sys3d::CCamera* sceneCamera() = 0;
};
using BattleCastCameraMaker = BattleCastCamera* (*)();
// Returns the maker installed before.
BattleCastCameraMaker btlSetCastCameraMaker(BattleCastCameraMaker maker);

// Run before each further script frame of a confirmed skip (the battle installs the step that
// lets queued texture transfers complete); null runs nothing. Returns the hook installed before.
using BattleCastSkipFrameHook = void (*)();
BattleCastSkipFrameHook btlSetCastSkipFrameHook(BattleCastSkipFrameHook hook);

class BattleCast {
public:
    enum State : u32 { kNotStarted = 0, kRunning = 1, kFinished = 2, kReleased = 3 };
    // The entry of the script archive that holds the global script.
    static constexpr u32 kGlobalScriptEntry = 194;
    // The pad button and the frames of the skip fade; the sound effects' fade on a skip.
    static constexpr u16 kSkipButton = 0x0002;
    static constexpr u32 kSkipFadeFrames = 15;
    static constexpr u32 kSkipSeFadeFrames = 30;
    // A skipped scene that has not ended after this many script frames is a fatal stop
    // (its script never reaches its end command).
    static constexpr u32 kSkipFrameLimit = 100000;

    // Publishes itself and its camera (the battle-event commands act through them).
    BattleCast();
    ~BattleCast();
    BattleCast(const BattleCast&) = delete;
    BattleCast& operator=(const BattleCast&) = delete;

    // The scene "s%02d_%02d" of a and b; state 0; the camera to its defaults.
    void setup(u32 a, u32 b);
    // One frame: true once the scene is over and released.
    bool run();
    // The camera's frame update and application.
    void drawCamera();

    State state() const { return m_state; }
    // Null without a camera maker.
    evt::EventCamera* camera() { return m_camera ? m_camera->eventCamera() : nullptr; }
    ds::sys3d::CCamera* sceneCamera() { return m_camera ? m_camera->sceneCamera() : nullptr; }
    // The scene running now, null when none.
    static BattleCast* current();

private:
    void start();
    bool step();
    void terminate();

    void* m_castList = nullptr;
    void* m_globalScript = nullptr;
    void* m_localScript = nullptr;
    u32 m_castSize = 0;
    u32 m_globalSize = 0;
    u32 m_localSize = 0;
    u32 m_sceneA = 0;
    u32 m_sceneB = 0;
    State m_state = kNotStarted;
    BattleCastCamera* m_camera = nullptr;
};

// What stages a scene in a battle does around it: the face archive open and the skip state
// reset while the scene runs, the scene created, run once per frame and destroyed.
class BattleCastStaging {
public:
    ~BattleCastStaging();
    void start(u32 a, u32 b);
    // One frame: true once the scene is over (or none was started).
    bool step();
    BattleCast* scene() { return m_scene.get(); }

private:
    std::unique_ptr<BattleCast> m_scene;
};

}  // namespace btl
