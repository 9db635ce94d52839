/*
 * Combines the party member and monster halves into one fighter and settles which half answers.
 * mbSetup must run before equipment or the character's model name is asked for, as it copies the
 * character index and both items from the battle parameter record into parameter. Model work goes
 * to one EnemyPlayerModels object shared by all these fighters. While none is installed,
 * mbCreateModel only marks the fighter ready and the fades change the body alone.
 */
#include "user/rules/battle/special/enemy_player.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {
namespace {
constexpr const char* kSrc = "battle_enemy_player";
constexpr s32 kFlagAlternate = 39;
constexpr s32 kFrog = 4;
constexpr u32 kHands = 2;
EnemyPlayerModels* g_models = nullptr;

// Joins the bytes low byte first, so 0x34, 0x12 gives 0x1234 whatever the alignment of the data.
u16 readU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
s32 readS32(const u8* p)
{
    // The bytes are widened to u32 before shifting, so a high top byte does not shift into the
    // sign of an int.
    return static_cast<s32>(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                            (static_cast<u32>(p[3]) << 24));
}
bool isCategory(s32 item, s32 category) { return ItemManager::instance().getCategory(static_cast<s16>(item)) == category; }
}  // namespace

// Returns the previous object so that a caller can put it back. Neither object is owned or deleted
// here.
EnemyPlayerModels* setEnemyPlayerModels(EnemyPlayerModels* models)
{
    EnemyPlayerModels* before = g_models;
    g_models = models;
    return before;
}

BattleEnemyPlayer::BattleEnemyPlayer() = default;

// Uses the installed models object if a model is still held, so that object must outlive the
// fighters or be uninstalled first.
BattleEnemyPlayer::~BattleEnemyPlayer() { mbReleaseModel(); }

void BattleEnemyPlayer::initialize()
{
    BattleMonster::mbInitialize();
    // Both halves write to one base fighter. The member's runs second, so its value stands
    // wherever both set the same field.
    BattlePlayer::initialize();
    enemyPlayerParameter = nullptr;
    parameter = {};
}

void BattleEnemyPlayer::mbInitialize() { initialize(); }

void BattleEnemyPlayer::mbSetup(const MonsterParameter* newRecord)
{
    BattleMonster::mbSetup(newRecord);
    const s32 id = BattleMonster::getMonsterId();
    enemyPlayerParameter = id < 0 ? nullptr : BattleParameter::instance().findEnemyPlayer(static_cast<u16>(id));
    if (!enemyPlayerParameter) ORV_PANIC(kSrc, "not find enemy player parameter.");
    // Record layout: monster id at byte 0, character index at 2, right item at 4, left item at 6.
    // The order here must match the fields of EnemyPlayerParameter.
    parameter = {readU16(enemyPlayerParameter), static_cast<s16>(readU16(enemyPlayerParameter + 2)),
                 readU16(enemyPlayerParameter + 4), readU16(enemyPlayerParameter + 6)};
    characterId = parameter.characterIndex;
}

s32 BattleEnemyPlayer::getEquippedItem(u32 hand) const { return hand == 0 ? parameter.rightItem : parameter.leftItem; }

// Gives 0 for a weapon in the right hand only, 1 for the left only, -2 for both and -1 for none.
// Flag 39 gives -1 whatever is equipped.
s32 BattleEnemyPlayer::getWeaponHands() const
{
    if (isBattleFlag(kFlagAlternate)) return -1;
    const bool right = isCategory(getEquippedItem(0), ItemManager::kCategoryWeapon);
    const bool left = isCategory(getEquippedItem(1), ItemManager::kCategoryWeapon);
    if (right && left) return -2;
    if (right) return 0;
    if (left) return 1;
    return -1;
}

s32 BattleEnemyPlayer::getWeaponKind() const
{
    if (isBattleFlag(kFlagAlternate) || hasCondition(kFrog)) return 0;
    // The right hand is looked at first, so with two weapons its kind is the one returned.
    for (u32 hand = 0; hand < kHands; ++hand) {
        const s32 item = getEquippedItem(hand);
        if (isCategory(item, ItemManager::kCategoryWeapon)) return WeaponKindIndexOf(item);
    }
    return 0;
}

