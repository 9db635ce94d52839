/*
 * Carries out what party members and monsters have in common in a battle: resetting the fighter,
 * changing its HP, MP and gauge, reserving effects and bag items, driving its model, and killing
 * it. Outside systems are reached through the one shared fighterServices() object, whose pointers
 * may be null; model calls then do nothing or return a neutral value. The fighter keeps only
 * handles and counts for effects and items, so these have to stay in step with the effect manager
 * and the bag. Death draws on most of the other parts: it removes conditions, frees a pair
 * partner, returns reserved items and resets the action before the rules are asked for removal.
 */
#include "user/rules/battle/fighter/battle_character.h"

#include "platform/base/panic.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/utility/ds_random.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/fighter/fighter_tables.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_character";
// A plain whole number, because it multiplies a fixed-point unit vector; the height below is
// already fixed point (5.0).
constexpr s32 kHitPointDistance = 9;
constexpr Fixed32 kHitPointHeight = 5 * 4096;
// Monster display record: hit-point distance and height (whole units).
constexpr u32 kBlock4Distance = 4;
constexpr u32 kBlock4Height = 8;

// Puts a little-endian value together byte by byte, so p needs no alignment: bytes 2C 01 00 00
// give 300.
u32 readU32(const u8* p)
{
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

// Monster record flag bits the fighter tests.
constexpr u32 kMonsterFlagScanRefused = 1;
constexpr u32 kMonsterFlag3 = 3;
constexpr u32 kMonsterFlagEvades = 4;
constexpr u32 kMonsterFlagImmune = 5;
constexpr u32 kMonsterFlagUndead = 8;
}  // namespace

FighterServices& fighterServices()
{
    // Built on the first call and shared by all fighters; whoever installs a service here changes
    // it for each of them.
    static FighterServices services;
    return services;
}

BaseBattleCharacter::BaseBattleCharacter()
{
    // The array has no initializer in the class, and -1 is what marks a slot as free.
    for (s32& r : reservations) r = -1;
}

void BaseBattleCharacter::initialize()
{
    // Not everything is reset: hp, gauge, waitProgress, actionState, position and pairAbility keep
    // their old values, so a reused fighter needs them set separately.
    displayState = kNoModel;
    drainAccumulator = 0;
    holdTimer = 0;
    active = 0;
    actionBlocked = 0;
    id = kNoFighter;
    markedTargetId = kNoFighter;
    reflectedTo = -1;
    side = kSideNone;
    targetsFallenAlways = 0;
    modelIndex = -1;
    actionCounter = 0xFFFFFFFFu;
    battleFlags[0] = battleFlags[1] = 0;
    for (s32& r : reservations) r = -1;
    actionConditions.clearAll();
    chargeLevel = 0;
    for (s32& v : characterVariables) v = 0;
    for (BattleAction& a : reserveActions) a.init();
    for (BattleAction& a : actions) a.init();
    currentAction.init();
    // The MP pair belongs to the owner's data, so only the link is dropped; until it is set again
    // loseMp does nothing.
    mp = nullptr;
    for (ActionResult& r : results) r.clear();
    selfDamage = 0;
    gaugeFillFrames = 0;
    gaugeFillFrame = 0;
    for (Fixed32& t : conditionTimers) t = 0;
    // This only forgets the items. The bag's own reserved counts are not lowered, so
    // releaseReservedItems has to come first if any are still held.
    for (ReservedItem& item : reservedItems) item.itemId = -1;
    attackElementOverride = -1;
}

void BaseBattleCharacter::setId(s32 newId)
{
    // Only the upper bound is fatal; a negative id is stored, and the manager's findCharacter
    // answers null for one.
    if (newId > static_cast<s32>(kMaxFighterId)) OS_PanicHalt(kSrc, __LINE__, "id is illegal param[ %d ].", newId);
    id = static_cast<s16>(newId);
}

bool BaseBattleCharacter::isModelReady(s32 index) const
{
    FighterModels* models = fighterServices().models;
    // Tests the index passed in, not the fighter's own modelIndex, and gives false without a model
    // service.
    return index >= 0 && models && !models->isLoading(index);
}

// ---- HP and MP

void BaseBattleCharacter::setHpPair(const CurMaxValue& value)
{
    hp = value;
    // Keeps the maximum as it was before condition modifiers, which getHp needs as its base when
    // it recomputes hp.maximum.
    baseMaxHp = value.maximum;
}

