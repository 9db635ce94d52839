// What the monsters' actions and the shared action behaviours need of the battle around them
// beyond the playback's own services: the monster data they read (attack records, ability
// effects info, casting motions, effect scales, names), sound groups, the loaders, the monster
// models' motions, screen fades and the colour plane, the monster party's rebuild for a new
// formation, the behaviour manager's queue, and the special classes' form changes. The battle
// installs the real one; tests put recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "user/battle/monster_action/leg_layout.h"

namespace btl {

class ActionPerformance;
class BaseBattleCharacter;
struct MonsterPlacement;
struct SummonRecord;

// The master record's values the bosses' form changes take.
struct MasterValues {
    s32 hp = 0;
    s32 mp = 0;
    s32 model = 0;  // the model number
};
class PresentedSymbol;

// A monster's attack record (28 bytes, indexed directly by number).
struct AttackRecord {
    s32 hitFrame = 0;
    s16 hitPackage = 0;
    s16 hitNumber = 0;
    s32 soundFrame = 0;
    s16 soundGroup = -1;
    s16 soundNumber = 0;
    s16 settleFrame = 0;
    s16 resultFrame = 0;
};

// The part of a monster's effects info (72 bytes) its ability presentation reads.
struct AbilityEffects {
    s16 motion = -1;  // the monster's motion for the ability
    s16 triggerMotion[2] = {-1, -1};
    s16 triggerFrame[2] = {-1, -1};
    s16 package = 0;
    s16 soundGroups[2] = {-1, -1};
};

class MonsterActionWorld {
public:
    virtual ~MonsterActionWorld() = default;

    // ---- records
    virtual bool attackRecord(s32 number, AttackRecord* out) const = 0;
    virtual bool abilityEffects(u32 ability, s32 monsterId, AbilityEffects* out) const = 0;
    // The monster record's spell-casting motion (negative for none).
    virtual s32 castingMotion(const BaseBattleCharacter& monster) const = 0;
    // The size record's scale for effects placed on the monster (1.0 without a record).
    virtual Fixed32 effectScale(const BaseBattleCharacter& monster) const = 0;
    // The ability record's name message (-1 without a record).
    virtual s32 abilityNameMessage(u32 ability) const = 0;
    // The monster's class type (0 plain, 7 the class with water and guard forms).
    virtual s32 classType(const BaseBattleCharacter& monster) const = 0;

    // ---- loaders and sound
    virtual bool isTextureLoaderEmpty() const = 0;
    virtual bool isFileLoaderIdle() const = 0;
    virtual void loadSEGroup(s32 group) = 0;  // at once
    virtual void startLoadSEGroup(s32 group) = 0;
    virtual bool isSEGroupLoading() const = 0;
    virtual void playSE(s32 group, s32 number, bool stopSameFirst) = 0;
    virtual bool isSEPlaying(s32 group, s32 number) const = 0;
    // Some present fighter's motion action is still running.
    virtual bool anyFighterBusy() const = 0;

    // ---- a monster's model
    virtual bool hasMotion(const BaseBattleCharacter& monster, s32 motion) const = 0;
    virtual void startAttackMotion(BaseBattleCharacter& monster) = 0;  // 201, not looped, no blend
    virtual bool isAttackMotionOver(const BaseBattleCharacter& monster) const = 0;
    virtual void returnToIdle(BaseBattleCharacter& monster, s32 blendFrames) = 0;
    virtual void setIdleMotion(BaseBattleCharacter& monster, s16 motion) = 0;

    // ---- the screen
    // The screen colour plane: shown, blue, alpha to 5 over 10 frames; and faded out again.
    virtual void startColourPlane() = 0;
    virtual void endColourPlane() = 0;
    // The brightness fade to white and back.
    virtual void fadeOutWhite(s32 frames) = 0;
    virtual void fadeIn(s32 frames) = 0;
    virtual bool isFadedOut() const = 0;
    virtual bool isFadedIn() const = 0;

