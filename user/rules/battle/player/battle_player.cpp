/*
 * Implements one party member in battle by laying battle state, such as the gauge, timers, flags
 * and hand reservations, over the party record in partyData. Equipment, conditions and abilities
 * are read from that record on demand, and most queries give an empty answer while it is null.
 * updateGauge moves actionState from filling to awaiting a command, and from waiting to ready. The
 * base blocks are copied into buffers inside the object, so a returned pointer shows only the
 * latest request. Model work goes to the presentation service when one is installed, and otherwise
 * to a simple fallback or to nothing.
 */
#include "user/rules/battle/player/battle_player.h"

#include <iterator>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/player/equipment.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_types.h"
#include "user/common/condition/common_parameter.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/formula/condition_formula.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {

namespace {

constexpr const char* kSrc = "user/battle/battle_player";
constexpr s32 kCategoryWeapon = 1;
constexpr s32 kCategoryProtection = 2;
constexpr s32 kGaugeRoll = 21;
constexpr s32 kGaugeRollBase = 45;
constexpr u16 kAbilityFlagReaction = 1u << 10;
constexpr s32 kFlagStance1 = 3, kFlagStance2 = 4;
constexpr s32 kFlagDropCommand = 34;
constexpr s32 kFlagPlayback = 32;
constexpr s32 kCondition33 = 33;
// Conditions shown by colour, in the order they are looked for, and their colour index.
constexpr s32 kShownConditions[] = {14, 17, 18, 20, 21, 22};

// Null means either that no bag is installed or that the bag lacks the item; the reservation
// methods treat both as fatal.
ItemBagEntry* bagEntry(s32 item)
{
    ItemBag* bag = fighterServices().bag;
    return bag ? bag->find(static_cast<u16>(item)) : nullptr;
}

bool isWeapon(s32 itemId) { return itemId >= 0 && ItemManager::instance().findWeapon(static_cast<s16>(itemId)); }

}  // namespace

s32 WeaponKindIndexOf(s32 itemId)
{
    // Negative ids mean no item and are turned away before the cast to s16. An item that is not a
    // weapon gives the same kKindNone.
    if (itemId < 0) return BattlePlayer::kKindNone;
    const WeaponRecord* w = ItemManager::instance().findWeapon(static_cast<s16>(itemId));
    return w ? static_cast<s32>(w->getKindIndex()) : BattlePlayer::kKindNone;
}

BattlePlayer::BattlePlayer() = default;

// Resets the base part first, then the fields of the player. Indexes and motion ids use -1 for
// none because 0 is a usable value, for example party position 0. With partyData null the member
// has no conditions or equipment until it is linked again.
void BattlePlayer::initialize()
{
    BaseBattleCharacter::initialize();
    pairAbility = 0;
    holding = 0;
    characterId = -1;
    currentMotionState = -1;
    requestedMotionState = -1;
    markerIndex = -1;
    partyData = nullptr;
    conditionEffect = -1;
    partyPosition = -1;
    savedMotionId = -1;
    savedMotionFrame = -1;
    readyFrames = 0;
    weaponMotionNumber = -1;
    jumpTimer = 0;
    weaponShown[0] = weaponShown[1] = 1;
}

const common::ConditionSet* BattlePlayer::conditionsOrNull() const
{
    return partyData ? &partyData->getConditions() : nullptr;
}

// The set belongs to the party record, so a change made through this pointer changes the record
// itself.
common::ConditionSet* BattlePlayer::getConditionSet() { return partyData ? &partyData->getConditions() : nullptr; }

// ---- hands

s32 BattlePlayer::getEquippedItem(u32 hand) const
{
    if (!partyData) return kNoItem;
    // Hand 0 is the right hand; any other number is read as the left.
    return partyData->getEquipment().get(hand == 0 ? pl::Equipment::kRightHand : pl::Equipment::kLeftHand);
}

s32 BattlePlayer::getWeaponHands() const
{
    if (isAlternateForm() || isFrogForm() || !partyData) return -1;
    return partyData->getEquipment().getWeaponHand();
}

