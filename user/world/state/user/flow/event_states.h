// The states around event scripts run in the field ("field event prepare", "field event",
// "middle event prepare") and two short stagings: the first save-area message ("1stsp") and
// the book item's music-and-message scene ("use sexual book").
#pragma once

#include "platform/base/types.h"
#include "user/world/state/world_state.h"

namespace menu {
class MessageWindow;
}

namespace world {

class WSCSound;

// Brings the field to rest for six frames (contacts and the NPC, player and bind objects
// still run), then starts the event's script thread.
class WSFieldEventPrepare : public WorldState {
public:
    static constexpr s32 kRestFrames = 6;
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

private:
    s32 m_counter = 0;
};

// Runs while the event plays: the event camera is applied; hands over to the cut-scene part
// when the event asks for it. Afterwards the characters move again, a partner turned towards
// the player turns back and the field camera follows the player again.
class WSFieldEvent : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
};

// One frame of rest for an event started in the middle of another state.
class WSMiddleEventPrepare : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

// "1stsp": one message in the message window, closed by the second button or a touch.
class WS1stSPDirection : public WorldState {
public:
    static constexpr u32 kMessage = 1000130;
    static constexpr u16 kCloseButton = 0x0002;
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    s32 step() const { return m_step; }

private:
    s32 m_step = 0;
    s32 m_counter = 0;
    menu::MessageWindow* m_window = nullptr;
};

// "use sexual book": the field music fades, the book's music plays under one message, then
// the field music comes back.
class WSSexualDirection : public WorldState {
public:
    static constexpr u32 kBookBgm = 38;
    static constexpr u32 kMessage = 50096;
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    s32 rememberedBgm() const { return m_bgm; }
    // The bank loaded with a remembered BGM.
    static u32 bankOfBgm(u32 bgm);

private:
    s32 m_step = 0;
    s32 m_counter = 0;
    s32 m_bgm = -1;
    s32 m_bgmIndex = 0;
    WSCSound* m_sound = nullptr;
    u32 m_sysFree = 0, m_appFree = 0;
};

}  // namespace world
