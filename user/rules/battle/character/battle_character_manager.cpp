/*
 * Gives the battle rules one place to reach the fighters of both sides, by id, by slot or as a
 * whole. It holds references to the party side and the monster side, which keep the fighters
 * themselves. Most whole-battle steps walk the ids and go through findCharacter, so they pass over
 * inactive fighters. A battle runs from setup through preUpdate and update in each frame to end,
 * and the order of calls inside setup and end matters.
 */
#include "user/rules/battle/character/battle_character_manager.h"

#include "platform/base/panic.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/battle_flags.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_character_manager";
BattleCharacterManager* g_instance = nullptr;

// A slot can hold a fighter that is not taking part, so a non-null pointer alone is not enough.
bool isPresent(const BaseBattleCharacter* f) { return f && f->active != 0; }
}  // namespace

BattleCharacterManager::BattleCharacterManager(PlayerPartySide& party, MonsterPartySide& monsters)
    : m_party(party), m_monsters(monsters)
{
    // Only one manager may exist at a time, since instance() hands out a single pointer.
    if (g_instance) OS_PanicHalt(kSrc, __LINE__, "BCM is created.");
    g_instance = this;
}

BattleCharacterManager::~BattleCharacterManager()
{
    // Clears the pointer only if it is this object's own, so another manager's registration
    // survives.
    if (g_instance == this) g_instance = nullptr;
}

BattleCharacterManager* BattleCharacterManager::instance() { return g_instance; }

// Searches the party first, then the monsters, and returns active fighters only. The sign is
// tested on the low 16 bits, so both -1 and 0xFFFF count as no fighter.
BaseBattleCharacter* BattleCharacterManager::findCharacter(s32 id) const
{
    if (static_cast<s16>(id) < 0) return nullptr;
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* f = m_party.member(s);
        if (isPresent(f) && f->getId() == id) return f;
    }
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* f = m_monsters.monster(s);
        if (isPresent(f) && f->getId() == id) return f;
    }
    return nullptr;
}

// Unlike findCharacter, this also returns a fighter that is not active, so callers test active
// themselves. A slot out of range gives null.
BaseBattleCharacter* BattleCharacterManager::partySlot(s32 slot) const
{
    return slot >= 0 && slot < static_cast<s32>(PlayerPartySide::kSlotCount) ? m_party.member(static_cast<u32>(slot))
                                                                                 : nullptr;
}

BaseBattleCharacter* BattleCharacterManager::monsterSlot(s32 slot) const
{
    return slot >= 0 && slot < static_cast<s32>(MonsterPartySide::kSlotCount)
               ? m_monsters.monster(static_cast<u32>(slot))
               : nullptr;
}

// Leaves *side untouched when it returns false, so the caller must not read it then.
bool BattleCharacterManager::findSide(s16 id, s32* side) const
{
    const BaseBattleCharacter* f = findCharacter(id);
    if (!f) return false;
    *side = f->getSide();
    return true;
}

// Compares addresses only and does not ask whether the fighter is active. An empty monster slot
// stands for the default monster, which therefore counts as a fighter while such a slot exists.
bool BattleCharacterManager::isFighter(const BaseBattleCharacter* fighter) const
{
    if (!fighter) return false;
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        if (m_party.member(s) == fighter) return true;
    }
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        const BaseBattleCharacter* m = m_monsters.monster(s);
        if ((m ? m : m_monsters.defaultMonster()) == fighter) return true;
    }
    return false;
}

u16 BattleCharacterManager::countFighters() const
{
    u16 n = 0;
    for (u32 id = 0; id < kIdCount; ++id) {
        if (findCharacter(static_cast<s32>(id))) ++n;
    }
    return n;
}

// An id counts as free when no active fighter holds it. Returns -1 when none is left.
s32 BattleCharacterManager::firstFreeId() const
{
    for (u32 id = 0; id < kIdCount; ++id) {
        if (!findCharacter(static_cast<s32>(id))) return static_cast<s32>(id);
    }
    return -1;
}

bool BattleCharacterManager::isAnyModelLoading() const
{
    for (u32 id = 0; id < kIdCount; ++id) {
        const BaseBattleCharacter* f = findCharacter(static_cast<s32>(id));
        if (f && f->isModelLoading()) return true;
    }
    return false;
}

bool BattleCharacterManager::hasReflectionTarget() const
{
    for (u32 id = 0; id < kIdCount; ++id) {
        const BaseBattleCharacter* f = findCharacter(static_cast<s32>(id));
        if (f && f->isBattleFlag(19)) return true;
    }
    return false;
}

// The sides are asked different things: party models must be settled, while monster models need
// only have finished loading.
bool BattleCharacterManager::allSettled() const
{
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        const BaseBattleCharacter* f = m_party.member(s);
        if (isPresent(f) && !f->isModelSettled()) return false;
    }
    return !m_monsters.isAnyModelLoading();
}

u32 BattleCharacterManager::countExperienceTakers() const
{
    u32 n = 0;
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        const BaseBattleCharacter* f = m_party.member(s);
        if (isPresent(f) && m_party.canTakeExperience(*f)) ++n;
    }
    return n;
}

