/*
 * Owns the monsters of a battle in six slots and runs the whole side through them. Setup turns a
 * formation row into placed fighters, and a later call can refill a slot whose monster has no
 * model. The per-frame loops then walk the slots, skipping empty ones and often inactive ones.
 * Deaths are collected in a kill list, which the reward step reads once the fighting is done, so
 * kills must be recorded before rewards are computed and rewards read before a reset.
 */
#include "user/rules/battle/monster_party/battle_monster_party.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/common/condition/common_parameter.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/monster/monster_party_flags.h"
#include "user/rules/battle/special/arm_parts.h"

namespace btl {

namespace {

constexpr const char* kSrc = "battle_monster";
constexpr u32 kCounterFrozen = 0xFFFFFFFFu;  // an action counter that stays where each action start sets it

// Takes 64 bits so that a sum above the limit is still exact when it is compared; the narrowing
// cast happens only once the value is known to fit.
s32 clampReward(s64 v)
{
    if (v < 0) return 0;
    return v > BattleMonsterParty::kRewardLimit ? BattleMonsterParty::kRewardLimit : static_cast<s32>(v);
}

// The lowest id no entered fighter holds: the manager's when there is one, else among the
// party's own monsters.
s32 freeId(BattleCharacterManager* manager, BattleMonster* const* slots)
{
    if (manager) return manager->firstFreeId();
    for (s32 id = 0; id <= static_cast<s32>(kMaxFighterId); ++id) {
        bool used = false;
        for (u32 i = 0; i < MonsterPartySide::kSlotCount; ++i) {
            // Only active monsters hold an id. With ids 0, 1 and 3 held, the search answers 2;
            // with every id held it ends at -1.
            if (slots[i] && slots[i]->active && slots[i]->getId() == id) used = true;
        }
        if (!used) return id;
    }
    return -1;
}

}  // namespace

u16 FacingToAngle(Fixed32 degrees) { return common::PositionParameter{0, 0, 0, degrees}.getAngle(); }

BattleMonsterParty::BattleMonsterParty() { m_default.mbInitialize(); }

BattleMonsterParty::~BattleMonsterParty() { deleteMonsters(); }

// Only forgets the slot pointers, so whoever calls this must have deleted the monsters or hold
// them elsewhere.
void BattleMonsterParty::reset()
{
    for (BattleMonster*& s : m_slots) s = nullptr;
    m_default.mbInitialize();
    m_droppedItem = -1;
    m_money = 0;
    m_exp = 0;
    m_kills.clear();
}

void BattleMonsterParty::clear()
{
    // Must come first: the reset nulls the slots, and monsters still in them could no longer be
    // reached for deletion.
    deleteMonsters();
    reset();
}

void BattleMonsterParty::deleteMonsters()
{
    for (BattleMonster*& s : m_slots) {
        delete s;
        s = nullptr;
    }
    // Destroys the replaced monsters too, so pointers to them held elsewhere end their life here,
    // not at the moment of replacement.
    m_retired.clear();
}

void BattleMonsterParty::setup(BattleCharacterManager& manager)
{
    const MonsterPartyTable& table = MonsterPartyTable::instance();
    const MonsterPartyRecord* row = table.count() != 0 ? table.findCurrent() : nullptr;
    if (!row) return;
    setupFrom(*row, &manager);
}

// Turns a blank or reused monster into a fighter of this record: position and row first, then its
// setup, hit points and id. The slot array must already contain it, because the id search without
// a manager looks there.
void BattleMonsterParty::place(BattleMonster& m, const MonsterParameter& record, const MonsterPartyRecord::Slot& entry,
                               s32 index, BattleCharacterManager* manager)
{
    m.homeAngle = FacingToAngle(entry.direction);
    m.homePosition = {entry.x, entry.y, entry.z};
    m.row = entry.value;
    m.mbSetup(&record);
    m.active = 1;
    m.side = BaseBattleCharacter::kSideMonster;
    // Current and maximum hit points start equal, held within 0 to 999,999; a record with
    // 1,200,000 gives 999,999 for both.
    const s32 hp = record.hp < 0 ? 0 : (record.hp > kHpLimit ? kHpLimit : record.hp);
    m.hp = {hp, hp};
    m.baseMaxHp = hp;
    m.partyIndex = index;
    m.active = 0;  // the new monster does not hold the id it is about to take
    const s32 id = freeId(manager, m_slots);
    m.active = 1;
    m.setId(id);
}

void BattleMonsterParty::setupFrom(const MonsterPartyRecord& row, BattleCharacterManager* manager)
{
    s32 placed = 0;
    for (u32 i = 0; i < kSlotCount; ++i) {
        const MonsterPartyRecord::Slot& entry = row.slots[i];
        // A negative monster id marks an unused formation slot.
        if (entry.monsterId < 0) continue;
        const MonsterParameter* record = MonsterManager::instance().findMonster(entry.monsterId);
        if (!record) {
            // A formation naming a monster the master data lack places nothing in that slot.
            std::printf("monster %d of party %d has no record.\n", entry.monsterId, row.id);
            continue;
        }
        // A monster already in the slot is kept and set up again instead of being replaced.
        if (!m_slots[i]) m_slots[i] = createBattleMonster(record->battleClass);
        // The party index counts placed monsters, not slots: with only slots 0 and 2 filled, slot
        // 2's monster gets index 1.
        place(*m_slots[i], *record, entry, placed, manager);
        ++placed;
    }
    // A boss fought as a main body with arms shares one model: the parts learn each other.
    linkArmParts(m_slots, kSlotCount);
}

// Takes the first slot that is empty or whose monster has no model. Unlike the formation setup,
// the new monster's party index is its slot number, and its model is created at once, then
// positioned, before its action is reset.
bool BattleMonsterParty::addMonster(const MonsterPartyRecord::Slot& entry, BattleCharacterManager* manager)
{
    const MonsterParameter* record = MonsterManager::instance().findMonster(entry.monsterId);
    if (!record) return false;
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattleMonster*& slot = m_slots[i];
        if (slot && slot->getModelIndex() >= 0) continue;
        // Ownership moves to the retired list before the slot is overwritten, which keeps the old
        // object alive without leaving it in the slot loops.
        if (slot) m_retired.emplace_back(slot);
        slot = createBattleMonster(record->battleClass);
        place(*slot, *record, entry, static_cast<s32>(i), manager);
        slot->mbCreateModel();
        slot->mbApplyTransform();
        slot->resetAction();
        return true;
    }
    return false;
}

