/*
 * Answers the questions and carries out the requests that the party's actions make of the running
 * game. Records come from the shared parameter, ability, item and party tables, while effects,
 * sound, models, camera, HUD and fighters are reached through the pointers in m_game. Each of
 * those pointers is tested before use: with one missing, a request does nothing and a query gives
 * an idle or empty answer, so waiting states are not held up. A small state per party member,
 * chosen by party position, holds the follow-up and the temporary form.
 */
#include "user/battle/player_action/game/battle_player_action_world.h"

#include "system/dgs/word/dgs_word.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/battle/sound/battle_sound.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/character/player/player_party.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/item/data/item_record.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/formula/escape_steal_formula.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {

constexpr s32 kVolume = 127;
constexpr s16 kNone = -1;
constexpr s32 kFighterIds = 11;
constexpr s32 kConditionSilence = 5;
constexpr u8 kMagicKindSeven = 7;

// The command presentation record: id, a preparation motion per player number, then the
// follow-up motion, the effect (package, id, anchor) and the sound (group, id).
constexpr u32 kPresentationSize = 44;
// Byte offsets into the record, whose fields are 16 bits wide. The preparation motions fill bytes
// 2 to 31, which makes room for 15 player numbers.
constexpr u32 kPreparationAt = 2;
constexpr u32 kFollowUpAt = 32;
constexpr u32 kPackageAt = 34;
constexpr u32 kEffectAt = 36;
constexpr u32 kAnchorAt = 38;
constexpr u32 kSEGroupAt = 40;
constexpr u32 kSEIdAt = 42;
// These two checks stop the build if the record size or the number of preparation motions changes
// without the offsets above.
static_assert(BattleParameter::kRecordSizes[BattleParameter::kAbilityStagingTable] == kPresentationSize);
static_assert(kPreparationAt + 2 * CommandPresentation::kPlayerNumbers == kFollowUpAt);

// Reads the low byte first, one byte at a time, so the record needs no alignment. Bytes 0x2C 0x01
// give 300, and 0xFF 0xFF gives -1.
s16 s16At(const u8* record, u32 at) { return static_cast<s16>(static_cast<u16>(record[at] | (record[at + 1] << 8))); }

// The built-in hit-effect rows: eleven words chosen by the attribute rule of the battle's pair
// rows (word 0 the plain hit; then the attribute bits 0x20, 0x10, 0x08, 0x100, 0x400, 0x200,
// 0x80, the critical flag, flag 57 and an unused flag). Every weapon kind strikes with the
// plain hit; -1 names none and falls back to word 0.
constexpr s16 kHitEffectRow[BattleParameter::kEffectPairCount] = {
    BattlePlayerActionWorld::kPlainHitPackage, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};

}  // namespace

// Decodes a raw record into the struct. Passing null for out only asks whether the record exists,
// and on failure out is left untouched.
bool BattlePlayerActionWorld::commandPresentation(u32 command, CommandPresentation* out) const
{
    // Record ids are signed 16-bit values, so anything larger cannot match.
    if (command > 0x7FFF) return false;
    // The parameters hold every record whole (a short last record is padded with zeros).
    const u8* r = BattleParameter::instance().findAbilityStaging(static_cast<s32>(command));
    if (!r) return false;
    if (out) {
        out->id = s16At(r, 0);
        // Player number 3, for example, is read from byte 2 + 2 * 3 = 8.
        for (u32 n = 0; n < CommandPresentation::kPlayerNumbers; ++n) out->preparation[n] = s16At(r, kPreparationAt + 2 * n);
        out->followUp = s16At(r, kFollowUpAt);
        out->package = s16At(r, kPackageAt);
        out->effect = s16At(r, kEffectAt);
        out->anchor = s16At(r, kAnchorAt);
        out->seGroup = s16At(r, kSEGroupAt);
        out->seId = s16At(r, kSEIdAt);
    }
    return true;
}

// The record is found by motion alone; the player makes no difference. As with
// commandPresentation, out may be null and is untouched on failure.
bool BattlePlayerActionWorld::hitTiming(const BattlePlayer&, s32 motion, HitTiming* out) const
{
    const pl::HitTimingRecord* r = pl::PlayerParty::instance().findHitTiming(motion);
    if (!r) return false;
    if (out) {
        out->id = r->motion;
        for (s32 h = 0; h < 2; ++h) {
            out->hand[h] = r->hand[h];
            out->frame[h] = r->frame[h];
            out->soundFrame[h] = r->soundFrame[h];
        }
    }
    return true;
}

