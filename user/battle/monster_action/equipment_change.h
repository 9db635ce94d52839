// The presentation the behaviour manager runs after party members changed the items in their
// hands (command 3035): the pending hand items are equipped, the weapon models and stance
// motions follow, and each member settles again before its turn goes on.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/monster_action_world.h"

namespace btl {

class BattlePlayer;
class FighterRoster;

class EquipmentChangePerformance {
public:
    static constexpr s32 kSlots = 5;
    static constexpr u32 kCommandChanged = 3035;
    static constexpr s32 kConditionBlocked = 16;
    static constexpr s32 kFlagChanging = 50;
    static constexpr s32 kFlagInterrupted = 34;
    // Updates after the motions are ready before an entry stops waiting for its stance.
    static constexpr s32 kStanceWaitUpdates = 5;
    static constexpr s32 kStandbyAfterChange = 3;
    // Entry flags.
    static constexpr u8 kIdle = 0x1, kIdleToo = 0x2, kMotionsReady = 0x4, kStanceChecked = 0x8, kStanceDone = 0x10;

    struct Entry {
        s32 frameCount = 0;
        u8 flags = 0;
        BattlePlayer* player = nullptr;
        s32 poise = 0;  // the stance id before the change
    };

    explicit EquipmentChangePerformance(MonsterActionWorld& world) : m_world(world) {}

    // Takes every party member whose decided action is the change and applies it; true when
    // any entry was filled.
    bool start(FighterRoster& roster);
    // One frame of every entry; true when every entry has finished.
    bool update();

    Entry entries[kSlots];

private:
    bool changeHands(Entry& e);
    void settle(Entry& e);
    MonsterActionWorld& m_world;
};

}  // namespace btl