s32 BattlePlayer::getWeaponKind() const
{
    if (isAlternateForm() || isFrogForm()) return 0;
    const s32 right = getEquippedItem(0), left = getEquippedItem(1);
    const bool rightWeapon = isWeapon(right), leftWeapon = isWeapon(left);
    if (rightWeapon) {
        const s32 kind = WeaponKindIndexOf(right);
        // A right-hand weapon of kind 0 gives way to a weapon in the left hand, whose kind is
        // returned instead.
        if (kind == 0 && leftWeapon) return WeaponKindIndexOf(left);
        // A bow in the right hand counts only when the left hand holds an item that can be found;
        // with nothing there the kind is 0.
        if (kind == static_cast<s32>(pl::Equipment::kKindBow) && !ItemManager::instance().findItem(static_cast<s16>(left))) {
            return 0;
        }
        return kind;
    }
    if (leftWeapon) return WeaponKindIndexOf(left);
    return 0;
}

s32 BattlePlayer::getShieldHand() const
{
    if (isAlternateForm()) return -1;
    // The right hand is looked at first, so with protection in both hands the answer is 0. The
    // frog form does not rule a shield out here, although it does rule out weapons.
    for (u32 hand = 0; hand < kHandCount; ++hand) {
        const s32 item = getEquippedItem(hand);
        if (item >= 0 && ItemManager::instance().getCategory(static_cast<s16>(item)) == kCategoryProtection) {
            return static_cast<s32>(hand);
        }
    }
    return -1;
}

const WeaponRecord* BattlePlayer::getHandWeaponRecord(u32 hand) const
{
    if (isAlternateForm() || isFrogForm()) return nullptr;
    const s32 item = getEquippedItem(hand);
    return item >= 0 ? ItemManager::instance().findWeapon(static_cast<s16>(item)) : nullptr;
}

s32 BattlePlayer::getHandModelItem(u32 hand) const
{
    if (isAlternateForm() || isFrogForm()) return kNoItem;
    const s32 item = getEquippedItem(hand);
    if (item < 0) return kNoItem;
    const ItemManager& items = ItemManager::instance();
    if (const WeaponRecord* w = items.findWeapon(static_cast<s16>(item))) {
        // Arrows give no hand model. canUseItem and getAutoAbility compare against this result, so
        // to them arrows do not count as held.
        return w->getKindIndex() != kKindArrows ? item : kNoItem;
    }
    return items.getCategory(static_cast<s16>(item)) == kCategoryProtection ? item : kNoItem;
}

// ---- gauge

bool BattlePlayer::updateGauge(Fixed32 step)
{
    // In event mode 1 the gauge is driven by stepGaugeFill alone; the states, the pair wait and
    // the jump time below do not advance.
    if (BattleParameter::instance().eventMode() == 1) {
        stepGaugeFill();
        return false;
    }
    const common::ConditionSet* c = conditionsOrNull();
    // Leaving here also holds the wait, the pair wait and the jump time, so a member who cannot
    // act resumes with the values kept.
    if (!canAct() || !c || !c->noneHasFlag3()) return false;
    bool filled = false;
    switch (actionState) {
    case kGaugeFilling:
        setGauge(gauge + calcGaugeStep(step));
        if (isGaugeFull()) {
            readyNotice = 1;
            readyNoticeTime = 0;
            FighterModels* models = fighterServices().models;
            // The highlight needs a model that exists and has finished loading; without one the
            // member still becomes ready.
            if (models && modelIndex >= 0 && !isModelLoading()) models->setPolygonMode(modelIndex, kPolygonHighlight);
            actionState = kAwaitingCommand;
            readyFrames = 0;
            filled = true;
            rollStopMark();
        }
        break;
    case kWaiting: {
        Fixed32 s = step;
        // Slow halves the step, then haste adds half of what is left. A step of 4096 becomes 2048
        // with slow, 6144 with haste and 2048 + 1024 = 3072 with both.
        if (hasCondition(cond::kSlow)) s -= s >> 1;
        if (hasCondition(cond::kHaste)) s += s >> 1;
        waitProgress += s;
        if (isWaitOver()) actionState = kReady;
        break;
    }
    case kPairWait:
        pairWaitTime -= step;
        // When no partner has come in time, the pair ability is given up and the action reset. The
        // standby motion is left out while the playback flag is set.
        if (pairWaitTime <= 0) {
            pairAbility = 0;
            resetAction();
            if (!isBattleFlag(kFlagPlayback)) playStandbyMotion(3);
        }
        break;
    default: break;
    }
    addJumpTime(step);
    return filled;
}

