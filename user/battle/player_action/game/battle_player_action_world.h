// The party actions' world over the running battle: the effect manager's and the battle
// sound's loaders, the HUD, the party's money and bag, the item and ability records, the
// command presentation records of the battle parameters, the weapons' attribute words, the
// hit-timing records of the player data, the hit-sound table of the battle parameters and the
// built-in hit-effect table, the fighters' model loads, and the steal roll; the close-up
// camera and the member's model work go through the narrow hooks below.
#pragma once

#include <functional>

#include "user/battle/player_action/player_action_world.h"
#include "user/battle/stage/battle_screen_tint.h"

class GameParameter;

namespace btl {

class Battle2D;
class BattleEffect;
class BattleSound;
class FighterRoster;

// The battle camera as the close-up moves it.
class CloseUpCamera {
public:
    virtual ~CloseUpCamera() = default;
    virtual void place(const FixedVec3& position, const FixedVec3& target) = 0;
    virtual void restore() = 0;
};

// A member's model work the actions ask for (the battle's player models).
class PlayerActionModels {
public:
    virtual ~PlayerActionModels() = default;
    virtual void loadAbilityMotion(BattlePlayer& player, s32 number) = 0;
    virtual bool isMotionLoading() const = 0;
    virtual void addMotion(BattlePlayer& player, const char* name) = 0;
    virtual void removeMotion(BattlePlayer& player, const char* name) = 0;
    virtual void prepareWeaponMotions(BattlePlayer& player) = 0;
    virtual void removeStandEffect(BattlePlayer& player) = 0;
    virtual void releaseModel(BattlePlayer& player) = 0;
    virtual void rebuildAppearance(BattlePlayer& player) = 0;
};

struct PlayerActionGame {
    Battle2D* hud = nullptr;
    BattleEffect* effects = nullptr;
    BattleSound* sound = nullptr;
    GameParameter* game = nullptr;
    CloseUpCamera* camera = nullptr;
    PlayerActionModels* models = nullptr;
    // The battle's fighters (ids 0-10) whose model loads the actions wait for.
    const FighterRoster* fighters = nullptr;
    // Redraws a member's row on the status display (none: nothing to redraw).
    std::function<void(BattlePlayer&)> refreshStatusRow;
    // The monster party's money over its six slots.
    s32 monsterMoney = 0;
    bool wireless = false;
};

class BattlePlayerActionWorld final : public PlayerActionWorld {
public:
    // Rows of the built-in hit-effect table: one per weapon kind index.
    static constexpr s32 kHitEffectKinds = 23;
    // The plain hit of a weapon.
    static constexpr s32 kPlainHitPackage = 202;

    explicit BattlePlayerActionWorld(const PlayerActionGame& game) : m_game(game) {}
    // What the battle hands over as it goes (the HUD once it exists, the money at the start).
    PlayerActionGame& game() { return m_game; }

    // The battle parameters' 44-byte presentation record whose id is the command.
    bool commandPresentation(u32 command, CommandPresentation* out) const override;
    // The player data's hit-timing record of the motion.
    bool hitTiming(const BattlePlayer& player, s32 motion, HitTiming* out) const override;
    s32 magicKind(u32 ability) const override;
    // The ability record's allowed-condition set holds condition 5.
    bool abilityAllowsSilence(u32 ability) const override;
    s32 itemAbility(s32 item) const override;
    bool itemExists(s32 item) const override;
    bool itemIsKind7Equipment(s32 item) const override;
    s32 itemNameMessage(s32 item) const override;
    s32 abilityNameMessage(u32 ability) const override;
    s32 playerNumber(const BattlePlayer& player) const override;

    HandWeapon handWeapon(const BattlePlayer& player, s32 hand) const override;
    // The member's attack element override (0xFFFF when it has none).
    u32 forcedAttribute(const BattlePlayer& player) const override;
    // Arrows (weapon kind index 8) in the first hand, or in the second.
    bool holdsKind8Weapon(const BattlePlayer& player) const override;
    // The built-in table's package of the kind index, chosen by the attribute word and the
    // flags as the battle's pair rows are; 0 outside the table or when the row names none.
    s32 hitEffectPackage(s32 kindIndex, u32 attribute, bool flag15, bool flag57) const override;
    // The battle parameters' hit-sound row of the kind index; group -1 without one.
    SoundId hitSound(s32 kindIndex, u32 attribute, bool flag15, bool flag57, bool flag56) const override;
    void prepareWeaponMotions(BattlePlayer& player) override;

