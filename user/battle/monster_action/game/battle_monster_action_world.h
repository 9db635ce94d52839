// The monsters' actions' world over the running battle: the monster data's attack records,
// effects info, casting motions and sizes, the ability names, the battle sound, the divided
// loaders, the monsters' models, the brightness fades and the colour plane, the water-form
// class's steps and the separate-parts body's look, and the hand items of the equipment
// change. What reaches the battle's own objects (the monster party's
// rebuild, the behaviour manager's queue, the status display) goes through the hook below,
// which the running battle installs.
#pragma once

#include "user/battle/monster_action/monster_action_world.h"

namespace btl {

class BattleSound;
struct MonsterPlacement;

// The running battle's objects the monsters' actions change.
class MonsterActionBattle {
public:
    virtual ~MonsterActionBattle() = default;
    virtual void replaceFormation(s32 formation) = 0;
    virtual void resolveTargets(BaseBattleCharacter& monster, s32 targetType) = 0;
    virtual void queueFirst(BaseBattleCharacter& monster) = 0;
    virtual void dropAction(BaseBattleCharacter& monster) = 0;
    virtual void refreshMember(BaseBattleCharacter& player) = 0;
    virtual bool anyFighterBusy() const = 0;

    // ---- form and party behaviours
    // The behaviour manager forgets every present monster.
    virtual void forgetMonsters() = 0;
    // A monster joins the party from the placement; false when no slot is free.
    virtual bool addMonster(const MonsterPlacement& placement) = 0;
    // The party layout; the players standing go back home.
    virtual void setPartyLayout(s32 layout) = 0;
    // The status display shows the monster when it is showing a monster as the target.
    virtual void showMonsterStatus(BaseBattleCharacter& monster) = 0;
    // ---- paging and equipment change (see MonsterActionWorld)
    virtual ActionPerformance* namePresentation() = 0;
    virtual PresentedSymbol* visitorSymbol() = 0;
    virtual void stepAside(bool partySide) = 0;
    virtual void stepBack(bool partySide) = 0;
    virtual s32 stanceId(const BaseBattleCharacter& player) const = 0;
    virtual void refreshHandModel(BaseBattleCharacter& player, s32 hand) = 0;
    virtual void dropHandModel(BaseBattleCharacter& player, s32 hand) = 0;
    virtual void reloadWeaponMotions(BaseBattleCharacter& player) = 0;
    virtual s32 motionActionState(const BaseBattleCharacter& player) const = 0;
    virtual bool areMotionsReady(const BaseBattleCharacter& player) const = 0;
    virtual bool isStanceMotionPlaying(const BaseBattleCharacter& player, s32 stance) const = 0;
    virtual void startStanceMotion(BaseBattleCharacter& player) = 0;
    virtual void removeStanceMotion(BaseBattleCharacter& player, s32 stance) = 0;
    virtual void cancelDecidedAction(BaseBattleCharacter& player) = 0;
};

class BattleMonsterActionWorld final : public MonsterActionWorld {
public:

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

    // attack and display behaviours
    bool legLayout(s32 legs, s32 leg, LegLayout* out) const override;
    s32 legModel(const BaseBattleCharacter& monster, s32 slot) const override;
    void releaseLegsFrom(BaseBattleCharacter& monster, s32 keep) override;
    s32 modelAlpha(s32 model) const override;
    void setModelAlpha(s32 model, s32 percent) override;
    FixedVec3 modelPosition(s32 model) const override;
    void placeModel(s32 model, const FixedVec3& position) override;
    void rotateModel(s32 model, const FixedVec3& rotation) override;
    void moveHome(BaseBattleCharacter& monster, const FixedVec3& home) override;
    void clearBestiaryBits(s32 monsterId, u16 mask) override;
    u16 weakElements(const BaseBattleCharacter& monster) const override;
    void setBarrierElements(BaseBattleCharacter& monster, u16 weak, u16 absorb) override;
    void toggleEyes(BaseBattleCharacter& monster) override;

    void completeShapeChange(BaseBattleCharacter& monster) override;
    void enterWaterForm(BaseBattleCharacter& monster) override;
    void breakBarrier(BaseBattleCharacter& monster) override;
    bool createBodyEffect(BaseBattleCharacter& monster) override;
    void destroyBodyEffect(BaseBattleCharacter& monster) override;
    void changeModel(BaseBattleCharacter& monster, s32 monsterId, bool guardModel) override;

    // ---- form and party behaviours
    void stopMusic(s32 fadeFrames) override;
    bool isMusicStopped() const override;
    void startMusic(s32 music) override;
    bool masterValues(s32 monsterId, MasterValues* out) const override;
    void takeRecord(BaseBattleCharacter& monster, s32 monsterId) override;
    void releaseModel(BaseBattleCharacter& monster) override;
    void createModel(BaseBattleCharacter& monster) override;
    void enterMist(BaseBattleCharacter& monster) override;
    void leaveMist(BaseBattleCharacter& monster) override;
    bool summonRecord(s32 monsterId, SummonRecord* out) const override;
    bool formationEntry(u32 index, MonsterPlacement* out) const override;
    bool addMonster(const MonsterPlacement& placement) override;
    void forgetMonsters() override;
    void setPartyLayout(s32 layout) override;
    void showMonsterStatus(BaseBattleCharacter& monster) override;
    u32 fileSize(const char* path) const override;
    void replaceTexture(BaseBattleCharacter& monster, const char* name) override;
    // paging and equipment change
    ActionPerformance* namePresentation() override { return m_battle ? m_battle->namePresentation() : nullptr; }
    PresentedSymbol* visitorSymbol() override { return m_battle ? m_battle->visitorSymbol() : nullptr; }
    void stepAside(bool partySide) override;
    void stepBack(bool partySide) override;
    s32 stanceId(const BaseBattleCharacter& player) const override;
    s32 handItem(const BaseBattleCharacter& player, s32 hand) const override;
    void changeHandItem(BaseBattleCharacter& player, s32 hand, s32 item) override;
    void refreshHandModel(BaseBattleCharacter& player, s32 hand) override;
    void dropHandModel(BaseBattleCharacter& player, s32 hand) override;
    bool isWeapon(s32 item) const override;
    void reloadWeaponMotions(BaseBattleCharacter& player) override;
    void compactBag() override;
    void clearIdleMotion(BaseBattleCharacter& player) override;
    s32 motionActionState(const BaseBattleCharacter& player) const override;
    bool areMotionsReady(const BaseBattleCharacter& player) const override;
    bool isStanceMotionPlaying(const BaseBattleCharacter& player, s32 stance) const override;
    void startStanceMotion(BaseBattleCharacter& player) override;
    void removeStanceMotion(BaseBattleCharacter& player, s32 stance) override;
    void cancelDecidedAction(BaseBattleCharacter& player) override;

private:
    BattleSound* m_sound;
    MonsterActionBattle* m_battle;
};

}  // namespace btl
