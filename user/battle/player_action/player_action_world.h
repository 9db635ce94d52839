// What a party member's action performance needs of the battle around it beyond the
// playback's own services: the action records, the loaders, motions, the camera and HUD of
// the close-up, the party's money and bag, and the per-member state the actions leave
// behind. The battle installs the real one; tests put recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class BaseBattleCharacter;
class BattlePlayer;

// The 44-byte presentation record of a command: what the action-name presentation plays.
struct CommandPresentation {
    static constexpr s32 kPlayerNumbers = 15;
    static constexpr s16 kOwnIdle = 9999;  // follow-up: the player's own idle motion

    s16 id = 0;
    s16 preparation[kPlayerNumbers] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    s16 followUp = -1;
    s16 package = -1;
    s16 effect = 0;
    s16 anchor = 0;  // 0 effect point, 1 model position, 2 the hand joint
    s16 seGroup = -1;
    s16 seId = 0;
};

// A hit-timing record of a player's motion: which hand strikes each hit, at which frame, and
// when its sound plays (-1 none).
struct HitTiming {
    s16 id = 0;
    s16 hand[2] = {0, 1};
    s16 frame[2] = {-1, -1};
    s16 soundFrame[2] = {-1, -1};
};

// The weapon a hand holds, as the hit tables see it.
struct HandWeapon {
    bool held = false;
    s32 item = 0;
    s32 kindIndex = 0;
    u32 attribute = 0;
};

struct SoundId {
    s32 group = 0;
    s32 number = 0;
    bool operator==(const SoundId&) const = default;
};

class PlayerActionWorld {
public:
    virtual ~PlayerActionWorld() = default;

    // ---- records
    virtual bool commandPresentation(u32 command, CommandPresentation* out) const = 0;
    // The hit-timing record of the player's motion; false when it has none.
    virtual bool hitTiming(const BattlePlayer& player, s32 motion, HitTiming* out) const = 0;
    // The magic record's kind byte of an ability (0 when it has none).
    virtual s32 magicKind(u32 ability) const = 0;
    // The ability record lets its caster act under condition 5.
    virtual bool abilityAllowsSilence(u32 ability) const = 0;
    // The item record's ability field (-1 without a record).
    virtual s32 itemAbility(s32 item) const = 0;
    virtual bool itemExists(s32 item) const = 0;
    // Weapon or protection whose ability's magic record has kind byte 7.
    virtual bool itemIsKind7Equipment(s32 item) const = 0;
    virtual s32 itemNameMessage(s32 item) const = 0;
    virtual s32 abilityNameMessage(u32 ability) const = 0;
    // The player number (0-14) a member's presentation records are indexed by.
    virtual s32 playerNumber(const BattlePlayer& player) const = 0;

    // ---- weapons and the battle's hit tables
    virtual HandWeapon handWeapon(const BattlePlayer& player, s32 hand) const = 0;
    // 0xFFFF when the member has no forced attribute.
    virtual u32 forcedAttribute(const BattlePlayer& player) const = 0;
    virtual bool holdsKind8Weapon(const BattlePlayer& player) const = 0;
    virtual s32 hitEffectPackage(s32 kindIndex, u32 attribute, bool flag15, bool flag57) const = 0;
    virtual SoundId hitSound(s32 kindIndex, u32 attribute, bool flag15, bool flag57, bool flag56) const = 0;
    // The member readies the weapon motions of its hands.
    virtual void prepareWeaponMotions(BattlePlayer& player) = 0;

    // ---- loaders
    virtual void loadEffectPackage(s32 package) = 0;  // asynchronous
    virtual bool isEffectPackageLoading() const = 0;
    virtual void loadSEGroup(s32 group) = 0;  // at once
    virtual void startLoadSEGroup(s32 group) = 0;
    virtual bool isSEGroupLoading() const = 0;
    virtual void loadAbilityMotion(BattlePlayer& player, s32 number) = 0;
    virtual bool isMotionLoading() const = 0;
    virtual void addModelMotion(BattlePlayer& player, const char* name) = 0;
    virtual void removeModelMotion(BattlePlayer& player, const char* name) = 0;

    // ---- camera, HUD and battle state
    // Where effects sit on a fighter: 0 its effect point, 1 its model position, 2 a player's
    // hand joint, 4 the anchor of the form release; false leaves the effect where it is.
    virtual bool anchorPoint(BaseBattleCharacter& fighter, s32 anchor, FixedVec3* out) const = 0;
    virtual void setCamera(const FixedVec3& position, const FixedVec3& target) = 0;
    virtual void restoreBattleCamera() = 0;
    virtual void hideHud() = 0;
    virtual void showHud() = 0;
    virtual void setStateFlag(s32 flag, bool on) = 0;
    // The HUD's label pop-up of one fighter is idle.
    virtual bool labelIdle(s32 fighterId) const = 0;
    // Some fighter is still acting something out (the character manager's busy test).
    virtual bool anyFighterBusy() const = 0;
    virtual void playSE(s32 group, s32 number, bool stopSame) = 0;
    virtual void removeStandEffect(BattlePlayer& player) = 0;
    virtual void refreshStance(BattlePlayer& player) = 0;
    virtual void startIdleMotion(BattlePlayer& player) = 0;
    virtual void startAbilityQuake(BaseBattleCharacter& actor) = 0;
    virtual bool isWireless() const = 0;
    // The screen colour plane of ability 74: shown and tinted, or faded out again.
    virtual void startColourPlane() = 0;
    virtual void endColourPlane() = 0;
    // The top window shows `message` with a number, or an item's name, in word slot 0.
    virtual void showTopMessageWithNumber(s32 message, s32 value) = 0;
    virtual void showTopMessageWithItemName(s32 message, s32 item) = 0;
    virtual void showTopMessageWithName(s32 message, s32 nameMessage) = 0;

    // ---- the party
    virtual u32 partyMoney() const = 0;
    virtual void setPartyMoney(u32 money) = 0;
    // The money fields of the battle's monster party records, summed over its 6 slots.
    virtual s32 monsterPartyMoney() const = 0;
    virtual void addItem(s32 item, s32 count) = 0;
    virtual s32 bagCount(s32 item) const = 0;
    virtual s32 rollSteal(BaseBattleCharacter& thief, BaseBattleCharacter& monster) = 0;
    // The monster holds an item in any of its three steal slots.
    virtual bool hasStealItem(const BaseBattleCharacter& monster) const = 0;
    virtual void toggleFormation() = 0;

    // ---- the member's own state
    virtual void setStolenItem(BattlePlayer& player, s32 item) = 0;
    virtual void setLandingDistance(BattlePlayer& player, Fixed32 distance) = 0;
    virtual void setLeapWord(BattlePlayer& player, s32 value) = 0;
    virtual bool hasFollowUp(const BattlePlayer& player) const = 0;
    virtual void setFollowUp(BattlePlayer& player, u32 ability, Fixed32 wait) = 0;
    virtual s32 formCounter(const BattlePlayer& player) const = 0;
    // Leaves or enters the temporary form's state: its two state bytes (and, entering, the
    // form counter) become 0.
    virtual void clearFormState(BattlePlayer& player, bool counterToo) = 0;
    virtual void releaseModel(BattlePlayer& player) = 0;
    virtual void rebuildAppearance(BattlePlayer& player) = 0;
    virtual void refreshStatusRow(BattlePlayer& player) = 0;
};

}  // namespace btl
