// The battle opening: fades in and shows how the battle begins (normal, the party striking
// first, a back attack, a surprise attack, or a boss introduction), walks the party in and
// hands over to the main phase.
#pragma once

#include "platform/base/types.h"
#include "user/battle/phase/opening_stage.h"
#include "user/battle/system/base_battle.h"

namespace btl {

// The shared state and steps of the six sequences.
class BattleOpeningBase : public BaseBattle {
public:
    explicit BattleOpeningBase(OpeningStage& stage) : m_stage(stage) {}
    void bbEnd(BattleSystem&) override {}

    bool hasBoss = false;
    BossOpening boss{};
    u8 arrived[OpeningStage::kSlots] = {};
    u32 subState = 0;
    u32 frameCounter = 0;

protected:
    // Unable slots count as arrived; able ones walk in.
    void walkIn();
    // Newly arrived players settle; true once all have arrived.
    bool stepArrivals();
    void placeAble(OpeningStage::Turn turn);
    void startTurnBack();
    // Players whose turn-back motion ended get motion 38; true once all have.
    bool stepTurnBack();
    // Ends the opening: the main phase follows.
    void finish(BattleSystem& system, bool standardCamera);
    // Releases the mark effects and closes the top window.
    void releaseAndHide();
    s32 bossMessage(bool normalSequence) const;
    // The boss sequences' first three steps; true once they are through (sub-state 3).
    bool stepBossIntro(bool walk);

    OpeningStage& m_stage;
};

class BattleNormalAttack : public BattleOpeningBase {
public:
    using BattleOpeningBase::BattleOpeningBase;
    void bbBegin(BattleSystem& system) override;
    void bbUpdate(BattleSystem& system) override;
};

class BattleInitiativeAttack : public BattleOpeningBase {
public:
    static constexpr u32 kMarkFrame = 6;
    using BattleOpeningBase::BattleOpeningBase;
    void bbBegin(BattleSystem& system) override;
    void bbEnd(BattleSystem&) override { releaseAndHide(); }
    void bbUpdate(BattleSystem& system) override;
    u32 flags = 0;  // bit 0 effects started, bit 1 effects ended
};

class BattleBackAttack : public BattleOpeningBase {
public:
    using BattleOpeningBase::BattleOpeningBase;
    void bbBegin(BattleSystem& system) override;
    void bbEnd(BattleSystem&) override { releaseAndHide(); }
    void bbUpdate(BattleSystem& system) override;
};

class BattleSurpriseAttack : public BattleOpeningBase {
public:
    // The sequence lasts until its frame counter has passed this.
    static constexpr u32 kMinimumFrames = 44;
    using BattleOpeningBase::BattleOpeningBase;
    void bbBegin(BattleSystem& system) override;
    void bbEnd(BattleSystem&) override { releaseAndHide(); }
    void bbUpdate(BattleSystem& system) override;
};

class BossNormalAttack : public BattleOpeningBase {
public:
    using BattleOpeningBase::BattleOpeningBase;
    void bbBegin(BattleSystem& system) override;
    void bbUpdate(BattleSystem& system) override;
};

class BossBackAttack : public BattleOpeningBase {
public:
    using BattleOpeningBase::BattleOpeningBase;
    void bbBegin(BattleSystem& system) override;
    void bbEnd(BattleSystem&) override { releaseAndHide(); }
    void bbUpdate(BattleSystem& system) override;
};

inline constexpr s32 kInitiativeMessage = 70190;
inline constexpr s32 kSurpriseMessage = 70191;
inline constexpr s32 kBackAttackMessage = 70192;
inline constexpr s32 kBossFromBeyondMessage = 70400;
inline constexpr s32 kBossPairMessage = 1180;
inline constexpr s32 kBossNormalOnlyMessage = 70540;
inline constexpr u32 kBossFadeDelay = 2;
inline constexpr u32 kBossMessageFrames = 30;
inline constexpr s32 kMotionArrived = 38;

// The sequence for an opening kind: 0 normal (4 with a boss record), 1 initiative, 2 back
// attack (5 with a boss record), 3 surprise.
u32 chooseOpeningSequence(u32 openingKind, bool hasBoss);

class BattleOpening : public BaseBattle {
public:
    enum Sequence : u32 {
        kNormal = 0,
        kInitiative = 1,
        kBackAttack = 2,
        kSurprise = 3,
        kBossNormal = 4,
        kBossBackAttack = 5,
        kSequenceCount = 6,
    };

    explicit BattleOpening(OpeningStage& stage);
    void bbBegin(BattleSystem& system) override;
    void bbEnd(BattleSystem&) override {}
    void bbUpdate(BattleSystem& system) override;

    u32 startDelay = 0;
    u32 chosen = kNormal;

private:
    OpeningStage& m_stage;
    BattleNormalAttack m_normal;
    BattleInitiativeAttack m_initiative;
    BattleBackAttack m_back;
    BattleSurpriseAttack m_surprise;
    BossNormalAttack m_bossNormal;
    BossBackAttack m_bossBack;
    BattleOpeningBase* m_table[kSequenceCount];
};

}  // namespace btl