void BattlePlayer::addJumpTime(Fixed32 step)
{
    // The limit is tested before adding, so the timer can end up past it by less than one step.
    if (isBattleFlag(flag::kJumping) && jumpTimer < kJumpTimeLimit) jumpTimer += step;
}

void BattlePlayer::initGauge(s32 openingKind)
{
    Fixed32 g = 0;
    const common::ConditionSet* c = conditionsOrNull();
    // Conditions with flag 3 force an empty gauge whatever the opening kind. A member without a
    // party record is treated as having none.
    if (!c || c->noneHasFlag3()) {
        switch (openingKind) {
        // A roll of 10 gives 10 + 45 = 55, stored as 55 << 12 = 225280.
        case 0: g = static_cast<Fixed32>((ds::rand32(kGaugeRoll) + kGaugeRollBase) << 12); break;
        case 1: g = kGaugeFull; break;
        default: g = 0; break;
        }
    }
    setGauge(g);
    waitProgress = 0;
    actionState = kGaugeFilling;
    // Only a gauge that is exactly full skips the filling state, so the member can take a command
    // at once.
    if (gauge == kGaugeFull) actionState = kAwaitingCommand;
}

void BattlePlayer::hook9()
{
    const BattleCharacterManager* manager = BattleCharacterManager::instance();
    // Without a manager the opening kind is 0, the random start.
    initGauge(manager ? manager->openingKind() : 0);
}

// ---- conditions from HP and equipment

void BattlePlayer::updateHpConditions()
{
    common::ConditionSet* c = getConditionSet();
    if (!c) return;
    // Both conditions are worked out afresh from the current HP, so healing or revival removes
    // them with no further step.
    c->clear(cond::kDeath);
    c->clear(cond::kNearDeath);
    const CurMaxValue* value = getHp();
    if (value->current == 0) {
        c->set(cond::kDeath);
        pairAbility = 0;
    } else if (value->current <= value->maximum * 25 / 100) {
        // The bound is a quarter of the maximum, rounded down: for 999 it is 24975 / 100 = 249, so
        // 249 HP is near death and 250 is not.
        c->set(cond::kNearDeath);
    }
    // Comes after the HP step so that a death set just above ends both stances in the same call.
    if (c->test(cond::kConfusion) || c->test(0) || c->test(cond::kDeath) || c->test(kCondition33)) {
        clearBattleFlag(kFlagStance1);
        clearBattleFlag(kFlagStance2);
    }
}

// Answers whether the berserk item is in either hand, and also changes state although it is const:
// it sets berserk if that can be inflicted. The answer is true even when the condition could not
// be set.
bool BattlePlayer::isBerserkFixed() const
{
    if (!active || !partyData) return false;
    if (getEquippedItem(0) != kBerserkItem && getEquippedItem(1) != kBerserkItem) return false;
    BattlePlayer& self = const_cast<BattlePlayer&>(*this);
    // Only the call that newly sets berserk resets the action and raises the drop flag; later
    // calls find the condition present and leave the current action alone.
    if (!hasCondition(cond::kBerserk) && canInflictCondition(cond::kBerserk, self)) {
        partyData->getConditions().set(cond::kBerserk);
        self.resetAction();
        self.setBattleFlag(kFlagDropCommand);
        self.actions[0].init();
    }
    return true;
}