void BaseBattleCharacter::setHpAll(s32 value)
{
    // Clamps to 0-999999, so 1200000 fills all three values with 999999. The lower party limit,
    // kPartyHpLimit, is not applied here.
    const s32 v = value < 0 ? 0 : (value > kHpLimit ? kHpLimit : value);
    hp.current = hp.maximum = baseMaxHp = v;
}

namespace {
// Each side has its own switch; a fighter with no side is never invincible.
bool invincible(const BaseBattleCharacter& f)
{
    const FlagBits32& switches = FlagBits32::instance();
    if (f.isPartyMember()) return switches.isOn(FlagBits32::kFriendInvincible);
    if (f.isMonster()) return switches.isOn(FlagBits32::kEnemyInvincible);
    return false;
}

// A negative loss counts as 0, so it cannot heal, and the result stops at 0: with 300 of 500 left,
// a loss of 800 is first cut to 500 and leaves 0.
void lose(CurMaxValue& value, s32 n)
{
    if (n < 0) n = 0;
    if (n > value.maximum) n = value.maximum;
    value.current = value.current > n ? value.current - n : 0;
}
}  // namespace

void BaseBattleCharacter::loseHp(s32 n)
{
    if (!invincible(*this)) lose(hp, n);
}

void BaseBattleCharacter::loseMp(s32 n)
{
    // The invincibility switches protect MP as well as HP.
    if (mp && !invincible(*this)) lose(*mp, n);
}

// The upper clamp lands exactly on kGaugeFull, which isGaugeFull relies on because it tests for
// equality.
void BaseBattleCharacter::setGauge(Fixed32 value) { gauge = value < 0 ? 0 : (value > kGaugeFull ? kGaugeFull : value); }

void BaseBattleCharacter::setGaugeRaw(Fixed32 value)
{
    // The limit is a raw fixed-point number, about 244.1, so the gauge can go past full;
    // isGaugeFull is false for such a value.
    gauge = value < 0 ? 0 : (value > kGaugeRawLimit ? kGaugeRawLimit : value);
}

// ---- reservations of effects

void BaseBattleCharacter::setReserve(u32 slot, s32 handle)
{
    // Overwrites whatever the slot held. The -1 that findFreeReserve returns when all slots are
    // taken becomes a huge u32 here and fails this check.
    ORV_ASSERT_INDEX(kSrc, slot < kReservationCount);
    reservations[slot] = handle;
}

s32 BaseBattleCharacter::findFreeReserve() const
{
    for (u32 i = 0; i < kReservationCount; ++i) {
        if (reservations[i] == -1) return static_cast<s32>(i);
    }
    return -1;
}

void BaseBattleCharacter::clearReservations()
{
    // Drops the handles without stopping the effects behind them.
    for (s32& r : reservations) r = -1;
}

void BaseBattleCharacter::pruneReservations()
{
    BattleEffects* effects = fighterServices().effects;
    for (s32& r : reservations) {
        // Frees the slots of effects that have ended. Without an effect manager no handle can be
        // alive, so all slots become free.
        if (r != -1 && !(effects && effects->isAlive(r))) r = -1;
    }
}

bool BaseBattleCharacter::isEffectDone() const
{
    BattleEffects* effects = fighterServices().effects;
    for (s32 r : reservations) {
        // A handle whose effect has ended counts as done even if pruneReservations has not freed
        // its slot yet.
        if (r != -1 && effects && effects->isAlive(r)) return false;
    }
    return true;
}

// ---- reserved items

namespace {
ItemBagEntry* bagEntry(s16 item)
{
    ItemBag* bag = fighterServices().bag;
    return bag ? bag->find(static_cast<u16>(item)) : nullptr;
}

// Lowers the fighter's own count and frees the slot once nothing is left: 3 less 2 keeps the slot
// with 1, 3 less 5 gives 0 and sets itemId to -1.
void lowerCount(BaseBattleCharacter::ReservedItem& entry, s32 n)
{
    const s32 left = entry.count - n;
    entry.count = static_cast<u8>(left > 0 ? left : 0);
    if (left <= 0) entry.itemId = -1;
}
}  // namespace

void BaseBattleCharacter::reserveItem(s16 item, s32 n)
{
    ItemBagEntry* entry = bagEntry(item);
    // An item the bag does not hold is ignored, so the caller gets no sign that nothing was
    // reserved.
    if (!entry || entry->count == 0) return;
    ReservedItem* slot = nullptr;
    // More of an item already reserved joins its slot, so the two slots limit the different items,
    // not the amount.
    for (ReservedItem& r : reservedItems) {
        if (r.itemId == item) slot = &r;
    }
    if (!slot) {
        for (ReservedItem& r : reservedItems) {
            if (!slot && r.itemId < 0) slot = &r;
        }
        // Reached when both slots hold other items; a third kind is fatal.
        if (!slot) OS_PanicHalt(kSrc, __LINE__, "item reserve max over.");
        slot->itemId = item;
        slot->count = 0;
    }
    // The bag's reserved count and the slot's count rise together; cancelling and consuming lower
    // both in the same way.
    entry->reserve(n);
    slot->count = static_cast<u8>(slot->count + n);
}

