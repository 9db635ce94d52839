// What the action playback needs of the battle around it, as narrow interfaces: the HUD's
// pop-ups and top window, the battle's loaders, formation, light, sound, status display,
// stage and defeat screen effect, the records that describe how an action looks, and the
// performers that act actions out (the shared behaviours and the two side holders). The
// battle system installs the real ones; tests put recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class BaseBattleCharacter;
class BattleBehavior;
class FighterRoster;
class BattleEffect;

// The HUD's pop-up numbers and labels (11 of each, one per fighter id) and its top window.
class PlaybackHud {
public:
    virtual ~PlaybackHud() = default;
    virtual bool anyNumberShowing() const = 0;
    virtual bool anyLabelShowing() const = 0;
    // Colour 0 damage, 1 recovery, 2 the second recovery kind.
    virtual void popNumber(s32 slot, s32 value, const FixedVec3& point, s32 colour) = 0;
    virtual void popLabel(s32 slot, const FixedVec3& point, s32 kind) = 0;
    // Shows the message without the marker.
    virtual void showTopMessage(s32 messageId) = 0;
    // Shows `messageId` with the text of message `wordMessage` in word slot 0.
    virtual void showTopMessageWithWord(s32 messageId, s32 wordMessage) = 0;
    virtual void hideTopWindow() = 0;
};

// The battle's own state and objects the playback reaches.
class PlaybackBattle {
public:
    virtual ~PlaybackBattle() = default;
    // The divided texture loader holds pieces or the divided file loader is not idle.
    virtual bool isLoaderBusy() const = 0;
    virtual void clearLoaders() = 0;
    // The formation row (0 front) of a party position in the current formation.
    virtual s32 formationRow(s32 partyPosition) const = 0;
    virtual void setLightMode(s32 mode) = 0;
    // The status display redraws the member's HP or MP.
    virtual void notifyHpChanged(BaseBattleCharacter& member) = 0;
    virtual void notifyMpChanged(BaseBattleCharacter& member) = 0;
    // The current battle layout (0..2).
    virtual s32 layout() const = 0;
    // A battle sound group is loading or the character manager still loads motions.
    virtual bool isResourceLoading() const = 0;
    // The behaviour manager's current action source (1: a counter action).
    virtual s32 actionSource() const = 0;
    // The battle part dims the stage for an action, and brightens it again.
    virtual void dimStage() = 0;
    virtual void undimStage() = 0;

    // ---- sound
    virtual void playSE(s32 group, s32 number, bool stopSameFirst) = 0;
    virtual void playPairSE(s32 index) = 0;
    virtual bool isSEPlaying(s32 group, s32 number) const = 0;
    virtual void loadSEGroup(s32 group) = 0;
    virtual void releaseSEGroups() = 0;
    virtual void stopAllSE() = 0;
    virtual void stopMusic(s32 fade) = 0;

    // ---- a player's weapons and motion sets
    virtual void showWeapon(BaseBattleCharacter& player, s32 hand, bool shown) = 0;
    // The ability record's weapon bit (bit 5 of its flag byte): -1 without a record.
    virtual s32 abilityShowsWeapons(u32 command) const = 0;
    // Releases the player's weapon, magic and further motion sets and the ability motion.
    virtual void releaseActionMotions(BaseBattleCharacter& player, s32 abilityMotion) = 0;
    // Releases only the ability motion (the pair partner's at the end of a pair action: its
    // weapon and magic motion sets are its own actions' business).
    virtual void releaseAbilityMotion(BaseBattleCharacter& player, s32 abilityMotion) = 0;
    // A continuing stance (a held command).
    virtual bool inContinuingStance(const BaseBattleCharacter& fighter) const = 0;

    // ---- the defeat presentation
    // Selects screen effect `which` at that strength and arms the camera's defeat shake
    // (strength 0: no camera effect).
    virtual void prepareDefeatEffect(s32 which, s32 strength, s32 cameraStrength) = 0;
    virtual void startDefeatEffect() = 0;
    // The fallen monster is handed to the selected effect (it vanishes through it).
    virtual void triggerDefeatEffect(BaseBattleCharacter& monster) = 0;
    virtual bool isDefeatEffectRunning() const = 0;
    virtual void endDefeatEffect() = 0;
    // The monster party records the defeat of the monster's kind.
    virtual void recordDefeat(BaseBattleCharacter& monster) = 0;
};