bool BattlePlayer::updateEquipmentCondition()
{
    if (!partyData) return false;
    common::ConditionSet& c = partyData->getConditions();
    const bool magnetic = (BattleOutsideData::instance().situation & BattleOutsideData::kSituationMagnetic) != 0;
    // Condition 33 follows the present state: it needs the magnetic situation, a flagged item, no
    // death and no resistance. As soon as one of these fails, the code below clears it.
    if (magnetic && partyData->getEquipment().hasFlaggedItem() && !c.test(cond::kDeath) &&
        !partyData->getDefence().isResisted(kCondition33)) {
        c.set(kCondition33);
        return true;
    }
    c.clear(kCondition33);
    return false;
}

// ---- set abilities and the automatic reaction

const common::AbilityIDList* BattlePlayer::getSetAbilityList() const
{
    if (!active) return nullptr;
    if (side == kSideParty) {
        // In the alternate form the abilities come from the creature list kept by the party, not
        // from the member's own record.
        if (isAlternateForm()) return &pl::PlayerParty::instance().creatureAbilities();
        return partyData ? partyData->getAbilityList(2) : nullptr;
    }
    if (side == kSideMonster && isAlternateForm()) return &pl::PlayerParty::instance().creatureAbilities();
    return nullptr;
}

bool BattlePlayer::hasSetAbility(u32 ability) const
{
    if (!active) return false;
    if (isAlternateForm()) return pl::PlayerParty::instance().creatureAbilities().contains(ability);
    return partyData && partyData->hasCurrentAbility(ability);
}

// Picks the ability used for an automatic reaction, or 0 for none. Only the first set entry is
// considered; if it cannot serve, the basic ability is tried, provided the member's conditions
// allow it.
s32 BattlePlayer::getAutoAbility() const
{
    const common::AbilityIDList* list = getSetAbilityList();
    if (!list || !active || list->countIds() == 0) return 0;
    const s32 a = static_cast<s32>(list->getId(0));
    if (a <= 0) return 0;
    const common::ConditionSet* c = conditionsOrNull();
    if (!c || !c->allHaveFlag12() || !hasSetAbility(kAbilityAutoReaction)) return 0;
    const common::AbilityData& abilities = common::AbilityData::instance();
    // The first entry may be an ability id or an item id. It is compared with the items shown in
    // the hands only when no ability record has that id; an ability that is unusable or lacks the
    // reaction flag leads to the basic one.
    if (const AbilityRecord* r = abilities.findAbility(static_cast<u32>(a))) {
        if (r->isUsableUnder(*c) && (r->flags & kAbilityFlagReaction) != 0) return a;
    } else if ((getHandModelItem(0) == a || getHandModelItem(1) == a) && a != kNoAutoItem) {
        return a;
    }
    const AbilityRecord* basic = abilities.findAbility(kAbilityBasic);
    return basic && basic->isUsableUnder(*c) ? static_cast<s32>(kAbilityBasic) : 0;
}

// ---- cover

bool BattlePlayer::canCover(bool targetNearDeath, u16 targetId) const
{
    if (isBattleFlag(flag::kJumping)) return false;
    // A target near death is covered only by holders of the near-death cover ability, and a guard
    // order plays no part. Any other target is covered only by a member whose guard order names
    // that very id.
    if (!targetNearDeath) {
        if (targetId != coverTargetId || !isBattleFlag(kFlagGuardOrder)) return false;
    } else if (!hasSetAbility(kAbilityCoverNearDeath)) {
        return false;
    }
    if (!canAct()) return false;
    // canAct has already shown that the condition set exists, so the pointer is used without a
    // test.
    return conditionsOrNull()->allHaveFlag8();
}

// ---- items and magic

