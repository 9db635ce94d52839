// The end-of-action release of the temporary form (battle flag 39): members whose form has
// run out, or who fell in it, take their normal appearance again after a short effect.
#pragma once

#include "platform/base/types.h"
#include "user/battle/player_action/player_action_world.h"
#include "user/battle/playback/playback_services.h"

namespace btl {

class BattlePlayer;

class FormReleasePerformance final : public FormRelease {
public:
    static constexpr u32 kListCapacity = 11;
    static constexpr s32 kFormCounterLimit = 2;  // released above this
    static constexpr s32 kPackage = 701;
    static constexpr s32 kSEGroup = 156;
    static constexpr s32 kReleaseMotion = 2003;

    FormReleasePerformance(PlayerActionWorld& world, FighterRoster* roster) : m_world(world), m_roster(roster) {}

    bool collect() override;
    void start(BattleBehavior& playback) override;
    bool update(BattleBehavior& playback) override;

    u32 count() const { return m_count; }
    BattlePlayer* listed(u32 i) const;

    u8 done = 0;
    u32 state = 0;
    s32 counter = 0;
    u32 released = 0;

private:
    void add(BattlePlayer* p);

    PlayerActionWorld& m_world;
    FighterRoster* m_roster;
    BattleBehavior* m_playback = nullptr;
    BattlePlayer* m_list[kListCapacity] = {};
    u32 m_count = 0;
};

}  // namespace btl