    // ---- the monster party and the behaviour manager
    // The manager forgets every present monster, the battle-entry record takes the formation,
    // the monster party is built anew for it, its models are made and every monster runs its
    // per-frame step once.
    virtual void replaceFormation(s32 formation) = 0;
    // The monster thinker resolves the targets of the monster's action 0 by target type.
    virtual void resolveTargets(BaseBattleCharacter& monster, s32 targetType) = 0;
    // The fighter is queued at the front with priority (fatal when it already is).
    virtual void queueFirst(BaseBattleCharacter& monster) = 0;
    // The manager drops the fighter's action and the fighter's action is reset.
    virtual void dropAction(BaseBattleCharacter& monster) = 0;
    // The main body of separate parts redraws itself for the parts now alive.
    virtual void redrawParts(BaseBattleCharacter& monster) = 0;
    // The status display refreshes a party member's HP and gauges.
    virtual void refreshMember(BaseBattleCharacter& player) = 0;

    // ---- attack and display behaviours
    // The leg layout record of (leg count, leg index); false without one.
    virtual bool legLayout(s32 legs, s32 leg, LegLayout* out) const = 0;
    // The many-legged boss's leg model in slot 0..7; negative for none (and for other monsters).
    virtual s32 legModel(const BaseBattleCharacter& monster, s32 slot) const = 0;
    // The boss's legs from slot `keep` upward are released for the rest of the battle.
    virtual void releaseLegsFrom(BaseBattleCharacter& monster, s32 keep) = 0;
    // A model of the character manager by index: alpha percent, position, rotation (angle steps).
    virtual s32 modelAlpha(s32 model) const = 0;
    virtual void setModelAlpha(s32 model, s32 percent) = 0;
    virtual FixedVec3 modelPosition(s32 model) const = 0;
    virtual void placeModel(s32 model, const FixedVec3& position) = 0;
    virtual void rotateModel(s32 model, const FixedVec3& rotation) = 0;
    // The monster's home position moves (it is placed there by the caller).
    virtual void moveHome(BaseBattleCharacter& monster, const FixedVec3& home) = 0;
    // The bestiary entry of the monster id loses the bits of `mask`.
    virtual void clearBestiaryBits(s32 monsterId, u16 mask) = 0;
    // The monster record's weak-element word (offset 100), and the barrier's new words: weak
    // at 100 and absorb at 84, on the record the monster keeps and on the monster itself.
    virtual u16 weakElements(const BaseBattleCharacter& monster) const = 0;
    virtual void setBarrierElements(BaseBattleCharacter& monster, u16 weak, u16 absorb) = 0;
    // The eyes change colour: counter slot 0 flips between 0 and 1, the eye frame follows.
    virtual void toggleEyes(BaseBattleCharacter& monster) = 0;

    // ---- the class with water and guard forms (class type 7); nothing for other classes
    // Its shape change completes: the 15-frame body-effect countdown, counter slot 1 cleared,
    // the element words rewritten on it and on the shared master records.
    virtual void completeShapeChange(BaseBattleCharacter& monster) = 0;
    // The water form's element words (on it and on the shared master records).
    virtual void enterWaterForm(BaseBattleCharacter& monster) = 0;
    // The barrier's break: the element words as at the end of the shape change.
    virtual void breakBarrier(BaseBattleCharacter& monster) = 0;
    // Creates the body effect when missing; true when it was created.
    virtual bool createBodyEffect(BaseBattleCharacter& monster) = 0;
    virtual void destroyBodyEffect(BaseBattleCharacter& monster) = 0;
    // The model released and made anew (the guard model when asked), and the monster takes
    // the master record of `monsterId` (kept when there is none).
    virtual void changeModel(BaseBattleCharacter& monster, s32 monsterId, bool guardModel) = 0;