BattleMonster* BattleMonsterParty::getMonster(s32 index) const
{
    if (index < 0 || index > 5) ORV_PANIC(kSrc, "index over.");
    // The default monster is one shared object, so anything written through it shows up for every
    // empty slot.
    return m_slots[index] ? m_slots[index] : &m_default;
}

BattleMonster* BattleMonsterParty::getSlot(u8 index) const { return index < kSlotCount ? m_slots[index] : nullptr; }

BattleMonster* BattleMonsterParty::findByMonsterId(s32 monsterId) const
{
    for (BattleMonster* m : m_slots) {
        if (m && m->getMonsterId() == monsterId) return m;
    }
    return nullptr;
}

// Counts by ability to act, without looking at the active mark.
u32 BattleMonsterParty::countAlive() const
{
    u32 n = 0;
    for (BattleMonster* m : m_slots) {
        if (m && m->canAct()) ++n;
    }
    return n;
}

void BattleMonsterParty::updateGauges(Fixed32 step)
{
    for (BattleMonster* m : m_slots) {
        if (m) m->updateGauge(step);
    }
}

void BattleMonsterParty::updateFrame()
{
    for (BattleMonster* m : m_slots) {
        if (!m) continue;
        m->updateVisuals();
        m->mbUpdateModel();
        m->pruneReservations();
        // Adding 1 to the frozen value would wrap it to 0 and set the counter running.
        if (m->actionCounter != kCounterFrozen) ++m->actionCounter;
    }
}

void BattleMonsterParty::applyTransforms()
{
    for (BattleMonster* m : m_slots) {
        if (m && m->active) m->mbApplyTransform();
    }
}

void BattleMonsterParty::reloadModels(bool async)
{
    for (BattleMonster* m : m_slots) {
        // Monsters that cannot act are left out, so they get neither a model nor a request to show
        // one.
        if (!m || !m->active || !m->canAct()) continue;
        if (async) m->mbRequestModel();
        else m->mbCreateModel();
        m->requestModelState(1);
    }
}

void BattleMonsterParty::releaseModels()
{
    for (BattleMonster* m : m_slots) {
        if (m) m->mbReleaseModel();
    }
}

// Each call moves every active monster one step; the result is true only when all of them report
// completion, and also when none is active. Callers repeat it until then.
bool BattleMonsterParty::fadeInAll(s32 steps)
{
    bool done = true;
    for (BattleMonster* m : m_slots) {
        // The step is called before its answer is used, and the loop goes on after a false, so one
        // slow monster does not hold back the others.
        if (m && m->active && !m->fadeInStep(steps)) done = false;
    }
    return done;
}

bool BattleMonsterParty::fadeOutAll(s32 steps)
{
    bool done = true;
    for (BattleMonster* m : m_slots) {
        if (m && m->active && !m->fadeOutStep(steps)) done = false;
    }
    return done;
}

void BattleMonsterParty::setAlphaAll(s32 alpha, s32 shadowAlpha)
{
    for (BattleMonster* m : m_slots) {
        if (!m || !m->active) continue;
        m->setAlpha(alpha);
        m->setShadowAlpha(shadowAlpha);
    }
}

void BattleMonsterParty::requestModelStateAll(bool hide)
{
    for (BattleMonster* m : m_slots) {
        if (m && m->active) m->requestModelState(hide ? 0 : 1);
    }
}