void BaseBattleCharacter::cancelItemReserve(s16 item, s32 n)
{
    ItemBagEntry* entry = bagEntry(item);
    // With nothing reserved in the bag, neither the bag nor the slots are changed.
    if (!entry || entry->reserved == 0) return;
    for (ReservedItem& r : reservedItems) {
        if (r.itemId != item) continue;
        entry->cancelReserve(n);
        lowerCount(r, n);
        return;
    }
    // The bag has reservations of this item but this fighter holds none of them, which is fatal.
    OS_PanicHalt(kSrc, __LINE__, "item reserve max over.");
}

bool BaseBattleCharacter::consumeReservedItem(s16 item, s32 n)
{
    ItemBagEntry* entry = bagEntry(item);
    if (!entry) return false;
    for (ReservedItem& r : reservedItems) {
        if (r.itemId != item) continue;
        entry->useReserved(n);
        // The bag pointer needs no test, since bagEntry found the entry through it. The entry must
        // not be used after this call, as compacting may move or drop it.
        fighterServices().bag->compact();
        lowerCount(r, n);
        return true;
    }
    return false;
}

void BaseBattleCharacter::releaseReservedItems()
{
    for (ReservedItem& r : reservedItems) {
        if (r.itemId < 0) continue;
        // A reserved item missing from the bag is fatal here, whereas cancelItemReserve would
        // simply return.
        if (!bagEntry(r.itemId)) OS_PanicHalt(kSrc, __LINE__, "this item is not haved.");
        cancelItemReserve(r.itemId, r.count);
    }
}

// ---- character variables

void BaseBattleCharacter::setCharacterVariable(u32 index, s32 value)
{
    ORV_ASSERT_INDEX(kSrc, index < kVariableCount);
    characterVariables[index] = value;
}

s32 BaseBattleCharacter::getCharacterVariable(u32 index) const
{
    ORV_ASSERT_INDEX(kSrc, index < kVariableCount);
    return characterVariables[index];
}

// ---- the model

void BaseBattleCharacter::setShadowAlpha(s32 percent)
{
    if (FighterModels* m = fighterServices().models) m->setShadowAlpha(modelIndex, percent);
}

void BaseBattleCharacter::setPosition(const FixedVec3& p)
{
    // Stores the position as given; applyPosition adds the float adjustment only to what the model
    // receives, so getPosition returns the unadjusted value.
    position = p;
    applyPosition();
}

void BaseBattleCharacter::setRotation(s32 x, s32 y, s32 z)
{
    if (FighterModels* m = fighterServices().models) m->setRotation(modelIndex, x, y, z);
}

bool BaseBattleCharacter::getPosition(FixedVec3* out) const
{
    // Without a model the output is left untouched, so callers must check the result; getHitPoint
    // falls back to the home position.
    if (modelIndex == -1) return false;
    *out = position;
    return true;
}

bool BaseBattleCharacter::isMotionEnd() const
{
    FighterModels* m = fighterServices().models;
    // Counts as ended without a model service, so code waiting for the motion can go on.
    return m ? m->isMotionEnd(modelIndex) : true;
}

void BaseBattleCharacter::startMotion(s32 motion, bool loop, s32 blend)
{
    FighterModels* m = fighterServices().models;
    // A locked fighter or a motion the model lacks leaves the current motion running, and the
    // caller is not told.
    if (!m || isBattleFlag(flag::kMotionLocked) || !m->hasMotion(modelIndex, motion)) return;
    m->startMotion(modelIndex, motion, loop, blend);
}

s32 BaseBattleCharacter::getMotionId() const
{
    FighterModels* m = fighterServices().models;
    return m ? m->getMotionId(modelIndex) : -1;
}

bool BaseBattleCharacter::toFrog(s32 mode)
{
    FighterFormChanges* forms = fighterServices().formChanges;
    return forms && forms->toFrog(*this, mode);
}

bool BaseBattleCharacter::toPig(s32 mode)
{
    FighterFormChanges* forms = fighterServices().formChanges;
    return forms && forms->toPig(*this, mode);
}