bool BattlePlayer::canUseItem(s32 itemId) const
{
    const common::ConditionSet* c = conditionsOrNull();
    if (!c || itemId < 0) return false;
    const WeaponRecord* weapon = ItemManager::instance().findWeapon(static_cast<s16>(itemId));
    // A weapon that carries a spell is judged by the spell's record; with a spellId of 0 or less
    // the item's own id is looked up.
    const s32 lookup = weapon && weapon->spellId > 0 ? weapon->spellId : itemId;
    const AbilityRecord* record = common::AbilityData::instance().findAbility(static_cast<u32>(lookup));
    if (!record || !record->isUsable()) return false;
    // A weapon can be used only from a hand. In the alternate or frog form getHandModelItem
    // reports no item, so this fails there.
    if (weapon && getHandModelItem(0) != itemId && getHandModelItem(1) != itemId) return false;
    // Works on a copy so that the two conditions ignored for weapons, 5 and pig, are not removed
    // from the member.
    common::ConditionSet copy = *c;
    if (weapon) {
        copy.clear(5);
        copy.clear(cond::kPig);
    }
    if (!record->isUsableUnder(copy)) return false;
    // This one item also requires a weapon or protection in at least one hand.
    if (itemId == kHandItemNeedingEquipment) {
        for (u32 hand = 0; hand < kHandCount; ++hand) {
            const s32 held = getEquippedItem(hand);
            const s32 category = held >= 0 ? ItemManager::instance().getCategory(static_cast<s16>(held)) : -1;
            if (category == kCategoryWeapon || category == kCategoryProtection) return true;
        }
        return false;
    }
    return true;
}

bool BattlePlayer::canUseItemNow(s32 itemId) const
{
    if (!canUseItem(itemId)) return false;
    // A consumable must be in the bag with a count of at least 1. Magic is decided by the party
    // record instead, and anything else needs no further test.
    if (ItemManager::instance().findConsumable(static_cast<s16>(itemId))) {
        const ItemBagEntry* entry = bagEntry(itemId);
        return entry && entry->count >= 1;
    }
    if (partyData && common::AbilityData::instance().findMagic(static_cast<u32>(itemId))) {
        return partyData->canUseMagic(itemId, 1, 0);
    }
    return true;
}

s32 BattlePlayer::hook52(const MagicRecord* spell) const
{
    if (isAlternateForm() || !active || !partyData) return 0;
    // The member's own cost already halves for ability 81: not a second time here.
    return partyData->getMagicMpCost(spell);
}

s32 BattlePlayer::halveForAbility81(s32 value) const
{
    if (isAlternateForm() || !active) return 0;
    // The shift rounds down, so a cost of 7 becomes 3.
    return hasSetAbility(kAbilityHalfMp) ? value >> 1 : value;
}

// ---- hand item change

void BattlePlayer::reserveHandItem(u32 hand, s32 itemId)
{
    HandReservation& r = handReservations[hand == 0 ? 0 : 1];
    // Each hand holds at most one reservation, so the old one is cancelled before a different item
    // is reserved. Asking again for the same item changes nothing, which keeps it from being
    // reserved twice.
    if (r.reserved) {
        if (r.itemId == itemId) return;
        ItemBagEntry* entry = bagEntry(r.itemId);
        if (!entry) ORV_PANIC(kSrc, "this item is not haved.");
        entry->cancelReserve(1);
    }
    // Going back to the equipped item needs nothing from the bag: the earlier reservation is
    // already cancelled, and the entry is just emptied.
    if (itemId == getEquippedItem(hand)) {
        r = {0, kNoItem};
        return;
    }
    ItemBagEntry* entry = bagEntry(itemId);
    if (!entry) ORV_PANIC(kSrc, "this item is not haved.");
    entry->reserve(1);
    r = {1, static_cast<s16>(itemId)};
}

void BattlePlayer::releaseHandReservations()
{
    for (HandReservation& r : handReservations) {
        if (!r.reserved) continue;
        ItemBagEntry* entry = bagEntry(r.itemId);
        if (!entry) ORV_PANIC(kSrc, "this item is not haved.");
        entry->cancelReserve(1);
        // Emptying the entry makes a second call do nothing, so a death followed by an action
        // reset does not cancel the same reservation twice.
        r = {0, kNoItem};
    }
}

void BattlePlayer::die()
{
    BaseBattleCharacter::die();
    releaseHandReservations();
}

void BattlePlayer::onActionReset()
{
    requestedMotionState = -1;
    releaseHandReservations();
}

// ---- shown conditions, HP state, life

s32 BattlePlayer::getShownCondition() const
{
    for (const s32 c : kShownConditions) {
        // The table order is the priority: with 17 and 21 both set, 17 is returned.
        if (hasCondition(c)) return c;
    }
    return -1;
}