    void loadEffectPackage(s32 package) override;
    bool isEffectPackageLoading() const override;
    void loadSEGroup(s32 group) override;
    void startLoadSEGroup(s32 group) override;
    bool isSEGroupLoading() const override;
    void loadAbilityMotion(BattlePlayer& player, s32 number) override;
    bool isMotionLoading() const override;
    void addModelMotion(BattlePlayer& player, const char* name) override;
    void removeModelMotion(BattlePlayer& player, const char* name) override;

    bool anchorPoint(BaseBattleCharacter& fighter, s32 anchor, FixedVec3* out) const override;
    void setCamera(const FixedVec3& position, const FixedVec3& target) override;
    void restoreBattleCamera() override;
    void hideHud() override;
    void showHud() override;
    void setStateFlag(s32 flag, bool on) override;
    bool labelIdle(s32 fighterId) const override;
    // Some present fighter's model is still being loaded or rebuilt.
    bool anyFighterBusy() const override;
    void playSE(s32 group, s32 number, bool stopSame) override;
    void removeStandEffect(BattlePlayer& player) override;
    void refreshStance(BattlePlayer& player) override;
    void startIdleMotion(BattlePlayer& player) override;
    void startAbilityQuake(BaseBattleCharacter& actor) override;
    bool isWireless() const override { return m_game.wireless; }
    void startColourPlane() override { startBlueTint(); }
    void endColourPlane() override { endBlueTint(); }
    void showTopMessageWithNumber(s32 message, s32 value) override;
    void showTopMessageWithItemName(s32 message, s32 item) override;
    void showTopMessageWithName(s32 message, s32 nameMessage) override;

    u32 partyMoney() const override;
    void setPartyMoney(u32 money) override;
    s32 monsterPartyMoney() const override { return m_game.monsterMoney; }
    void addItem(s32 item, s32 count) override;
    s32 bagCount(s32 item) const override;
    s32 rollSteal(BaseBattleCharacter& thief, BaseBattleCharacter& monster) override;
    // Some steal slot of the monster's record names an item.
    bool hasStealItem(const BaseBattleCharacter& monster) const override;
    // The party's formation in the game parameters flips (the battle puts it back at its end).
    void toggleFormation() override;

    void setStolenItem(BattlePlayer& player, s32 item) override { member(player).stolenItem = static_cast<s16>(item); }
    void setLandingDistance(BattlePlayer& player, Fixed32 distance) override { member(player).landingDistance = distance; }
    void setLeapWord(BattlePlayer& player, s32 value) override { member(player).leapWord = value; }
    bool hasFollowUp(const BattlePlayer& player) const override { return member(player).followUp != 0; }
    void setFollowUp(BattlePlayer& player, u32 ability, Fixed32 wait) override;
    s32 formCounter(const BattlePlayer& player) const override { return member(player).formCounter; }
    void clearFormState(BattlePlayer& player, bool counterToo) override;
    void releaseModel(BattlePlayer& player) override;
    void rebuildAppearance(BattlePlayer& player) override;
    void refreshStatusRow(BattlePlayer& player) override
    {
        if (m_game.refreshStatusRow) m_game.refreshStatusRow(player);
    }

    // What the actions leave with a member for the rest of the battle: the item it stole (-1
    // none), the distance of its landing, its leap word, the ability it follows up with and
    // that ability's wait, the temporary form's counter and its two state bytes.
    struct MemberState {
        s16 stolenItem = -1;
        Fixed32 landingDistance = 0;
        s32 leapWord = 0;
        u32 followUp = 0;
        Fixed32 followUpWait = 0;
        s32 formCounter = 0;
        u8 formBytes[2] = {};
    };
    static constexpr s32 kMembers = 5;
    // The state of the member at the player's party position (a spare one for a player
    // without a position).
    MemberState& member(const BattlePlayer& player);
    const MemberState& member(const BattlePlayer& player) const;
    // The battle's start: every member's state cleared.
    void resetMembers();

private:
    void showWithWord(s32 message, const char16_t* word);

    PlayerActionGame m_game;
    MemberState m_members[kMembers + 1];
};

}  // namespace btl