// The result 0 means no package and is dropped by loadEffectPackage. The kind is only checked for
// range, since one row serves all kinds.
s32 BattlePlayerActionWorld::hitEffectPackage(s32 kindIndex, u32 attribute, bool flag15, bool flag57) const
{
    if (kindIndex < 0 || kindIndex >= kHitEffectKinds) return 0;
    EffectPair row[BattleParameter::kEffectPairCount];
    // selectEffectPair works on pairs, so the single package number is put in both halves and only
    // the first is read back.
    for (u32 i = 0; i < BattleParameter::kEffectPairCount; ++i) row[i] = {kHitEffectRow[i], kHitEffectRow[i]};
    const EffectPair chosen = BattleParameter::selectEffectPair(row, attribute, flag15, flag57, false);
    return chosen.first < 0 ? 0 : chosen.first;
}

// Finds group and number in the battle's pair table. A failed lookup gives group -1, which the
// loading and playing functions below ignore, so callers can pass the result on untested.
SoundId BattlePlayerActionWorld::hitSound(s32 kindIndex, u32 attribute, bool flag15, bool flag57, bool flag56) const
{
    EffectPair pair{};
    if (kindIndex < 0 || !BattleParameter::instance().getEffectPair(kindIndex, attribute, flag15, flag57, flag56, &pair) ||
        pair.first < 0) {
        return {-1, 0};
    }
    return {pair.first, pair.second};
}

s32 BattlePlayerActionWorld::magicKind(u32 ability) const
{
    const MagicRecord* m = common::AbilityData::instance().findMagic(static_cast<s32>(ability));
    // 0 stands for an ability that has no magic record.
    return m ? m->school : 0;
}

s32 BattlePlayerActionWorld::itemAbility(s32 item) const
{
    const ItemRecord* r = ItemManager::instance().findItem(static_cast<s16>(item));
    // -1 for an unknown item, because 0 could be taken for an ability id.
    return r ? r->spellId : -1;
}

bool BattlePlayerActionWorld::abilityAllowsSilence(u32 ability) const
{
    const AbilityRecord* r = common::AbilityData::instance().findAbility(ability);
    // An unknown ability counts as not allowed.
    return r && r->isAllowedUnder(kConditionSilence);
}

bool BattlePlayerActionWorld::itemIsKind7Equipment(s32 item) const
{
    // The range is tested before the cast to 16 bits; otherwise 65541 would turn into 5 and find a
    // different item.
    if (item < 0 || item > 0x7FFF) return false;
    const EquipRecord* e = ItemManager::instance().findEquipment(static_cast<s16>(item));
    if (!e) return false;
    // Goes from the equipment through its spell to the magic record, so equipment whose spell has
    // no such record gives false.
    const MagicRecord* m = common::AbilityData::instance().findMagic(e->spellId);
    return m && m->school == kMagicKindSeven;
}

bool BattlePlayerActionWorld::itemExists(s32 item) const
{
    return item >= 0 && ItemManager::instance().findItem(static_cast<s16>(item)) != nullptr;
}

s32 BattlePlayerActionWorld::itemNameMessage(s32 item) const
{
    const ItemRecord* r = ItemManager::instance().findItem(static_cast<s16>(item));
    // The cast to u16 keeps the message id from being negative; 0 means that the item is unknown.
    return r ? static_cast<u16>(r->param4) : 0;
}

s32 BattlePlayerActionWorld::abilityNameMessage(u32 ability) const
{
    const AbilityRecord* r = common::AbilityData::instance().findAbility(ability);
    return r ? static_cast<s32>(r->nameMessageId) : 0;
}

s32 BattlePlayerActionWorld::playerNumber(const BattlePlayer& player) const { return player.getCharacterId(); }

// Asks whether the hands hold arrows, the one condition under which hitSound lets kind 7 keep its
// own sound. Without party data the answer is false.
bool BattlePlayerActionWorld::holdsKind8Weapon(const BattlePlayer& player) const
{
    return player.partyData && player.partyData->getEquipment().handsHaveArrows();
}

HandWeapon BattlePlayerActionWorld::handWeapon(const BattlePlayer& player, s32 hand) const
{
    const WeaponRecord* w = player.getHandWeaponRecord(static_cast<u32>(hand));
    // An empty hand gives a default HandWeapon, and callers look at held before they use the other
    // fields.
    if (!w) return {};
    return HandWeapon{true, w->id, static_cast<s32>(w->getKindIndex()), w->elementBits};
}

u32 BattlePlayerActionWorld::forcedAttribute(const BattlePlayer& player) const
{
    // None (-1) reads as 0xFFFF.
    return static_cast<u16>(player.attackElementOverride);
}

