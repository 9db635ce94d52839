// What the monsters' actions and the shared action behaviours need of the battle around them
// beyond the playback's own services: the monster data they read (attack records, ability
// effects info, casting motions, effect scales, names), sound groups, the loaders, the monster
// models' motions, screen fades and the colour plane, the monster party's rebuild for a new
// formation, the behaviour manager's queue, and the special classes' form changes. The battle
// installs the real one; tests put recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class BaseBattleCharacter;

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
};

}  // namespace btl