// How an action looks, from the game's records.
struct PresentationRecord {
    s16 attachKind = 0;
    s16 package = 0;
    s16 number = 0;
    u8 ids[12] = {};  // handed to a flight; the package is the 16-bit value at byte 6
    s16 soundGroup = 0;
    s16 soundNumber = 0;
    s16 length = 0;
};
struct MonsterEffectInfo {
    s16 motion = -1;
    s16 triggerMotion = -1, triggerFrame = -1;
    s16 package = 0, number = 0;
    u8 attachKind = 0;
    s32 length = 0;
    s16 facing[3] = {};
    s16 secondMotion = -1, secondFrame = -1;
    s16 secondPackage = 0, secondNumber = 0;
    s16 soundGroup = 0, soundNumber = 0;
    s16 secondSoundGroup = 0, secondSoundNumber = 0;
};
struct SpellInfo {
    s32 type = 0;
    bool fliesBack = false;  // the effect flies from each target to the caster
    bool group = false;      // hits its targets as one group
};
struct PositionEntry {
    FixedVec3 position{};
    AngleIndex facing = 0;
};
struct MonsterLook {
    u8 kind = 0;          // 5 separate parts, 6 defeated on the spot
    u8 defeatStyle = 0;   // 2 a boss, 1 a defeat effect
    FixedVec3 numberOffset{};  // where numbers and labels show, whole units
};

class PresentationRecords {
public:
    static constexpr u32 kReflectRecord = 4017;

    virtual ~PresentationRecords() = default;
    virtual bool presentation(u32 parameter, PresentationRecord* out) const = 0;
    virtual bool monsterEffects(u32 parameter, s32 monsterId, MonsterEffectInfo* out) const = 0;
    virtual bool spell(u32 parameter, SpellInfo* out) const = 0;
    virtual bool position(u32 parameter, s32 layout, s32 side, PositionEntry* out) const = 0;
    virtual MonsterLook monster(const BaseBattleCharacter& monster) const = 0;
};

// A behaviour that plays an action by itself (the action id's table entry).
class ActionBehavior {
public:
    virtual ~ActionBehavior() = default;
    virtual void babStart(BattleBehavior& playback) = 0;
    // True when its performance is over.
    virtual bool babUpdate(BattleBehavior& playback) = 0;
};

// The party's or the monsters' own performance of an action; calls `finishStep` itself.
class SideBehavior {
public:
    virtual ~SideBehavior() = default;
    virtual void reset() = 0;
    virtual void start(BattleBehavior& playback) = 0;
    virtual void update(BattleBehavior& playback) = 0;
};

// The release of temporary forms that have expired.
class FormRelease {
public:
    virtual ~FormRelease() = default;
    // True when some player's temporary form expires.
    virtual bool collect() = 0;
    virtual void start(BattleBehavior& playback) = 0;
    virtual bool update(BattleBehavior& playback) = 0;
};

// The fighters' forms and the rules' steps that condition changes reach.
class FighterForms {
public:
    virtual ~FighterForms() = default;
    virtual void shrink(BaseBattleCharacter& f) = 0;
    // Leaves the frog, pig and dwarf forms (a failed restore is fatal "return human failed.").
    virtual void restore(BaseBattleCharacter& f) = 0;
    // A monster of kind 6 leaving the battle shows its defeat at once.
    virtual void applyDefeatLook(BaseBattleCharacter& monster) = 0;
    virtual void checkCondition33(BaseBattleCharacter& player) = 0;
    virtual void setFloatHeight(BaseBattleCharacter& player, Fixed32 height) = 0;
    virtual void replaceModel(BaseBattleCharacter& player) = 0;
    virtual void setBodyState(BaseBattleCharacter& f, s32 state) = 0;
    // The continuing command's ability allows the condition.
    virtual bool stanceAllows(const BaseBattleCharacter& f, s32 condition) const = 0;
    // Ends the continuing command (stance word 0, pending action dropped).
    virtual void endStance(BaseBattleCharacter& f) = 0;
    virtual void releaseWeapons(BaseBattleCharacter& f) = 0;
    // The behaviour manager notes the fighter's action as cancelled.
    virtual void noteCancelled(BaseBattleCharacter& f) = 0;
    // A monster with separate parts (kind 5, or its arms) has every part down.
    virtual bool allPartsDown(const BaseBattleCharacter& monster) const = 0;
    // Such a monster's main body takes the pose of the parts still standing.
    virtual void poseForStandingParts(BaseBattleCharacter& monster) = 0;
    // A fallen party member takes its fallen pose and resynchronises with its party record.
    virtual void resyncWithRecord(BaseBattleCharacter& player) = 0;
    // The power-up level (0..3) a party member's charge command raises.
    virtual void clearPowerUp(BaseBattleCharacter& player) = 0;
    // A party member returns to the idle motion its conditions call for.
    virtual void returnToIdle(BaseBattleCharacter& player) = 0;
    // The fighter starts glowing; loses its glow and transient mark.
    virtual void startGlow(BaseBattleCharacter& f) = 0;
    virtual void clearGlow(BaseBattleCharacter& f) = 0;
};

struct PlaybackServices {
    FighterRoster* roster = nullptr;
    BattleEffect* effects = nullptr;
    PlaybackHud* hud = nullptr;
    PlaybackBattle* battle = nullptr;
    PresentationRecords* records = nullptr;
    SideBehavior* playerHolder = nullptr;
    SideBehavior* monsterHolder = nullptr;
    FormRelease* formRelease = nullptr;
    FighterForms* forms = nullptr;
};

}  // namespace btl