// Busy here means that a fighter's model is still loading. FormReleasePerformance::update waits on
// this after rebuilding appearances.
bool BattlePlayerActionWorld::anyFighterBusy() const
{
    if (!m_game.fighters) return false;
    for (s32 id = 0; id < kFighterIds; ++id) {
        const BaseBattleCharacter* f = m_game.fighters->findCharacter(id);
        if (f && f->isModelLoading()) return true;
    }
    return false;
}

void BattlePlayerActionWorld::prepareWeaponMotions(BattlePlayer& player)
{
    if (m_game.models) m_game.models->prepareWeaponMotions(player);
}

void BattlePlayerActionWorld::loadEffectPackage(s32 package)
{
    // Zero and negative numbers mean no package, including the 0 from hitEffectPackage, and must
    // not reach the loader.
    if (m_game.effects && package > 0) m_game.effects->load(package, true);
}

bool BattlePlayerActionWorld::isEffectPackageLoading() const
{
    return m_game.effects && m_game.effects->isLoadPending();
}

void BattlePlayerActionWorld::loadSEGroup(s32 group)
{
    if (m_game.sound && group >= 0) m_game.sound->loadSEGroup(group);
}

// Only starts the load; isSEGroupLoading tells when it is over. A negative group is the mark for
// no sound and is ignored.
void BattlePlayerActionWorld::startLoadSEGroup(s32 group)
{
    if (m_game.sound && group >= 0) m_game.sound->startLoadSEGroup(group);
}

bool BattlePlayerActionWorld::isSEGroupLoading() const { return m_game.sound && m_game.sound->isSELoading(); }

void BattlePlayerActionWorld::loadAbilityMotion(BattlePlayer& player, s32 number)
{
    if (m_game.models) m_game.models->loadAbilityMotion(player, number);
}

bool BattlePlayerActionWorld::isMotionLoading() const { return m_game.models && m_game.models->isMotionLoading(); }

void BattlePlayerActionWorld::addModelMotion(BattlePlayer& player, const char* name)
{
    if (m_game.models) m_game.models->addMotion(player, name);
}

void BattlePlayerActionWorld::removeModelMotion(BattlePlayer& player, const char* name)
{
    if (m_game.models) m_game.models->removeMotion(player, name);
}

// Anchor 0 is the hit point, while 1, 2 and 4 all give the fighter's position. For any other
// number the result is false and out is not written, so callers must test it before placing
// anything.
bool BattlePlayerActionWorld::anchorPoint(BaseBattleCharacter& fighter, s32 anchor, FixedVec3* out) const
{
    switch (anchor) {
    case 0:
        fighter.getHitPoint(out, false);
        return true;
    case 1:
    case 2:
    case 4:
        return fighter.getPosition(out);
    default:
        return false;
    }
}

void BattlePlayerActionWorld::setCamera(const FixedVec3& position, const FixedVec3& target)
{
    if (m_game.camera) m_game.camera->place(position, target);
}

void BattlePlayerActionWorld::restoreBattleCamera()
{
    if (m_game.camera) m_game.camera->restore();
}

void BattlePlayerActionWorld::hideHud()
{
    if (m_game.hud) m_game.hud->hideHud();
}

void BattlePlayerActionWorld::showHud()
{
    if (m_game.hud) m_game.hud->showHud();
}

void BattlePlayerActionWorld::setStateFlag(s32 flag, bool on)
{
    if (on) {
        BattleParameter::instance().setStateFlag(static_cast<u32>(flag));
    } else {
        BattleParameter::instance().clearStateFlag(static_cast<u32>(flag));
    }
}

bool BattlePlayerActionWorld::labelIdle(s32 fighterId) const
{
    // A fighter id without a label slot can never show one, so it counts as idle, as does a
    // missing HUD.
    if (!m_game.hud || fighterId < 0 || fighterId >= Battle2D::kFighterSlots) return true;
    return !m_game.hud->hitLabel[fighterId].isShowing();
}

void BattlePlayerActionWorld::playSE(s32 group, s32 number, bool stopSame)
{
    // Group -1, as returned by hitSound for a failed lookup, is silently skipped.
    if (m_game.sound && group >= 0) m_game.sound->playSE(group, number, stopSame, kVolume, 0);
}

void BattlePlayerActionWorld::removeStandEffect(BattlePlayer& player)
{
    if (m_game.models) m_game.models->removeStandEffect(player);
}

void BattlePlayerActionWorld::refreshStance(BattlePlayer& player) { player.playStandbyMotion(0); }

void BattlePlayerActionWorld::startIdleMotion(BattlePlayer& player) { player.playStandbyMotion(0); }

void BattlePlayerActionWorld::startAbilityQuake(BaseBattleCharacter& actor) { actor.startAbilityShake(); }

