/*
 * Decides which achievements have been earned. checkAll walks the parameter records, passes over
 * those already at 100 percent or not due at this moment, and has runCheck pick a check method by
 * the record's type; a success sets 100 percent and puts the record on the report queue. The
 * checks compare the record's values, laid out differently from type to type, with flags, items,
 * characters, the last battle or the current map. Three totals are kept for the length of one
 * pass, so several records can share them.
 */
#include "user/rules/achievement/manager/achievement_checker.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/rules/achievement/manager/achievement_party.h"
#include "user/rules/achievement/manager/achievement_report_queue.h"
#include "user/rules/achievement/manager/achievement_resource.h"
#include "user/rules/achievement/store/achievement_api.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_result.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/state/flags/flag_manager.h"
#include "user/item/data/item_manager.h"
#include "user/character/monster/book/mr_data.h"
#include "user/state/map/current_map.h"

namespace {

constexpr const char* kSrc = "user/achievement/achievement_checker";
constexpr u8 kHardModeBit = 0x10;  // settings byte 1
constexpr s32 kMapFlagBank = 1;
// The range includes both ends, 149 flags in all.
constexpr s32 kMapFlagFirst = 701;
constexpr s32 kMapFlagLast = 849;
constexpr s32 kSummonFirst = 1500;
constexpr s32 kSummonLast = 1517;

// Bank and index come from the parameter file: a pair that names no flag fails the check
// instead of reaching memory outside the banks.
bool flagValid(const AchievementParam& r, s32 bank, s32 index)
{
    if (evt::FlagManager::isValid(static_cast<u32>(bank), index)) return true;
    std::fprintf(stderr, "%s: %s names no flag (bank %d, index %d)\n", kAchievementParamFile, r.id, bank, index);
    return false;
}

bool wonLastBattle() { return LastBattleResult == kBattleResultWon; }

// The ability a decant teaches: important-item record, then its efficacy record; -1 when
// either is missing.
s64 decantAbility(u16 itemId)
{
    const ImportantRecord* item = ItemManager::instance().findImportant(static_cast<s16>(itemId));
    if (!item) return -1;
    const common::EfficacyRecord* efficacy = common::EfficacyData::instance().find(item->efficacyId);
    if (!efficacy) return -1;
    return efficacy->abilityId();
}

// Some character (id not -1) learned the ability without its learn table naming it, that
// is through the decant.
bool learnedThroughDecant(s64 ability)
{
    // Turns away the -1 of a missing record and keeps the casts to s32 below from changing the
    // number.
    if (ability < 0 || ability > 0x7FFFFFFF) return false;
    for (s32 i = 0; i < achparty::kCharacterCount; ++i) {
        const s32 id = achparty::characterId(i);
        if (id == -1) continue;
        if (achparty::hasLearned(id, static_cast<s32>(ability)) &&
            !achparty::isInLearnTable(id, static_cast<s32>(ability))) {
            return true;
        }
    }
    return false;
}

// The number in two characters of the map name (as atoi reads them).
s32 mapNumber(u32 at)
{
    // Reading stops at the first character that is not a digit: "05" gives 5, "1x" gives 1, and no
    // digit at all gives 0.
    s32 n = 0;
    for (u32 i = at; i < at + 2 && i < kMapNameCapacity; ++i) {
        const char c = CurrentMapName[i];
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// runCheck uses the record's type as the index into this table, so the order here must match the
// check type numbers. A new type needs its method at the same position.
AchievementChecker::AchievementChecker()
    : m_functions{
          &AchievementChecker::checkFlag,          &AchievementChecker::checkFlagRange,
          &AchievementChecker::checkHardModeBeat,  &AchievementChecker::checkBeatCount,
          &AchievementChecker::checkGetItem,       &AchievementChecker::checkGetDecant,
          &AchievementChecker::checkGetDecantCount, &AchievementChecker::checkLearnSummon,
          &AchievementChecker::checkLearnSummonCount, &AchievementChecker::checkCompletedMap,
          &AchievementChecker::checkOverPlayerLevel, &AchievementChecker::checkMurnel,
          &AchievementChecker::checkMonsterKillCount, &AchievementChecker::checkMonsterDictionary,
          &AchievementChecker::checkMonsterPartyKill, &AchievementChecker::checkNoCheck,
          &AchievementChecker::checkFiled,         &AchievementChecker::checkAchievementComp,
      }
{
}

// -1 means not computed yet, because 0 is a valid total.
void AchievementChecker::resetCaches()
{
    m_decantTotal = -1;
    m_monsterKillTotal = -1;
    m_monsterReferencePercent = -1;
}

void AchievementChecker::checkAll(u32 mask)
{
    if (!m_parameters || !m_queue) return;
    // Items, abilities and kills may have changed since the last pass, so no total is carried
    // over.
    resetCaches();
    for (u32 i = 0; i < m_parameters->count(); ++i) {
        const AchievementParam& record = *m_parameters->get(i);
        // The exact comparison works because the value set on success is this same 100.0f, which a
        // float holds exactly.
        if (achGetPercent(record.id) == 100.0f) continue;
        // Timing 0 is due on every call. Otherwise one common bit is enough: a timing of 6 runs
        // with mask 2 but not with mask 1.
        if (record.timing != 0 && (record.timing & mask) == 0) continue;
        if (runCheck(record)) {
            // Set at once, so a later record that asks for all the others already counts this one
            // in the same pass.
            achSetPercent(record.id, 100.0f);
            m_queue->push(&record);
        }
    }
}

bool AchievementChecker::runCheck(const AchievementParam& record)
{
    if (record.type >= kAchCheckTypeCount) {
        std::printf("Not Set Function enAchievementCheckFuncTypes =[%d]", static_cast<s32>(record.type));
        return false;
    }
    return (this->*m_functions[record.type])(record);
}

bool AchievementChecker::testFlagTriples(s32 start, s32 end, const AchievementParam& r) const
{
    for (s32 i = start; i + 3 < end; i += 3) {
        const s32 bank = r.v[i];
        const s32 index = r.v[i + 1];
        // A negative bank or index ends the list. All triples before it have held by then, so the
        // answer is true, also when the very first one is negative.
        if (bank < 0 || index < 0) return true;
        if (!flagValid(r, bank, index)) return false;
        // The third value is the wanted state: 0 asks for the flag to be off, anything else for it
        // to be on.
        if (evt::FlagManager::isOn(static_cast<u32>(bank), index) != (r.v[i + 2] != 0)) return false;
    }
    return true;
}

bool AchievementChecker::checkFlag(const AchievementParam& r) { return testFlagTriples(0, kAchievementParamValues, r); }

bool AchievementChecker::checkFlagRange(const AchievementParam& r)
{
    // Up to 15 groups of four values: bank, first index, last index, wanted state. The group 1,
    // 10, 12, 1 asks for flags 10, 11 and 12 of bank 1 to be on. A negative bank ends the list
    // with success.
    for (s32 k = 0; k < 15; ++k) {
        const s32 bank = r.v[4 * k];
        const s32 first = r.v[4 * k + 1];
        const s32 last = r.v[4 * k + 2];
        const bool expected = r.v[4 * k + 3] != 0;
        if (bank < 0) return true;
        // A range that runs backwards holds no flags and counts as met.
        if (first > last) continue;
        if (!flagValid(r, bank, first) || !flagValid(r, bank, last)) return false;
        for (s32 index = first; index <= last; ++index) {
            if (evt::FlagManager::isOn(static_cast<u32>(bank), index) != expected) return false;
        }
    }
    return true;
}

bool AchievementChecker::checkHardModeBeat(const AchievementParam& r)
{
    return BattleEncounterId == r.v[0] && wonLastBattle() && (gpGetGameParameter()->getSetting(1) & kHardModeBit) != 0;
}

bool AchievementChecker::checkBeatCount(const AchievementParam& r)
{
    // The save counter has to match exactly; a higher one does not pass either.
    return BattleEncounterId == r.v[0] && wonLastBattle() && gpGetGameParameter()->getSaveCounter() == r.v[1];
}

bool AchievementChecker::checkGetItem(const AchievementParam& r)
{
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    for (s32 i = 0; i < static_cast<s32>(kAchievementParamValues) && r.v[i] >= 0; ++i) {
        const s32 id = r.v[i];
        // An id above 0xFFFF is not looked up in the bag, because the cast would turn 0x10001 into
        // item 1. An item that is not in the bag still counts while it is equipped.
        if (id <= 0xFFFF && bag->find(static_cast<u16>(id))) continue;
        if (achparty::isEquipped(id)) continue;
        return false;
    }
    return true;
}

// Works by striking off: the wanted ids are copied to a list, those in the bag are removed, then
// those whose ability a character learned through the decant. The check passes when nothing is
// left.
bool AchievementChecker::checkGetDecant(const AchievementParam& r)
{
    s32 list[kDecantCount];
    s32 count = 0;
    for (s32 i = 0; i < static_cast<s32>(kAchievementParamValues) && r.v[i] >= 0; ++i) {
        // The list has kDecantCount places, so a record that names more ids stops here instead of
        // writing past the end.
        ORV_ASSERT_VECTOR(kSrc, count < static_cast<s32>(kDecantCount));
        list[count++] = r.v[i];
    }
    auto erase = [&](s32 at) {
        for (s32 j = at; j + 1 < count; ++j) list[j] = list[j + 1];
        --count;
    };
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    for (u16 id : kDecantItemIds) {
        if (!bag->findImportant(id)) continue;
        for (s32 j = 0; j < count; ++j) {
            if (list[j] == id) {
                erase(j);
                break;
            }
        }
    }
    // Goes backwards because erase moves the later entries down; going forwards would jump over
    // the entry after each erased one.
    for (s32 j = count - 1; j >= 0; --j) {
        if (list[j] > 0xFFFF) continue;
        if (learnedThroughDecant(decantAbility(static_cast<u16>(list[j])))) erase(j);
    }
    return count == 0;
}

// Adds the decants held in the bag to those already used, counting one use for each character who
// knows the ability without having it in the learn table. Two held and one used make 3.
s32 AchievementChecker::decantTotal()
{
    if (m_decantTotal >= 0) return m_decantTotal;
    s32 total = 0;
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    for (u16 id : kDecantItemIds) {
        if (const ItemBagEntry* entry = bag->findImportant(id)) total += entry->count;
    }
    for (u16 id : kDecantItemIds) {
        const s64 ability = decantAbility(id);
        if (ability < 0 || ability > 0x7FFFFFFF) continue;
        for (s32 i = 0; i < achparty::kCharacterCount; ++i) {
            const s32 character = achparty::characterId(i);
            // Characters 0 and 4 add nothing to this total, while learnedThroughDecant leaves out
            // only the id -1.
            if (character == -1 || character == 0 || character == 4) continue;
            if (achparty::hasLearned(character, static_cast<s32>(ability)) &&
                !achparty::isInLearnTable(character, static_cast<s32>(ability))) {
                ++total;
            }
        }
    }
    m_decantTotal = total;
    return total;
}

bool AchievementChecker::checkGetDecantCount(const AchievementParam& r) { return decantTotal() >= r.v[0]; }

bool AchievementChecker::checkLearnSummon(const AchievementParam& r)
{
    // Up to 31 pairs of character and ability, in values 0 to 61. A negative character ends the
    // list with success.
    for (s32 k = 0; k <= 30; ++k) {
        const s32 character = r.v[2 * k];
        if (character < 0) return true;
        if (!achparty::hasLearned(character, r.v[2 * k + 1])) return false;
    }
    return true;
}

bool AchievementChecker::checkLearnSummonCount(const AchievementParam& r)
{
    // The flags are a precondition. After them, value 9 names the character and value 10 how many
    // of the 18 ids from 1500 to 1517 that character must know.
    if (!testFlagTriples(0, 9, r)) return false;
    s32 learned = 0;
    for (s32 id = kSummonFirst; id <= kSummonLast; ++id) {
        if (achparty::hasLearned(r.v[9], id)) ++learned;
    }
    return learned >= r.v[10];
}

bool AchievementChecker::checkCompletedMap(const AchievementParam&)
{
    for (s32 index = kMapFlagFirst; index <= kMapFlagLast; ++index) {
        if (!evt::FlagManager::isOn(kMapFlagBank, index)) return false;
    }
    return true;
}

bool AchievementChecker::checkOverPlayerLevel(const AchievementParam& r)
{
    for (s32 k = 0; k <= 30; ++k) {
        const s32 index = r.v[2 * k];
        if (index < 0) return true;
        const pl::CharacterRecord* record = gpGetGameParameter()->getCharacterRecord(index);
        // The wanted level itself is enough: for a wanted 50, level 49 fails and 50 passes. A
        // character without a record is passed over.
        if (record && record->level < r.v[2 * k + 1]) return false;
    }
    return true;
}

bool AchievementChecker::checkMurnel(const AchievementParam& r)
{
    // Compared in 64 bits, so an amount beyond the s32 range does not turn negative.
    return static_cast<s64>(gpGetGameParameter()->getMurnel()) >= r.v[0];
}

s32 AchievementChecker::monsterKillTotal()
{
    if (m_monsterKillTotal >= 0) return m_monsterKillTotal;
    s32 total = 0;
    const MonsterReferenceList* list = mrGetList();
    // Without a reference list the loop does not run, and the total stays 0.
    for (u32 i = 0; list && i < list->count; ++i) {
        const s16 id = MonsterReferenceList::monsterId(MonsterReferenceList::getEntry(list, i));
        // Ids come from the reference file; one past the bestiary counts nothing.
        if (id < 0 || id >= MonsterMania::kEntryCount) continue;
        // The kill count sits above the low four bits of the entry: 0x35 adds 3.
        total += MonsterMania::getEntry(id) >> 4;
    }
    std::printf("Total Monster Kill %d\n", total);
    m_monsterKillTotal = total;
    return total;
}

bool AchievementChecker::checkMonsterKillCount(const AchievementParam& r) { return monsterKillTotal() >= r.v[0]; }

s32 AchievementChecker::monsterReferencePercent()
{
    if (m_monsterReferencePercent < 0) m_monsterReferencePercent = mrCompletionPercent();
    return m_monsterReferencePercent;
}

bool AchievementChecker::checkMonsterDictionary(const AchievementParam& r)
{
    return monsterReferencePercent() >= r.v[0];
}

bool AchievementChecker::checkMonsterPartyKill(const AchievementParam& r)
{
    if (!wonLastBattle()) return false;
    // Any one of the listed encounters is enough, unlike in the item checks, where every listed id
    // is needed.
    for (s32 i = 0; i < static_cast<s32>(kAchievementParamValues) && r.v[i] >= 0; ++i) {
        if (BattleEncounterId == r.v[i]) return true;
    }
    return false;
}

// Such a record depends on its timing alone: it is earned in the first pass whose mask lets it
// through.
bool AchievementChecker::checkNoCheck(const AchievementParam&) { return true; }

bool AchievementChecker::checkFiled(const AchievementParam& r)
{
    if (!testFlagTriples(0, 9, r)) return false;
    const char kind = CurrentMapName[0];
    const bool twoNumbers = kind == 't' || kind == 'd';
    // Value 9 holds the kind of map as a number, and other first letters never match. Values 10
    // and 11 are the numbers at characters 1 and 4 of the name: "d03_12" needs 2, 3 and 12. For an
    // 'f' map the second number is not compared.
    const s32 expectedKind = kind == 'f' ? 0 : kind == 't' ? 1 : kind == 'd' ? 2 : -1;
    if (expectedKind < 0 || r.v[9] != expectedKind) return false;
    if (mapNumber(1) != r.v[10]) return false;
    return !twoNumbers || mapNumber(4) == r.v[11];
}

bool AchievementChecker::checkAchievementComp(const AchievementParam&)
{
    for (u32 i = 0; m_parameters && i < m_parameters->count(); ++i) {
        const AchievementParam& other = *m_parameters->get(i);
        // Records of this type are left out, since otherwise this one would wait for itself and
        // never pass.
        if (other.type == kAchCheckAchievementComp) continue;
        if (achGetPercent(other.id) != 100.0f) return false;
    }
    return true;
}
