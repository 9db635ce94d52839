// Game parts: the scenes the part system runs one at a time. Every part is one static
// object registered under a fixed id; it asks for its successor with gmRequestPart and then
// marks itself finished (or suspended, to be resumed later).
#pragma once

#include "platform/base/types.h"

namespace sys {

// Policy tag of the game's part system.
struct MorvoGamePartSystemPolicy {};

template <typename Policy>
class GamePart {
public:
    // A new part is finished and not suspended: nothing runs until it is initialised.
    GamePart() = default;
    virtual ~GamePart() = default;

    // finished = 0, then doInitialize.
    virtual void initialize()
    {
        m_finished = 0;
        doInitialize();
    }
    // suspended = 0, doUninitialize, finished = 1.
    virtual void uninitialize()
    {
        m_suspended = 0;
        doUninitialize();
        m_finished = 1;
    }
    virtual void suspend() { doSuspend(); }
    // suspended = 0, then doResume.
    virtual void resume()
    {
        m_suspended = 0;
        doResume();
    }
    virtual void doInitialize() = 0;
    virtual void doUninitialize() = 0;
    virtual void doSuspend() {}
    virtual void doResume() {}
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    virtual void processFrame() = 0;
    // Part messages; the answer of a part that knows none is 0.
    virtual u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) { return 0; }

    bool isSuspended() const { return m_suspended != 0; }
    bool isFinished() const { return m_finished != 0; }
    void setSuspended(bool on) { m_suspended = on ? 1 : 0; }
    void setFinished(bool on) { m_finished = on ? 1 : 0; }

private:
    u8 m_suspended = 0;
    u8 m_finished = 1;
};

// The game's part: a frame is the engine's begin-frame work, the scene's update and draw
// slots, and the engine's end-frame work.
class MorvoGamePart : public GamePart<MorvoGamePartSystemPolicy> {
public:
    // Frame start: sleep check, frame tick, colour planes and fades, pad and touch panel,
    // 3D matrix stack reset, one step of the divided file loader.
    void beginFrame() override;
    // Frame end: play-time clock, sound layer, end-of-frame wait.
    void endFrame() override;
    // preUpdate / draw / update / postDraw1-3 as enabled, then the debug menu step while the
    // debug menu system is enabled.
    void processFrame() override;

    // False while the debug menu is open, unless parts are kept running under it.
    virtual bool isUpdateEnabled();
    virtual bool isDrawEnabled() { return true; }
    virtual void preUpdate() {}
    virtual void draw() = 0;
    virtual void update() = 0;
    virtual void postDraw1() {}
    virtual void postDraw2() {}
    virtual void postDraw3() {}
};

}  // namespace sys