s32 BattlePlayer::getConditionColourIndex(s32 condition) const
{
    for (s32 i = 0; i < static_cast<s32>(std::size(kShownConditions)); ++i) {
        // Colours count from 1 so that 0 can mean no colour: condition 14 gives 1 and condition 22
        // gives 6.
        if (kShownConditions[i] == condition) return i + 1;
    }
    return 0;
}

u32 BattlePlayer::getHpState() const
{
    if (!active) return 0;
    const s32 current = hp.current, maximum = hp.maximum;
    if (current < 1) return 3;
    // Uses the same bound as near death: with a maximum of 999 the quarter is 249, so 250 HP gives
    // 1 and 249 gives 8.
    if (current > maximum / 4) return 1;
    return 8;
}

bool BattlePlayer::canAct() const
{
    const common::ConditionSet* c = conditionsOrNull();
    // A player without a party record cannot act even when active, so a true answer also promises
    // a condition set.
    return active != 0 && c && !c->isDown();
}

u8 BattlePlayer::recordLevel() const { return partyData ? partyData->getLevel() : 0; }

void BattlePlayer::refreshRecord()
{
    if (partyData) partyData->refresh();
}

// ---- parameter blocks

pl::Player* BattlePlayer::blockSource() const
{
    if (characterId < 0) return nullptr;
    // The alternate form fights with the companion's fixed values, whoever summoned it.
    pl::Player* p = isAlternateForm() ? pl::plCreatureSource()
                                      : pl::PlayerParty::instance().getPlayer(static_cast<u32>(characterId));
    if (!p || !p->getRecordOrNull()) return nullptr;
    // Recalculated on each request, so the blocks built from this character start from refreshed
    // parameters.
    p->updateParameters();
    return p;
}

const FighterStats* BattlePlayer::getBaseStats() const
{
    pl::Player* p = blockSource();
    if (!p) return nullptr;
    // The buffer is overwritten by the next call on the same player; a caller that needs the old
    // values has to copy them.
    m_stats = {p->getStat(pl::kStatStr), p->getStat(pl::kStatVit), p->getStat(pl::kStatAgi),
               p->getStat(pl::kStatInt), p->getStat(pl::kStatMnd)};
    return &m_stats;
}

const AttackBlock* BattlePlayer::getBaseAttackBlock() const
{
    pl::Player* p = blockSource();
    if (!p) return nullptr;
    const PhysicsAttackParameter& a = p->getAttack();
    m_attack.attack = static_cast<s32>(a.attack);
    m_attack.hitRate = a.hitRate;
    m_attack.elements = a.elementBits;
    m_attack.backRowFactor = a.attackRate;
    m_attack.targetBackRowFactor = a.secondRate;
    for (u8 i = 0; i < kHandCount; ++i) {
        m_attack.addedEffects[i].conditions = a.getHand(i).added.bits();
        m_attack.addedEffects[i].chance = static_cast<s16>(a.getHand(i).value);
    }
    m_attack.races = a.bits;
    return &m_attack;
}

const DefenceBlock* BattlePlayer::getBaseDefenceBlock() const
{
    pl::Player* p = blockSource();
    if (!p) return nullptr;
    PhysicsDefenseParameter alternate;
    if (isAlternateForm()) pl::plCreatureGetDefence(&alternate);
    // In the alternate form d refers to the local above, so the values are copied into m_defence
    // and d itself must not be handed out.
    const PhysicsDefenseParameter& d = isAlternateForm() ? alternate : p->getDefence();
    m_defence.defence = static_cast<s32>(d.defence);
    m_defence.evade = static_cast<s32>(d.evasion);
    m_defence.absorbElements = d.bitsA;
    m_defence.resistElements = d.bitsB;
    m_defence.immunities = d.resisted.bits();
    m_defence.raceGuard = d.bitsC;
    return &m_defence;
}

