// What the battle script commands need of the battle around them, as narrow interfaces: the
// behaviour manager, the two parties, the master data, the battle flow, music and sound
// effects, the top message window, the character manager that holds the script models, and
// the battle effects. The battle installs the real ones (script_adapters.h holds those over
// the landed classes); tests put recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class BaseBattleCharacter;
class BattleCharacterManager;
class TargetSelection;
struct BattleAction;

// The behaviour manager as the scripts see it.
class ScriptBehavior {
public:
    virtual ~ScriptBehavior() = default;
    // The fighter whose action is executed or was executed last; null before the first.
    virtual BaseBattleCharacter* actor() const = 0;
    // The current mode (1: a counter action).
    virtual s32 mode() const = 0;
    // The command of the action being executed.
    virtual u32 executingCommand() const = 0;
    virtual void startEventAction(BaseBattleCharacter* actor, const BattleAction& action) = 0;
    // True once the event action has been played.
    virtual bool finishEventAction() = 0;
    virtual bool isBehaviorDone() = 0;
    // Sets the behaviour player's state word to 0.
    virtual void clearBehaviorState() = 0;
    // One step of the behaviour; true when it finished.
    virtual bool updateBehavior() = 0;
    virtual void clearQueues() = 0;
};

// What the scripts ask of the two parties beyond the character manager's slots.
class ScriptParty {
public:
    virtual ~ScriptParty() = default;
    // The character id of a party member's party data.
    virtual s32 characterIdOf(const BaseBattleCharacter& player) const = 0;
    // Some party member is alive.
    virtual bool anyAlive() const = 0;
    // Puts the character into the party and the battle; null when that cannot be done.
    virtual BaseBattleCharacter* addPlayer(s32 characterId) = 0;
    // The many-legged boss's remaining legs.
    virtual s32 remainingLegs(const BaseBattleCharacter& boss) const = 0;
    // The status display redraws the member's line.
    virtual void refreshStatus(BaseBattleCharacter& player) = 0;
};

// The master data the commands read.
class ScriptMasterData {
public:
    virtual ~ScriptMasterData() = default;
    // The spell's kind when a spell record with that id exists.
    virtual bool spellKind(s32 id, s32* kind) const = 0;
    virtual bool itemExists(s32 id) const = 0;
    // The ability record of the command exists and marks a physical ability.
    virtual bool isPhysicalAbility(u32 command) const = 0;
    // The condition record: the signed timer value at byte 2 and flag k.
    virtual s32 conditionTime(s32 condition) const = 0;
    virtual bool conditionFlag(s32 condition, s32 k) const = 0;
    // The condition-addition test of the formulas.
    virtual bool canAddCondition(s32 condition, BaseBattleCharacter& target) const = 0;
};

// The battle system's steps the commands trigger.
class ScriptBattleFlow {
public:
    virtual ~ScriptBattleFlow() = default;
    virtual void setResult(s32 result) = 0;
    virtual void setNextPhase(s32 phase) = 0;
    // Halts the battle system and lets the battle part end without its own fade-out.
    virtual void haltWithoutFade() = 0;
    // The command selection starts over (event mode).
    virtual void resetCommandSelection() = 0;
    // The mosaic screen transition of the battle's end.
    virtual void startEndTransition() = 0;
    // One frame of it; true while it runs.
    virtual bool stepEndTransition() = 0;
    virtual void endEndTransition() = 0;
};

// Battle music and sound effects.
class ScriptSound {
public:
    virtual ~ScriptSound() = default;
    virtual void stopBgm(s32 fadeFrames) = 0;
    virtual bool isBgmStopped() const = 0;
    virtual void freeBgm() = 0;
    virtual void loadBgm(s32 id) = 0;
    virtual bool isBgmLoadPending() const = 0;
    // Loads the music and plays it.
    virtual void playBgm(s32 id) = 0;
    // Plays music already loaded by `loadBgm`, without loading it again.
    virtual void startLoadedBgm(s32 id) = 0;
    virtual void startLoadSeGroup(s32 group) = 0;
    virtual bool isSeLoading() const = 0;
    virtual void playSe(s32 group, s32 id, bool stopSameFirst, s32 volume, s32 pan) = 0;
    virtual void releaseAllSe() = 0;
};

// The top message window of the HUD.
class ScriptMessages {
public:
    virtual ~ScriptMessages() = default;
    virtual void show(u32 messageNo, bool keep) = 0;
    virtual void hide() = 0;
};

// The character manager that holds the script models (and the palette flasher's targets).
class ScriptModels {
public:
    virtual ~ScriptModels() = default;
    // The index of the new character, negative on failure.
    virtual s32 create(const char* modelName) = 0;
    virtual void remove(s32 index) = 0;
    virtual bool isModelReady(s32 index) const = 0;
    virtual bool isMotionReady(s32 index) const = 0;
    virtual bool isSubTextureReady(s32 index) const = 0;
    virtual bool isLoading(s32 index) const = 0;
    virtual void requestSubTexture(s32 index, const char* name) = 0;
    virtual void addMotion(s32 index, const char* name) = 0;
    virtual void startMotion(s32 index, s32 motion, bool loop, s32 blend) = 0;
    virtual void setPosition(s32 index, const FixedVec3& position) = 0;
    virtual void setRotation(s32 index, u16 x, u16 y, u16 z) = 0;
    virtual void setScale(s32 index, const FixedVec3& scale) = 0;
    virtual s32 alpha(s32 index) const = 0;
    virtual void setAlpha(s32 index, s32 alpha) = 0;
    virtual s32 shadowAlpha(s32 index) const = 0;
    virtual void setShadowAlpha(s32 index, s32 alpha) = 0;
    virtual void setShadowShown(s32 index, bool shown) = 0;
    virtual void setShadowHeight(s32 index, Fixed32 height) = 0;
    virtual FixedVec3 shadowScale(s32 index) const = 0;
    virtual void setShadowScale(s32 index, const FixedVec3& scale) = 0;
    virtual void setHidden(s32 index, bool hidden) = 0;
    virtual void addPaletteColor(s32 index, u16 colour) = 0;
};

// The battle effect manager: condition effects on monsters.
class ScriptEffects {
public:
    static constexpr s32 kConditionPackage = 680;

    virtual ~ScriptEffects() = default;
    // Starts an effect of the package at the fighter's hit point; the handle, negative when
    // none could be started.
    virtual s32 startAt(s32 package, s32 index, BaseBattleCharacter& fighter) = 0;
};

struct ScriptServices {
    BattleCharacterManager* characters = nullptr;
    ScriptBehavior* behavior = nullptr;
    ScriptParty* party = nullptr;
    TargetSelection* targets = nullptr;
    ScriptMasterData* data = nullptr;
    ScriptBattleFlow* flow = nullptr;
    ScriptSound* sound = nullptr;
    ScriptMessages* messages = nullptr;
    ScriptModels* models = nullptr;
    ScriptEffects* effects = nullptr;
};

}  // namespace btl
