// The save page: the three player slots with their summaries and a fourth row back to the
// title. Confirming a slot asks once, or twice when the slot holds a party; the save then runs
// over frames through the watcher and the page reports it done (with a jingle) or failed (the
// slot keeps its old save and its summary). After the completed game (event flag 987) there is
// no cancel, a save leads to the title, and leaving the page clears the flag.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/page/slot/mss_slot_pages.h"

namespace world {

class MSSSave : public MenuSubState {
public:
    enum Phase : s32 {
        kBuild = 0, kChoose = 1, kAskSave = 2, kAskOverwrite = 3, kAskReturn = 4, kSaving = 5, kReport = 6,
        kFadeToTitle = 7, kLeaveToTitle = 8,
    };
    static constexpr u32 kFlagBank = 0;
    static constexpr s32 kFlagCompleted = 987;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    s32 phase() const { return m_phase; }
    u32 selectedRow() const { return m_selectedRow; }
    // The outcome of the last save of this visit: 0 none, 1 saved, 2 failed.
    u8 saveOutcome() const { return m_outcome; }
    const SlotSummary& summary(u32 slot) const { return m_summaries[slot < kSlotCount ? slot : 0]; }
    s32 lastJingle() const { return m_jingle.last(); }

private:
    void input(s32 id);
    void ask(u32 message, Phase next);
    void stepSave();
    void finishSave(bool ok);
    void rereadSummary(u32 slot);

    s32 m_phase = kBuild;
    u32 m_selectedRow = 0;
    s32 m_counter = 0;
    u8 m_saveStarted = 0;
    u8 m_outcome = 0;
    SlotSummary m_summaries[kSlotCount];
    SlotJinglePlayer m_jingle;
};

}  // namespace world