const MagicBlock* BattlePlayer::getBaseMagicBlock() const
{
    pl::Player* p = blockSource();
    if (!p) return nullptr;
    const MagicDefenseParameter& m = p->getMagicDefence();
    m_magic.weakElements = m.unused;
    m_magic.magicDefence = static_cast<s16>(m.magicDefence);
    m_magic.magicEvade = static_cast<s16>(m.magicEvasion);
    return &m_magic;
}

// ---- home position

const FixedVec3* BattlePlayer::getHomePosition() const
{
    HomeEntry home{};
    // The position is tested while still signed, because -1 cast to u32 would become 4294967295.
    if (partyPosition < 0 || !BattleParameter::instance().getHome(static_cast<u32>(row), static_cast<u32>(partyPosition), &home)) {
        return nullptr;
    }
    // The entry is a local, so its position is kept in the object; the pointer stays valid but its
    // contents change with the next call.
    m_home = home.position;
    return &m_home;
}

u16 BattlePlayer::getHomeRotation() const
{
    HomeEntry home{};
    if (partyPosition < 0 || !BattleParameter::instance().getHome(static_cast<u32>(row), static_cast<u32>(partyPosition), &home)) {
        // Having no home gives angle 0, which looks the same as a real angle of 0; getHomePosition
        // tells the two apart by returning null.
        return 0;
    }
    return common::PositionParameter{0, 0, 0, home.direction}.getAngle();
}

// ---- fades: the model's alpha through the fighter model interface

bool BattlePlayer::fadeInStep(s32 steps)
{
    if (PlayerPresentation* shown = fighterServices().players) return shown->fadeInStep(*this, steps);
    // With no model there is nothing to fade, so the step reports done and does not keep a waiting
    // caller.
    if (displayState == kNoModel) return true;
    // Counts below 1 are taken as 1, which keeps the division below from dividing by 0.
    const s32 n = steps > 0 ? steps : 1;
    // The share is rounded down: with 30 steps each call adds 3, so from 0 it takes 34 calls, the
    // last one capped at 100.
    s32 alpha = getAlpha() + 100 / n;
    if (alpha > 100) alpha = 100;
    setAlpha(alpha);
    return alpha >= 100;
}

bool BattlePlayer::fadeOutStep(s32 steps)
{
    if (PlayerPresentation* shown = fighterServices().players) return shown->fadeOutStep(*this, steps);
    const s32 n = steps > 0 ? steps : 1;
    // With 8 steps each call takes 12 off, so from 100 the eighth call leaves 4 and the ninth is
    // held at 0.
    s32 alpha = getAlpha() - 100 / n;
    if (alpha < 0) alpha = 0;
    setAlpha(alpha);
    return alpha <= 0;
}

// ---- the model work of the battle's player models, when installed

void BattlePlayer::onModelLoaded()
{
    if (PlayerPresentation* shown = fighterServices().players) shown->onModelLoaded(*this);
}

void BattlePlayer::onModelStateRequest()
{
    if (PlayerPresentation* shown = fighterServices().players) shown->onModelStateRequest(*this);
}

bool BattlePlayer::playStandbyMotion(s32 blend)
{
    PlayerPresentation* shown = fighterServices().players;
    // Reports true when no service is installed, so a caller does not wait for a motion that
    // cannot play.
    return shown ? shown->playStandbyMotion(*this, blend) : true;
}

void BattlePlayer::hook33()
{
    if (PlayerPresentation* shown = fighterServices().players) shown->hitReaction(*this);
}

void BattlePlayer::applyPosition()
{
    // The service replaces the base handling and does not add to it; the base version runs only
    // when no service is installed.
    if (PlayerPresentation* shown = fighterServices().players) {
        shown->applyPosition(*this);
        return;
    }
    BaseBattleCharacter::applyPosition();
}

void BattlePlayer::startMotion(s32 motion, bool loop, s32 blend)
{
    // The same either-or choice as in applyPosition, so a motion is not started twice.
    if (PlayerPresentation* shown = fighterServices().players) {
        shown->startMotion(*this, motion, loop, blend);
        return;
    }
    BaseBattleCharacter::startMotion(motion, loop, blend);
}

}  // namespace btl