void BattlePlayerActionWorld::showWithWord(s32 message, const char16_t* word)
{
    if (!m_game.hud) return;
    // The word goes into slot 0 before the window opens, so that it is in place when the message
    // is shown.
    DGSSetWord(0, word);
    m_game.hud->topWindow.show(static_cast<u32>(message), false);
}

void BattlePlayerActionWorld::showTopMessageWithNumber(s32 message, s32 value)
{
    if (!m_game.hud) return;
    DGSSetWordFormat(0, u"%d", value);
    m_game.hud->topWindow.show(static_cast<u32>(message), false);
}

// Works in two steps: the item gives the message id of its name, and that message is expanded into
// the word to insert. An unknown item passes on name message 0.
void BattlePlayerActionWorld::showTopMessageWithItemName(s32 message, s32 item)
{
    showTopMessageWithName(message, itemNameMessage(item));
}

// Without a HUD nothing is shown, and the name is not looked up either.
void BattlePlayerActionWorld::showTopMessageWithName(s32 message, s32 nameMessage)
{
    if (!m_game.hud) return;
    // The extra element, zeroed here and outside the length passed on, keeps the word terminated
    // even when the name fills all kDGSWordLength characters.
    char16_t word[kDGSWordLength + 1] = {};
    hudMessageText().expandMessage(static_cast<u32>(nameMessage), word, kDGSWordLength);
    showWithWord(message, word);
}

u32 BattlePlayerActionWorld::partyMoney() const { return m_game.game ? m_game.game->getMurnel() : 0; }

void BattlePlayerActionWorld::setPartyMoney(u32 money)
{
    if (m_game.game) m_game.game->setMurnel(money);
}

void BattlePlayerActionWorld::addItem(s32 item, s32 count)
{
    if (m_game.game) m_game.game->getItemBag()->add(item, count);
}

s32 BattlePlayerActionWorld::bagCount(s32 item) const
{
    if (!m_game.game) return 0;
    const ItemBagEntry* e = m_game.game->getItemBag()->find(static_cast<u16>(item));
    // An item that has no entry in the bag counts as 0.
    return e ? e->count : 0;
}

void BattlePlayerActionWorld::toggleFormation()
{
    if (m_game.game) m_game.game->toggleFormation();
}

s32 BattlePlayerActionWorld::rollSteal(BaseBattleCharacter& thief, BaseBattleCharacter& monster)
{
    return StealFormula::calcSteal(thief, monster);
}

// One pair with a non-negative first half is enough; a monster without a record has nothing to
// steal.
bool BattlePlayerActionWorld::hasStealItem(const BaseBattleCharacter& monster) const
{
    const MonsterParameter* r = monster.monsterRecord();
    if (!r) return false;
    for (u8 i = 0; i < MonsterParameter::kPairCount; ++i) {
        if (r->getPairA(i) >= 0) return true;
    }
    return false;
}

// Positions outside 0 to kMembers - 1 all share the extra entry at index kMembers, so position -1
// still gets a valid reference and cannot disturb a real member's state.
BattlePlayerActionWorld::MemberState& BattlePlayerActionWorld::member(const BattlePlayer& player)
{
    const s32 at = player.partyPosition;
    return m_members[at >= 0 && at < kMembers ? at : kMembers];
}

const BattlePlayerActionWorld::MemberState& BattlePlayerActionWorld::member(const BattlePlayer& player) const
{
    // Reuses the index rule above; the non-const version only selects an entry and writes nothing,
    // so the cast changes no state.
    return const_cast<BattlePlayerActionWorld*>(this)->member(player);
}

void BattlePlayerActionWorld::resetMembers()
{
    // The loop covers the shared extra entry too, so nothing stored there survives a reset.
    for (MemberState& m : m_members) m = MemberState{};
}

// Holds one follow-up per member: a second call replaces both the ability and the wait.
void BattlePlayerActionWorld::setFollowUp(BattlePlayer& player, u32 ability, Fixed32 wait)
{
    MemberState& m = member(player);
    m.followUp = ability;
    m.followUpWait = wait;
}

// The counter is cleared only on request. The form release passes false, so the count that collect
// compares with its limit is kept.
void BattlePlayerActionWorld::clearFormState(BattlePlayer& player, bool counterToo)
{
    MemberState& m = member(player);
    m.formBytes[0] = m.formBytes[1] = 0;
    if (counterToo) m.formCounter = 0;
}

void BattlePlayerActionWorld::releaseModel(BattlePlayer& player)
{
    if (m_game.models) m_game.models->releaseModel(player);
}

void BattlePlayerActionWorld::rebuildAppearance(BattlePlayer& player)
{
    if (m_game.models) m_game.models->rebuildAppearance(player);
}

}  // namespace btl