s32 BattleEnemyPlayer::getShieldHand() const
{
    if (isBattleFlag(kFlagAlternate)) return -1;
    for (u32 hand = 0; hand < kHands; ++hand) {
        if (isCategory(getEquippedItem(hand), ItemManager::kCategoryProtection)) return static_cast<s32>(hand);
    }
    return -1;
}

void BattleEnemyPlayer::makeModelName(char* out, std::size_t size) const
{
    // Character index 3 gives "p03_00".
    std::snprintf(out, size, "p%02d_00", static_cast<s32>(parameter.characterIndex));
}

void BattleEnemyPlayer::makeTextureName(char* out, std::size_t size) const { makeModelName(out, size); }

bool BattleEnemyPlayer::mbCreateModel()
{
    if (g_models) g_models->buildNow(*this);
    else displayState = kModelReady;
    return true;
}

bool BattleEnemyPlayer::mbRequestModel()
{
    if (g_models) g_models->createAsync(*this);
    return true;
}

void BattleEnemyPlayer::mbReleaseModel()
{
    if (g_models && modelIndex >= 0) g_models->release(*this);
    // Cleared after the release, which is handed the fighter with its index still set. A second
    // call, such as the destructor's, then finds -1 and releases nothing.
    modelIndex = -1;
    displayState = kNoModel;
}

bool BattleEnemyPlayer::fadeInStep(s32 steps)
{
    // With no model there is nothing to fade, so the fade-in reports itself finished at once.
    if (displayState == kNoModel) return true;
    const bool opaque = BattleMonster::fadeInStep(steps);
    if (g_models) {
        // Follows the base step, so the hand items take the alpha the body has just been given.
        g_models->setHandsAlpha(*this, getAlpha());
        if (opaque) g_models->refreshConditionMark(*this);
    }
    return opaque;
}

bool BattleEnemyPlayer::fadeOutStep(s32 steps)
{
    const bool clear = BattleMonster::fadeOutStep(steps);
    if (g_models) {
        g_models->setHandsAlpha(*this, getAlpha());
        g_models->endConditionMark(*this);
    }
    return clear;
}

bool BattleEnemyPlayer::updateGauge(Fixed32 step)
{
    const bool full = BattleMonster::updateGauge(step);
    // The airtime advances whether or not the gauge filled; only the monster's gauge decides the
    // result.
    addJumpTime(step);
    return full;
}

void BattleEnemyPlayer::hook44(FixedVec3* out) const
{
    *out = homePosition;
    // The height is the first four bytes of the character's row; without a row the home height
    // stays.
    if (const u8* row = BattleParameter::instance().getCharacterRow(parameter.characterIndex)) out->y = readS32(row);
}

s32 BattleEnemyPlayer::getShownCondition() const { return BattlePlayer::getShownCondition(); }

s32 BattleEnemyPlayer::getConditionColourIndex(s32 condition) const
{
    // Maps the six conditions that have a colour to 1-6 in rising order. Any other number, such as
    // 15, 16 or 19, gives 0.
    switch (condition) {
    case 14: return 1;
    case 17: return 2;
    case 18: return 3;
    case 20: return 4;
    case 21: return 5;
    case 22: return 6;
    default: return 0;
    }
}

void BattleNPC::makeModelName(char* out, std::size_t size) const
{
    // The number comes from the monster record, not from parameter; without a record the name is
    // "n000_00".
    const s16 number = record ? static_cast<s16>(readU16(record->battle4)) : 0;
    std::snprintf(out, size, "n%03d_00", number);
}

void BattleNPC::makeTextureName(char* out, std::size_t size) const
{
    const s16 number = record ? static_cast<s16>(readU16(record->battle4)) : 0;
    const s16 variant = record ? static_cast<s16>(readU16(record->battle4 + 2)) : 0;
    // Number 12 with variant 3 gives the texture "n012_00_03" while the model stays "n012_00".
    // Variant 0 uses the model's name for both.
    if (variant == 0) std::snprintf(out, size, "n%03d_00", number);
    else std::snprintf(out, size, "n%03d_00_%02d", number, variant);
}

}  // namespace btl