void BaseBattleCharacter::applyModelState()
{
    if (!isBattleFlag(flag::kModelStatePending)) return;
    // Runs the derived class's handler once per pending request. The flag is cleared only
    // afterwards, so the handler can still read it, but a request raised inside the handler does
    // not stay pending.
    onModelStateRequest();
    clearBattleFlag(flag::kModelStatePending);
}

void BaseBattleCharacter::requestModelState(u8 value)
{
    // Only one value is kept: a second request before applyModelState replaces the first.
    pendingModelState = value;
    setBattleFlag(flag::kModelStatePending);
}

void BaseBattleCharacter::setAlpha(s32 percent)
{
    if (FighterModels* m = fighterServices().models) m->setAlpha(modelIndex, percent);
}

s32 BaseBattleCharacter::getAlpha() const
{
    FighterModels* m = fighterServices().models;
    return m ? m->getAlphaPercent(modelIndex) : 0;
}

void BaseBattleCharacter::applyPosition()
{
    FighterModels* m = fighterServices().models;
    // While the model is being placed only the stored position changes; a later call has to bring
    // the model to it.
    if (m && modelIndex >= 0 && displayState != kPlacingModel) m->setPosition(modelIndex, floatAdjust(position));
}

ds::sys3d::CModel* BaseBattleCharacter::getModel()
{
    FighterModels* m = fighterServices().models;
    return m ? m->getModel(modelIndex) : nullptr;
}

void BaseBattleCharacter::getMatrix(FixedMatrix43* out) const
{
    // The matrix is not written when there is no model service.
    if (FighterModels* m = fighterServices().models) m->getMatrix(modelIndex, out);
}

bool BaseBattleCharacter::getJointMatrix(const char* joint, FixedMatrix43* out, bool recompute)
{
    FighterModels* m = fighterServices().models;
    return m && m->getJointMatrix(modelIndex, joint, out, recompute);
}

Fixed32 BaseBattleCharacter::getMotionFrame() const
{
    FighterModels* m = fighterServices().models;
    return m ? m->getMotionFrame(modelIndex) : 0;
}

void BaseBattleCharacter::getRotation(s32* x, s32* y, s32* z) const
{
    if (FighterModels* m = fighterServices().models) m->getRotation(modelIndex, x, y, z);
}

s32 BaseBattleCharacter::getShadowAlpha() const
{
    FighterModels* m = fighterServices().models;
    return m ? m->getShadowAlpha(modelIndex) : 0;
}

void BaseBattleCharacter::setShadowAlphaRaw(s32 alpha)
{
    // Not virtual, unlike setShadowAlpha, so it reaches the model even where a derived class
    // replaces that method.
    if (FighterModels* m = fighterServices().models) m->setShadowAlpha(modelIndex, alpha);
}

void BaseBattleCharacter::setShadowScale(const FixedVec3& scale)
{
    if (FighterModels* m = fighterServices().models) m->setShadowScale(modelIndex, scale);
}

void BaseBattleCharacter::setAlphaRaw(s32 alpha)
{
    if (FighterModels* m = fighterServices().models) m->setAlphaRaw(modelIndex, alpha);
}

void BaseBattleCharacter::setMotionSpeed(Fixed32 speed)
{
    if (FighterModels* m = fighterServices().models) m->setMotionSpeed(modelIndex, speed);
}

// ---- points

void BaseBattleCharacter::getHitPoint(FixedVec3* out, bool jitter) const
{
    // The base point is the model's position, else the home position, else the origin.
    FixedVec3 p{};
    if (!getPosition(&p)) {
        const FixedVec3* home = getHomePosition();
        if (home) p = *home;
    }
    s32 distance = kHitPointDistance;
    Fixed32 height = kHitPointHeight;
    // A frog, party member or monster, keeps the default distance and height but is measured from
    // the ground.
    if (hasCondition(cond::kFrog)) {
        p.y = 0;
    } else if (!isPartyMember()) {
        const u8* display = MonsterManager::instance().findBlock4(static_cast<u32>(getMonsterId()));
        // A monster without a display record gets no distance or height, not the party defaults.
        distance = display ? static_cast<s32>(readU32(display + kBlock4Distance)) : 0;
        height = display ? static_cast<Fixed32>(readU32(display + kBlock4Height) << 12) : 0;
    }
    if (jitter) {
        // Jitter moves in whole units: taking 4 off lets x and z fall on either side of the point,
        // while y is not shifted down.
        p.x += (static_cast<s32>(ds::rand32(8)) - 4) * 4096;
        p.y += static_cast<s32>(ds::rand32(4)) * 4096;
        p.z += (static_cast<s32>(ds::rand32(8)) - 4) * 4096;
    } else {
        p.y = 0;
    }
    BattleView* view = fighterServices().view;
    const FixedVec3 camera = view ? view->cameraPosition() : p;
    FixedVec3 toCamera{camera.x - p.x, camera.y - p.y, camera.z - p.z};
    FixedVec3 unit{};
    VectorNormalize(&toCamera, &unit);
    // The whole-number distance times a fixed-point unit stays fixed point without a shift: 9
    // times 2048 (0.5) is 18432, or 4.5. The height is added to y alone, after the pull toward the
    // camera.
    p.x += distance * unit.x;
    p.y += distance * unit.y + height;
    p.z += distance * unit.z;
    *out = p;
}

