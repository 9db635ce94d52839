// The behaviours the playback's own table plays for both sides, each running its action
// frame by frame: the refused escape, poison damage, hiding and showing, the song's results,
// the explosion that replaces the monster party, the giant that replaces it keeping the
// actor's HP, the order to attack, the water form's charge, the revival of a body's parts,
// the barrier's break, the guard form, and the paging, in which the actor's side steps aside
// while a visiting character pages through a book.
//
// The water form's charge, the barrier's break and the end of an ability that changes the
// water-form class's shape rewrite the element words of that class's master records (monsters
// 168, 199, 223 and 225) as well as the fighter's own: the master data keep the change for the
// rest of the program, and later battles with those monsters start with it. The behaviours
// do not undo it; the class's own steps rely on the words as the last battle left them.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/monster_action_world.h"
#include "user/battle/playback/playback_services.h"
#include "user/rules/battle/action/battle_action.h"

namespace btl {

class SharedBehavior : public ActionBehavior {
public:
    // A message stays at least this many frames before the behaviour goes on.
    static constexpr s32 kMessageFrames = 60;

    explicit SharedBehavior(MonsterActionWorld& world) : m_world(world) {}

    s32 state = 0;
    s32 frameCount = 0;

protected:
    // Counts a frame; true once the window has stayed `frames` frames and nothing loads.
    bool messageWaitOver(BattleBehavior& playback, s32 frames);
    MonsterActionWorld& m_world;
};

class BABImpossiveEscape final : public SharedBehavior {
public:
    static constexpr s32 kMessage = 70222;
    static constexpr s32 kFrames = 21;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class BABPoisonDamage final : public SharedBehavior {
public:
    static constexpr s32 kFrames = 3;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// Hides (condition 25) or shows the acting party member again.
class BABHide : public SharedBehavior {
public:
    static constexpr s32 kSoundGroup = 156;
    static constexpr s32 kMinimumFrames = 40;
    static constexpr s32 kCondHidden = 25;
    BABHide(MonsterActionWorld& world, s32 motion, s32 sound) : SharedBehavior(world), m_motion(motion), m_sound(sound)
    {
    }
    explicit BABHide(MonsterActionWorld& world) : BABHide(world, 4, 3) {}
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    virtual void finish(BaseBattleCharacter& player);

private:
    s32 m_motion;
    s32 m_sound;
};

class BABShow final : public BABHide {
public:
    explicit BABShow(MonsterActionWorld& world) : BABHide(world, 41, 4) {}

protected:
    void finish(BaseBattleCharacter& player) override;
};

class BABSongRhysical final : public SharedBehavior {
public:
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior&) override {}
    bool babUpdate(BattleBehavior& playback) override;
};

class BABLoudExplosion final : public SharedBehavior {
public:
    static constexpr s32 kMessage = 70064;
    static constexpr s32 kPackage = 367;
    static constexpr s32 kSoundGroup = 127;
    static constexpr s32 kFormation = 910;
    static constexpr s32 kFadeAt = 20;
    static constexpr u32 kFadeOutStarted = 0x1, kReplaced = 0x2, kFadeInStarted = 0x4;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

    u32 flags = 0;
    s32 fadeFrames = 0;
    BattleAction action;
};

class BABGrowingGigantic final : public SharedBehavior {
public:
    static constexpr s32 kSoundGroup = 120;
    static constexpr s32 kFormation = 954;
    static constexpr s32 kGiant = 234;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class BABAttackOrder final : public SharedBehavior {
public:
    static constexpr s32 kMessage = 70008;
    static constexpr s32 kOrdered = 162;
    static constexpr u32 kCommand = 5;
    static constexpr u32 kSpell = 4524;
    static constexpr s32 kTargetType = 1;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class BAChargeWater final : public SharedBehavior {
public:
    static constexpr s32 kMessage = 70071;
    static constexpr s32 kSoundGroup = 129;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class BABRevival final : public SharedBehavior {
public:
    static constexpr u32 kAbility = 88;
    static constexpr s32 kFlagGone = 48;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class BABBarrierBreak final : public SharedBehavior {
public:
    static constexpr s32 kMessage = 70117;
    static constexpr s32 kSoundGroup = 129;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

class BABDefencePosture final : public SharedBehavior {
public:
    static constexpr s32 kMessage = 70072;
    static constexpr s32 kSoundGroup = 120;
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
};

// The actor's side fades out and makes room, a visiting character comes in and is presented
// by the fixed name presentation, the ability's effects and results run, and the side comes
// back and fades in.
class BABPaging final : public SharedBehavior {
public:
    static constexpr u32 kAbility = 82;
    static constexpr const char* kVisitorModelName = "n028_00";
    static constexpr const char* kVisitorMotionName = "b_paging";
    static constexpr s32 kFadeSteps = 5;
    static constexpr s32 kVisitorFadeFrames = 5;
    static constexpr s32 kVisitorOpaque = 31;
    // The visitor's fade runs this many updates before the stage is cleared.
    static constexpr s32 kHoldUpdates = 4;
    enum Step : s32 {
        kLoading = 0,
        kFadingOut = 6,
        kPresenting = 11,
        kEffectsEnding = 10,
        kVisitorLoading = 16,
        kVisitorMotion = 17,
        kHolding = 18,
        kModelsReturning = 19,
        kFadingIn = 20,
    };
    using SharedBehavior::SharedBehavior;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

private:
    bool step(BattleBehavior& playback, BaseBattleCharacter& actor);
    bool m_partySide = false;
};

}  // namespace btl
