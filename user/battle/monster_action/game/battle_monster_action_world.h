// The monsters' actions' world over the running battle: the monster data's attack records,
// effects info, casting motions and sizes, the ability names, the battle sound, the divided
// loaders, the monsters' models, the brightness fades and the colour plane, and the
// water-form class's steps. What reaches the battle's own objects (the monster party's
// rebuild, the behaviour manager's queue, the status display) goes through the hook below,
// which the running battle installs.
#pragma once

#include "user/battle/monster_action/monster_action_world.h"

namespace btl {

class BattleSound;

// The running battle's objects the monsters' actions change.
class MonsterActionBattle {
public:
    virtual ~MonsterActionBattle() = default;
    virtual void replaceFormation(s32 formation) = 0;
    virtual void resolveTargets(BaseBattleCharacter& monster, s32 targetType) = 0;
    virtual void queueFirst(BaseBattleCharacter& monster) = 0;
    virtual void dropAction(BaseBattleCharacter& monster) = 0;
    virtual void redrawParts(BaseBattleCharacter& monster) = 0;
    virtual void refreshMember(BaseBattleCharacter& player) = 0;
    virtual bool anyFighterBusy() const = 0;
};

class BattleMonsterActionWorld final : public MonsterActionWorld {
public:
    static constexpr u32 kColourPlane = 0;

    BattleMonsterActionWorld(BattleSound* sound, MonsterActionBattle* battle) : m_sound(sound), m_battle(battle) {}

    bool attackRecord(s32 number, AttackRecord* out) const override;
    bool abilityEffects(u32 ability, s32 monsterId, AbilityEffects* out) const override;
    s32 castingMotion(const BaseBattleCharacter& monster) const override;
    Fixed32 effectScale(const BaseBattleCharacter& monster) const override;
    s32 abilityNameMessage(u32 ability) const override;
    s32 classType(const BaseBattleCharacter& monster) const override;

    bool isTextureLoaderEmpty() const override;
    bool isFileLoaderIdle() const override;
    void loadSEGroup(s32 group) override;
    void startLoadSEGroup(s32 group) override;
    bool isSEGroupLoading() const override;
    void playSE(s32 group, s32 number, bool stopSameFirst) override;
    bool isSEPlaying(s32 group, s32 number) const override;
    bool anyFighterBusy() const override { return m_battle && m_battle->anyFighterBusy(); }

    bool hasMotion(const BaseBattleCharacter& monster, s32 motion) const override;
    void startAttackMotion(BaseBattleCharacter& monster) override;
    bool isAttackMotionOver(const BaseBattleCharacter& monster) const override;
    void returnToIdle(BaseBattleCharacter& monster, s32 blendFrames) override;
    void setIdleMotion(BaseBattleCharacter& monster, s16 motion) override;

    void startColourPlane() override;
    void endColourPlane() override;
    void fadeOutWhite(s32 frames) override;
    void fadeIn(s32 frames) override;
    bool isFadedOut() const override;
    bool isFadedIn() const override;

    void replaceFormation(s32 formation) override;
    void resolveTargets(BaseBattleCharacter& monster, s32 targetType) override;
    void queueFirst(BaseBattleCharacter& monster) override;
    void dropAction(BaseBattleCharacter& monster) override;
    void redrawParts(BaseBattleCharacter& monster) override;
    void refreshMember(BaseBattleCharacter& player) override;

    void completeShapeChange(BaseBattleCharacter& monster) override;
    void enterWaterForm(BaseBattleCharacter& monster) override;
    void breakBarrier(BaseBattleCharacter& monster) override;
    bool createBodyEffect(BaseBattleCharacter& monster) override;
    void destroyBodyEffect(BaseBattleCharacter& monster) override;
    void changeModel(BaseBattleCharacter& monster, s32 monsterId, bool guardModel) override;

private:
    BattleSound* m_sound;
    MonsterActionBattle* m_battle;
};

}  // namespace btl
