// Enemies that are people: drawn, equipped and animated like party members, fighting on the
// monster side with monster data. The enemy player joins the party member and the monster
// over their one base fighter: identity, parameters, gauge, conditions and rewards are the
// monster's; model, motions, hand items, standby poses and death the member's. The NPC is an
// enemy player drawn with an NPC model.
#pragma once

#include <cstddef>

#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

// The enemy-player parameter record (8 bytes of the battle parameter file).
struct EnemyPlayerParameter {
    u16 monsterId;
    s16 characterIndex;
    u16 rightItem;
    u16 leftItem;
};
static_assert(sizeof(EnemyPlayerParameter) == 8);

// The member's model work an enemy player asks for (the battle's player models install it).
class EnemyPlayerModels {
public:
    virtual ~EnemyPlayerModels() = default;
    virtual void buildNow(BattlePlayer& p) = 0;
    virtual void createAsync(BattlePlayer& p) = 0;
    virtual void release(BattlePlayer& p) = 0;
    // Both hand item models at this alpha (percent), the body's left as it is.
    virtual void setHandsAlpha(BattlePlayer& p, s32 alpha) = 0;
    // The condition mark chosen again from the fighter's conditions.
    virtual void refreshConditionMark(BattlePlayer& p) = 0;
    // The running condition mark ended and its slot cleared.
    virtual void endConditionMark(BattlePlayer& p) = 0;
};
EnemyPlayerModels* setEnemyPlayerModels(EnemyPlayerModels* models);

class BattleEnemyPlayer : public BattlePlayer, public BattleMonster {
public:
    BattleEnemyPlayer();
    ~BattleEnemyPlayer() override;

    // ---- the member's own slots
    void initialize() override;
    s32 getCharacterId() const override { return parameter.characterIndex; }
    s32 getWeaponHands() const override;
    s32 getWeaponKind() const override;
    s32 getShieldHand() const override;
    s32 getEquippedItem(u32 hand) const override;
    // "p%02d_00" names of the character (an NPC: "n%03d_00" of the monster's model number).
    virtual void makeModelName(char* out, std::size_t size) const;
    virtual void makeTextureName(char* out, std::size_t size) const;

    // ---- the monster's own slots
    void mbInitialize() override;
    // Fatal "not find enemy player parameter." when the battle parameters have no record.
    void mbSetup(const MonsterParameter* newRecord) override;
    bool mbCreateModel() override;
    bool mbRequestModel() override;
    void mbReleaseModel() override;
    void mbUpdateModel() override {}

    // ---- base slots, the monster's
    s32 getMonsterId() const override { return BattleMonster::getMonsterId(); }
    const FixedVec3* getHomePosition() const override { return BattleMonster::getHomePosition(); }
    void hook9() override { BattleMonster::hook9(); }
    bool hook10() override { return BattleMonster::hook10(); }
    bool toFrog(s32 force) override { return BattleMonster::toFrog(force); }
    bool toPig(s32 force) override { return BattleMonster::toPig(force); }
    common::ConditionSet* getConditionSet() override { return BattleMonster::getConditionSet(); }
    const FighterStats* getBaseStats() const override { return BattleMonster::getBaseStats(); }
    const AttackBlock* getBaseAttackBlock() const override { return BattleMonster::getBaseAttackBlock(); }
    const DefenceBlock* getBaseDefenceBlock() const override { return BattleMonster::getBaseDefenceBlock(); }
    const MagicBlock* getBaseMagicBlock() const override { return BattleMonster::getBaseMagicBlock(); }
    bool canAct() const override { return BattleMonster::canAct(); }
    u16 getHomeRotation() const override { return BattleMonster::getHomeRotation(); }
    u16 getRaceBits() const override { return BattleMonster::getRaceBits(); }
    s32 getCurrentMp() const override { return BattleMonster::getCurrentMp(); }
    s32 getMaxMp() const override { return BattleMonster::getMaxMp(); }
    u8 recordLevel() const override { return BattleMonster::recordLevel(); }
    // ---- base slots, the member's
    bool isModelLoading() const override { return BattlePlayer::isModelLoading(); }
    s32 getCharacterIndex() const override { return BattlePlayer::getCharacterIndex(); }
    bool playStandbyMotion(s32 kind) override { return BattlePlayer::playStandbyMotion(kind); }
    void onModelLoaded() override { BattlePlayer::onModelLoaded(); }
    void onModelStateRequest() override { BattlePlayer::onModelStateRequest(); }
    // ---- base slots of its own
    bool isBerserkFixed() const override { return false; }
    s32 getActorTag() const override { return 0; }
    s32 hook52(const MagicRecord*) const override { return 0; }
    bool hasSetAbility(u32) const override { return false; }
    s32 getRow() const override { return row; }
    // The monster's fade of the body, the hand items taking the same alpha; a fade-in that
    // ends opaque shows the condition mark again, every fade-out step ends it.
    bool fadeInStep(s32 steps) override;
    bool fadeOutStep(s32 steps) override;
    // The monster's gauge, then the member's airtime.
    bool updateGauge(Fixed32 step) override;
    // The home position at the height of the character's battle parameter row.
    void hook44(FixedVec3* out) const override;
    s32 getShownCondition() const override;
    s32 getConditionColourIndex(s32 condition) const override;

    // Kept after set-up (zero before).
    EnemyPlayerParameter parameter{};
    const u8* enemyPlayerParameter = nullptr;
};

class BattleNPC : public BattleEnemyPlayer {
public:
    void makeModelName(char* out, std::size_t size) const override;
    void makeTextureName(char* out, std::size_t size) const override;
    s32 getShownCondition() const override { return BattleMonster::getShownCondition(); }
    s32 getConditionColourIndex(s32 condition) const override { return BattleMonster::getConditionColourIndex(condition); }
    bool takesConditionEffect() const override { return false; }
};

}  // namespace btl