// Reaches inactive monsters as well, unlike the hide-or-show request above.
void BattleMonsterParty::setModelStateAll(u8 value)
{
    for (BattleMonster* m : m_slots) {
        if (m) m->requestModelState(value);
    }
}

void BattleMonsterParty::applyModelStates()
{
    for (BattleMonster* m : m_slots) {
        if (m && m->active) m->applyModelState();
    }
}

// True for a party without active monsters, so waiting on it cannot stall on empty slots.
bool BattleMonsterParty::allModelsSettled() const
{
    for (BattleMonster* m : m_slots) {
        if (m && m->active && m->isModelLoading()) return false;
    }
    return true;
}

void BattleMonsterParty::resetActions()
{
    for (BattleMonster* m : m_slots) {
        if (m && m->active) m->resetAction();
    }
}

// Advances the special timer of every active monster and answers one whose timer came due. The
// loop does not stop at the first hit, since the remaining timers would then miss this step; if
// slots 1 and 4 are both due, slot 4 is returned.
BattleMonster* BattleMonsterParty::findChargedMonster(Fixed32 step)
{
    BattleMonster* found = nullptr;
    for (s32 i = 0; i < static_cast<s32>(kSlotCount); ++i) {
        BattleMonster* m = getMonster(i);
        if (m->active && m->tickSpecialTimer(step)) found = m;
    }
    if (found) {
        // One hit clears this condition timer in all six slots, including those of monsters that
        // were not chosen.
        for (s32 i = 0; i < static_cast<s32>(kSlotCount); ++i) getMonster(i)->conditionTimers[cond::kHeld26] = 0;
    }
    return found;
}

BattleMonster* BattleMonsterParty::findFlag18Monster() const
{
    for (s32 i = 0; i < static_cast<s32>(kSlotCount); ++i) {
        BattleMonster* m = getMonster(i);
        if (m->active && m->isBattleFlag(kFlag18)) return m;
    }
    return nullptr;
}

// Time accumulates only while an active monster carries the flag; otherwise the timer keeps its
// value. With steps of 1.0 (4096), the 45th call reaches 184320, which exceeds 184319, and answers
// true.
bool BattleMonsterParty::stepFlag18Timer(Fixed32 step)
{
    if (!findFlag18Monster()) return false;
    m_flag18Timer += step;
    if (m_flag18Timer <= kFlag18Period) return false;
    // Any overshoot is dropped, so the next period starts from zero.
    m_flag18Timer = 0;
    return true;
}

void BattleMonsterParty::recordKill(const MonsterParameter* record)
{
    if (!record) return;
    if (EncounterEntersReference()) MonsterMania::countKill(record->id);
    for (KillEntry& e : m_kills) {
        // Entries are matched by record address, and the reward step reads through that pointer,
        // so records must outlive the list.
        if (e.record == record) {
            e.kills += 1;
            return;
        }
    }
    // The list grows with every distinct record, so summoned and revived monsters beyond
    // six kinds are counted like the others.
    m_kills.push_back({record, 1});
}

// Recomputes everything from the kill list, so a second call does not add the sums twice, though
// it draws the item anew. At most one item drops per battle, however many monsters fell.
void BattleMonsterParty::computeRewards(bool doubleDrop)
{
    m_exp = 0;
    m_money = 0;
    u32 totalKills = 0;
    for (const KillEntry& e : m_kills) {
        const s64 exp = e.record->value2 > 0 ? e.record->value2 : 0;
        const s64 money = e.record->money > 0 ? e.record->money : 0;
        // The product is formed in 64 bits and the sum clamped per entry: 9,999,000 plus 2 kills
        // at 600 stops at 9,999,999.
        m_exp = clampReward(m_exp + static_cast<s64>(e.kills) * exp);
        m_money = clampReward(m_money + static_cast<s64>(e.kills) * money);
        totalKills += e.kills;
    }
    const MonsterParameter* source = nullptr;
    // Picks the dropping monster weighted by kills: with entries of 3 and 1 kills, draws 0 to 2
    // select the first and 3 the second.
    u32 r = ds::rand32(totalKills);
    for (const KillEntry& e : m_kills) {
        if (r < e.kills) {
            source = e.record;
            break;
        }
        r -= e.kills;
    }
    m_droppedItem = -1;
    if (!source) return;
    s32 u = ds::rand16(static_cast<u16>(kDropShares));
    // Walks the drop entries from last to first, each taking its share of the draw. With a last
    // rate of 64 and 256 before it, a draw of 100 misses the last, leaves 36 and hits the one
    // before. Doubled, the last share is 128 and takes that same draw. A draw beyond all shares
    // leaves no item.
    for (s32 i = static_cast<s32>(MonsterParameter::kDropCount) - 1; i >= 0; --i) {
        s32 rate = source->getDropChance(static_cast<u8>(i));
        if (doubleDrop) rate *= 2;
        if (u < rate) {
            m_droppedItem = source->get4(static_cast<u8>(i));
            return;
        }
        u -= rate;
    }
}

}  // namespace btl