u32 BattleCharacterManager::experienceShare() const
{
    const u32 n = countExperienceTakers();
    if (n == 0) return 0;  // nobody to share with: no division by zero
    u32 exp = m_monsters.getExp();
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        const BaseBattleCharacter* f = m_party.member(s);
        // The boost applies once however many members have the ability, and its holder need not be
        // a taker. With 1001 points and four takers, 1001 * 1.5 is cut to 1501, and each share is
        // 375.
        if (isPresent(f) && f->hasSetAbility(kExperienceBoostAbility)) {
            const float boosted = static_cast<float>(static_cast<double>(exp)) * 1.5f;
            exp = static_cast<u32>(boosted);
            break;
        }
    }
    return exp / n;
}

void BattleCharacterManager::clearReserveAction0()
{
    for (u32 id = 0; id < kIdCount; ++id) {
        if (BaseBattleCharacter* f = findCharacter(static_cast<s32>(id))) f->reserveActions[0].init();
    }
}

// Empties both reaction slots. setupAutoItem and setupCounter skip a fighter whose slot already
// has a command, so old reactions would block new ones.
void BattleCharacterManager::clearReserveActions()
{
    for (u32 id = 0; id < kIdCount; ++id) {
        if (BaseBattleCharacter* f = findCharacter(static_cast<s32>(id))) {
            f->reserveActions[0].init();
            f->reserveActions[1].init();
        }
    }
}

// Both results must go: setupAutoItem reads the two of them, and a leftover amount would pass for
// fresh damage.
void BattleCharacterManager::resetResults()
{
    for (u32 id = 0; id < kIdCount; ++id) {
        if (BaseBattleCharacter* f = findCharacter(static_cast<s32>(id))) {
            f->results[0].clear();
            f->results[1].clear();
            f->selfDamage = 0;
        }
    }
}

void BattleCharacterManager::refreshConditionColours()
{
    for (u32 id = 0; id < kIdCount; ++id) {
        if (BaseBattleCharacter* f = findCharacter(static_cast<s32>(id))) f->refreshConditionColour();
    }
}

void BattleCharacterManager::endHighlights()
{
    for (u32 id = 0; id < kIdCount; ++id) {
        BaseBattleCharacter* f = findCharacter(static_cast<s32>(id));
        // The stone display belongs to the party side, so monsters are left out here; the hit
        // flash below is stopped for both sides.
        if (f && f->isPartyMember() && f->isBattleFlag(flag::kStoneShown)) m_party.removeStoneDisplay(*f);
    }
    for (u32 id = 0; id < kIdCount; ++id) {
        if (BaseBattleCharacter* f = findCharacter(static_cast<s32>(id))) f->stopHitFlash();
    }
}

void BattleCharacterManager::updateCountdownMarks()
{
    if (!m_marks) return;
    for (u32 id = 0; id < kIdCount; ++id) {
        BaseBattleCharacter* f = findCharacter(static_cast<s32>(id));
        if (!f) continue;
        const s32 i = static_cast<s32>(id);
        if (f->hasCondition(cond::kCountdown)) {
            FixedVec3 p{};
            f->getAttachPointScreenPos(&p);
            m_marks->setPosition(i, p.x, p.y);
            m_marks->setShown(i, true);
            // The countdown is fixed point with 12 fraction bits and is shown rounded down: 14336,
            // which is 3.5, shows as 3.
            m_marks->setNumber(i, f->countdown >> 12);
        } else {
            m_marks->setShown(i, false);
        }
    }
}

void BattleCharacterManager::startOpening(s32 openingKind)
{
    // Stored before the fighters are called, so the new kind is already in place when hook9 runs.
    m_openingKind = openingKind;
    for (u32 id = 0; id < kIdCount; ++id) {
        if (BaseBattleCharacter* f = findCharacter(static_cast<s32>(id))) f->hook9();
    }
}

// Each target goes in at its party slot number, so a member left out leaves a gap. Jumping members
// are skipped even with includeDown, which only lets in the dead and the petrified.
void BattleCharacterManager::targetAllPartyMembers(BattleAction& action, bool includeDown) const
{
    action.clearTargets();
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        const BaseBattleCharacter* f = m_party.member(s);
        if (!isPresent(f) || f->isBattleFlag(flag::kJumping)) continue;
        if (!includeDown && (f->hasCondition(cond::kDeath) || f->hasCondition(cond::kStone))) continue;
        action.setTarget(s, f->getId());
    }
}

// Both sides are emptied before either is filled, models are built only once the fighters exist,
// and placing follows the models. The opening comes last because it calls on every active fighter.
void BattleCharacterManager::setup(s32 openingKind)
{
    m_party.resetMembers();
    m_monsters.reset();
    m_party.fill(*this);
    m_monsters.setup(*this);
    m_party.buildAllModelsNow();
    m_monsters.reloadModels(false);
    m_party.placeAll();
    m_monsters.applyTransforms();
    startOpening(openingKind);
}

void BattleCharacterManager::preUpdate()
{
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* f = m_party.member(s);
        if (isPresent(f)) f->applyModelState();
    }
    m_monsters.applyModelStates();
}

// The marks come after both sides have been updated, so they take their screen positions from this
// frame.
void BattleCharacterManager::update()
{
    m_party.update();
    m_monsters.updateFrame();
    updateCountdownMarks();
    refreshConditionColours();
}

// Models are released while the monsters still exist; deleting the monsters comes afterwards.
void BattleCharacterManager::end()
{
    m_party.releaseModels();
    m_monsters.releaseModels();
    m_party.reinitializeMembers();
    m_monsters.deleteMonsters();
    m_monsters.resetAfterBattle();
}

}  // namespace btl
