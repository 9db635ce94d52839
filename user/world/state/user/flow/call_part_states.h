// States that leave the field for another game part: the call-part family (fade out, then
// hand over), "go title" and "call conte event".
#pragma once

#include "platform/base/types.h"
#include "user/world/state/world_state.h"

namespace world {

// Requests its part when it starts, fades both screens to black and then ends the world
// part with the player's place stored in the root context.
class WSCallPart : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    virtual s32 wsGetPartId() const = 0;

protected:
    // Called once the screens are black, just before the state answers 1.
    virtual void beforeLeaving() {}
};

inline constexpr s32 kPartTitle = 3;
inline constexpr s32 kPartCutscene = 7;
inline constexpr s32 kPartBattle = 8;
inline constexpr s32 kPartLoadDisplay = 9;
inline constexpr s32 kPartMonsterReference = 14;
inline constexpr s32 kPartTheater = 15;
inline constexpr s32 kPartMusicPlayer = 22;
inline constexpr s32 kPartDebugMenu = 0;

class WSCallTheater : public WSCallPart {
public:
    s32 wsGetPartId() const override { return kPartTheater; }
};
class WSCallMusicPlayer : public WSCallPart {
public:
    s32 wsGetPartId() const override { return kPartMusicPlayer; }
};
class WSCallMonsterReference : public WSCallPart {
public:
    s32 wsGetPartId() const override { return kPartMonsterReference; }
};
// The save after the ending: the load screen is told so (message 3) before the field ends.
class WSCallEndingAfter : public WSCallPart {
public:
    static constexpr u32 kMsgSaveAfterEnding = 3;
    s32 wsGetPartId() const override { return kPartLoadDisplay; }

protected:
    void beforeLeaving() override;
};
class WSCallTitle : public WSCallPart {
public:
    s32 wsGetPartId() const override { return kPartTitle; }
};

// "go title": black, then the debug menu part with every event flag of banks 0 and 1 cleared.
class WSBackToTitle : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

private:
    s32 m_step = 0;
};

// "call conte event": hands over to the cut-scene part, unless the event command has already
// requested it.
class WSCallConteEvent : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

}  // namespace world