    // ---- form and party behaviours
    // The battle music: stopped with a fade; the stopped test (true once it no longer plays);
    // the music heap restored and music `music` loaded and played.
    virtual void stopMusic(s32 fadeFrames) = 0;
    virtual bool isMusicStopped() const = 0;
    virtual void startMusic(s32 music) = 0;
    // The master record of a monster id; false when there is none.
    virtual bool masterValues(s32 monsterId, MasterValues* out) const = 0;
    // The monster takes the master record of `monsterId` (its own kept when there is none).
    virtual void takeRecord(BaseBattleCharacter& monster, s32 monsterId) = 0;
    // The monster's model released; made anew from its record, placed and scaled.
    virtual void releaseModel(BaseBattleCharacter& monster) = 0;
    virtual void createModel(BaseBattleCharacter& monster) = 0;
    // The mist-form class turns into mist and back; nothing for other classes.
    virtual void enterMist(BaseBattleCharacter& monster) = 0;
    virtual void leaveMist(BaseBattleCharacter& monster) = 0;
    // The summon record of a monster id; false when there is none.
    virtual bool summonRecord(s32 monsterId, SummonRecord* out) const = 0;
    // Entry `index` of the current formation's row; false without a row or outside its entries.
    virtual bool formationEntry(u32 index, MonsterPlacement* out) const = 0;
    // A monster joins the party from the placement in the first slot without a monster or
    // model; false when every slot is taken.
    virtual bool addMonster(const MonsterPlacement& placement) = 0;
    // The behaviour manager forgets every present monster (queues, current actor, lists).
    virtual void forgetMonsters() = 0;
    // The party layout; the players standing go back home.
    virtual void setPartyLayout(s32 layout) = 0;
    // The status display shows the monster when it is showing a monster as the target.
    virtual void showMonsterStatus(BaseBattleCharacter& monster) = 0;
    // The size of a file of the data tree, 0 when it is missing.
    virtual u32 fileSize(const char* path) const = 0;
    // The monster model's texture replaced by the texture of that name.
    virtual void replaceTexture(BaseBattleCharacter& monster, const char* name) = 0;
    // ---- paging and equipment change
    // The battle's one action-name presentation (its fixed variant presents the paging).
    virtual ActionPerformance* namePresentation() = 0;
    // The model slot the paging's visitor stands in.
    virtual PresentedSymbol* visitorSymbol() = 0;
    // A side makes room for the visitor: the party releases its first member's model and body
    // effect when more than 4 members stand; the monsters release every model.
    virtual void stepAside(bool partySide) = 0;
    // A side's models come back: every present member's model made again with model state 0
    // asked for; every monster's model made again and its model step run.
    virtual void stepBack(bool partySide) = 0;
    // A member's stance id (the number of its "b_poise%03d" motion).
    virtual s32 stanceId(const BaseBattleCharacter& player) const = 0;
    // The item a hand holds (negative: none).
    virtual s32 handItem(const BaseBattleCharacter& player, s32 hand) const = 0;
    // The hand takes the item from the bag's reserve, or is emptied for a negative one.
    virtual void changeHandItem(BaseBattleCharacter& player, s32 hand, s32 item) = 0;
    virtual void refreshHandModel(BaseBattleCharacter& player, s32 hand) = 0;
    virtual void dropHandModel(BaseBattleCharacter& player, s32 hand) = 0;
    // The item has a weapon record.
    virtual bool isWeapon(s32 item) const = 0;
    // The member loads the motions of its current stance.
    virtual void reloadWeaponMotions(BaseBattleCharacter& player) = 0;
    virtual void compactBag() = 0;
    // The member's idle motion id becomes -1 (chosen again from its stance).
    virtual void clearIdleMotion(BaseBattleCharacter& player) = 0;
    // The member's motion-action state (0 idle) and whether its model's motions are ready.
    virtual s32 motionActionState(const BaseBattleCharacter& player) const = 0;
    virtual bool areMotionsReady(const BaseBattleCharacter& player) const = 0;
    // The stance motion of `stance`: playing now, started for the current stance, removed.
    virtual bool isStanceMotionPlaying(const BaseBattleCharacter& player, s32 stance) const = 0;
    virtual void startStanceMotion(BaseBattleCharacter& player) = 0;
    virtual void removeStanceMotion(BaseBattleCharacter& player, s32 stance) = 0;
    // The member's decided action is cancelled.
    virtual void cancelDecidedAction(BaseBattleCharacter& player) = 0;
};

}  // namespace btl