void BaseBattleCharacter::getScreenPosition(s16* x, s16* y) const
{
    FixedVec3 point{};
    // Taken without jitter, so the screen point does not shake from call to call. Without a view
    // the answer is 0, 0.
    getHitPoint(&point, false);
    s32 sx = 0, sy = 0;
    if (BattleView* view = fighterServices().view) view->worldToScreen(point, &sx, &sy);
    *x = static_cast<s16>(sx);
    *y = static_cast<s16>(sy);
}

// ---- death

void BaseBattleCharacter::requestRemoval()
{
    if (BattleRules* rules = fighterServices().rules) rules->requestRemoval(*this);
}

void BaseBattleCharacter::clearRemovalMask(s32 condition)
{
    common::ConditionSet* set = getConditionSet();
    if (!set) return;
    const u64 mask = ConditionRemovalMask(condition);
    for (s32 c = 0; c < 64; ++c) {
        // Bit c of the mask stands for condition c, so a mask of 5 clears conditions 0 and 2.
        if ((mask >> c & 1u) != 0) set->clear(c);
    }
}

void BaseBattleCharacter::releasePairPartner()
{
    // Ends the pair action on the other fighter's side: its ability and action are reset, its
    // command is dropped and the rules are asked for its removal. It depends on this link, so it
    // must run before anything clears actions[0].partner.
    BaseBattleCharacter* partner = actions[0].partner;
    if (!partner) return;
    partner->pairAbility = 0;
    partner->resetAction();
    partner->setBattleFlag(flag::kDropCommand);
    partner->requestRemoval();
    actions[0].partner = nullptr;
}

void BaseBattleCharacter::die()
{
    // Tested before clearRemovalMask, which may take the float condition away; the body is then
    // put down at height 0.
    if (hasCondition(cond::kFloat)) {
        FixedVec3 p{};
        getPosition(&p);
        p.y = 0;
        setPosition(p);
    }
    clearRemovalMask(cond::kDeath);
    releasePairPartner();
    actionBlocked = 1;
    releaseReservedItems();
    setBattleFlag(flag::kDiedInAction);
    resetAction();
    // Set after clearRemovalMask, so that mask cannot take death off again.
    if (common::ConditionSet* set = getConditionSet()) set->set(cond::kDeath);
    // Written directly and not through loseHp, so death takes effect even with an invincibility
    // switch on.
    hp.current = 0;
    clearBattleFlag(flag::kPartyMpEffect);
    pairAbility = 0;
    intellectBoost = 0;
    // Asked for once death and 0 HP are in place, so the rules see a fighter that is already dead.
    requestRemoval();
    actions[0].partner = nullptr;
}

// ---- monster record tests

namespace {
// False for an inactive fighter, for one not on the monster side and for one without a record, so
// callers need no tests of their own.
bool monsterFlag(const BaseBattleCharacter& f, u32 bit)
{
    const MonsterParameter* record = f.monsterRecord();
    return f.active && f.isMonster() && record && record->testFlag(bit);
}
}  // namespace

bool BaseBattleCharacter::isImmuneMonster() const { return monsterFlag(*this, kMonsterFlagImmune); }
bool BaseBattleCharacter::evadesPhysical() const { return monsterFlag(*this, kMonsterFlagEvades); }
bool BaseBattleCharacter::hasMonsterFlag3() const { return monsterFlag(*this, kMonsterFlag3); }
bool BaseBattleCharacter::isUndeadMonster() const { return monsterFlag(*this, kMonsterFlagUndead); }

bool BaseBattleCharacter::isScanRefused() const
{
    if (!active || !isMonster()) return false;
    // The battle-wide state flag comes first and refuses for each active monster, even one without
    // a record; otherwise the monster's own flag decides.
    if (BattleParameter::instance().isStateFlag(BattleParameter::kProhibitionLibra)) return true;
    return monsterFlag(*this, kMonsterFlagScanRefused);
}

}  // namespace btl
