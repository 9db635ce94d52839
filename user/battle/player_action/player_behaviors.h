// The party members' special actions that need more than the holder's generic flow: the
// fight with its hit timing, the kick, prayer, bluff, endure, examine, the mental wave and
// its recovery, bind cancel, attract, roll-up, pretend-to-cry, remodelling and the
// appearance of a hidden member. Each is started once and updated until it reports the end.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/battle/player_action/player_action_world.h"
#include "user/battle/playback/playback_services.h"

namespace btl {

class BaseBattleCharacter;
class BattlePlayer;

class PlayerActionBehaviorBase : public ActionBehavior {
public:
    explicit PlayerActionBehaviorBase(PlayerActionWorld& world) : m_world(world) {}
    void babStart(BattleBehavior&) override {}

    u32 state = 0;
    s32 counter = 0;

protected:
    PlayerActionWorld& m_world;
};

class PABNormalAttack final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    static constexpr u32 kCommandAim = 25;
    static constexpr const char* kAimMotion = "b_aim";

    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

    // The hit-effect package and hit sound of a hand of the member.
    s32 hitEffectPackage(const BattlePlayer& actor, s32 hand) const;
    SoundId hitSound(const BattlePlayer& actor, s32 hand) const;

    u32 shown = 0;  // bit 0: the critical flash was shown

private:
    void strike(BattleBehavior& playback, BattlePlayer& actor);
    BaseBattleCharacter* m_target = nullptr;
};

class PABKick final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    static constexpr s32 kApproachFrames = 5;
    static constexpr s32 kReturnFrames = 8;
    static constexpr u32 kPositionRecord = 68;

    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class PABPrayer final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    static constexpr s32 kMessageFailed = 70204;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class PABExamine final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// Loads what the action shows and is over at once (roll-up, remodelling, attract).
class PABLoadOnly final : public PlayerActionBehaviorBase {
public:
    PABLoadOnly(PlayerActionWorld& world, s32 record, s32 package, s32 abilityMotion)
        : PlayerActionBehaviorBase(world), m_record(record), m_package(package), m_motion(abilityMotion)
    {
    }
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior&) override { return true; }

private:
    s32 m_record, m_package, m_motion;
};

class PABPrtendToCry final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class PABBluff final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class PABEndure final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class PABMentalWave final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class PABMentalWaveRecover final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    bool babUpdate(BattleBehavior& playback) override;
};

// The appearance of a party member hidden with condition 25.
class BGMControl {
public:
    virtual ~BGMControl() = default;
    virtual void stop(s32 fadeFrames) = 0;
    virtual void releaseData(s32 level) = 0;
    virtual void play(s32 bgm) = 0;
    virtual void reapplyHidden(BattlePlayer& player) = 0;
    // The status display rebuilds its party rows.
    virtual void rebuildPartyRows() = 0;
};

class PABShowSennet final : public PlayerActionBehaviorBase {
public:
    static constexpr s32 kBgm = 29;
    PABShowSennet(PlayerActionWorld& world, BGMControl* bgm) : PlayerActionBehaviorBase(world), m_bgm(bgm) {}
    void babStart(BattleBehavior&) override { state = 0; }
    bool babUpdate(BattleBehavior& playback) override;

private:
    BGMControl* m_bgm;
};

class PABBindCancel final : public PlayerActionBehaviorBase {
public:
    using PlayerActionBehaviorBase::PlayerActionBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

}  // namespace btl
