// Levels, experience and growth.
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"

namespace pl {

namespace {
constexpr const char* kSrc = "user/character/player/player_parameter";
constexpr u32 kAbilityMpUp = 168;
constexpr u32 kAbilityHpUp = 169;
// Set abilities add their bonus only for levels above this one, so reaching 72 counts two levels.
constexpr s32 kBonusLevel = 70;

// The value comes in as 64 bits so that a large sum can be limited before it is narrowed.
s32 clampValue(s64 v, s32 lo, s32 hi) { return v < lo ? lo : (v > hi ? hi : static_cast<s32>(v)); }

void checkLevel(s32 level)
{
    if (level < 1 || level > static_cast<s32>(kMaxLevel)) OS_PanicHalt(kSrc, __LINE__, "lv is illegal param[ %d ].", level);
}

// The level record's stats in the saved record's order (STR, VIT, AGI, INT, MND).
void levelStats(const LevelRecord* r, s32 out[5])
{
    out[0] = r->str;
    out[1] = r->vit;
    out[2] = r->agi;
    out[3] = r->intel;
    out[4] = r->mnd;
}

// The order matches levelStats, so index i means the same stat in both arrays and in baseStats.
void bonusStats(const AbilityBonusSum& b, s32 out[5])
{
    out[0] = b.str;
    out[1] = b.vit;
    out[2] = b.agi;
    out[3] = b.intel;
    out[4] = b.mnd;
}

// Returns the ability that stands for a school of magic, or 0 for a school without one, which
// sumAbilityBonus treats as no bonus.
u32 schoolAbility(u8 school)
{
    switch (school) {
    case 0: return kAbilityWhiteMagic;
    case 1: return kAbilityBlackMagic;
    case 2: return kAbilitySummon;
    case 3: return kAbilitySongs;
    case 6: return kAbilityNinjutsu;
    default: return 0;
    }
}
}  // namespace

void Player::sumAbilityBonus(AbilityBonusSum* out) const
{
    *out = AbilityBonusSum();
    const PlayerParty& party = PlayerParty::instance();
    const u8* ids = reinterpret_cast<const u8*>(getRecord()) + offsetof(CharacterRecord, currentAbilities);
    for (u32 i = 0; i < CharacterRecord::kCurrentAbilityCount; ++i) {
        u32 id;
        std::memcpy(&id, ids + 4 * i, sizeof id);
        const AbilityBonusRecord* b = party.findAbilityBonus(static_cast<s32>(id));
        // An id without a bonus of its own may be a spell; it then counts with the bonus of its
        // school's ability. Two such white spells add the white magic bonus twice.
        if (!b) {
            const MagicRecord* magic = common::AbilityData::instance().findMagic(static_cast<s32>(id));
            const u32 school = magic ? schoolAbility(magic->school) : 0;
            b = school ? party.findAbilityBonus(static_cast<s32>(school)) : nullptr;
        }
        if (!b) continue;
        out->hp = static_cast<s16>(out->hp + b->hp);
        out->mp = static_cast<s16>(out->mp + b->mp);
        out->str = static_cast<s16>(out->str + b->str);
        out->vit = static_cast<s16>(out->vit + b->vit);
        out->agi = static_cast<s16>(out->agi + b->agi);
        out->intel = static_cast<s16>(out->intel + b->intel);
        out->mnd = static_cast<s16>(out->mnd + b->mnd);
    }
}

// Going down replaces the base stats with the table's values, while going up adds only the table's
// difference, so earlier raises survive. With a base of 30 and table values 20 and 24, the new
// base is 34.
void Player::applyLevelGrowth(u8 oldLevel, u8 newLevel)
{
    checkLevel(oldLevel);
    checkLevel(newLevel);
    CharacterRecord* record = getRecord();
    if (oldLevel != newLevel) {
        const PlayerParty& party = PlayerParty::instance();
        const u32 c = static_cast<u32>(m_characterId < 0 ? 0 : m_characterId);
        const LevelRecord* rn = party.getLevelRecord(c, newLevel);
        const LevelRecord* ro = party.getLevelRecord(c, oldLevel);
        s32 statsNew[5], statsOld[5];
        levelStats(rn, statsNew);
        levelStats(ro, statsOld);
        AbilityBonusSum bonus;
        sumAbilityBonus(&bonus);
        s32 bonusPerLevel[5];
        bonusStats(bonus, bonusPerLevel);

        // k is the number of levels above 70 whose bonus is still owed. From 68 to 73 it is 3, and
        // from 72 to 75 also 3. Going down to 73 gives 3 as well, because the stats have just
        // restarted from the table.
        s32 k = 0;
        if (newLevel < oldLevel) {
            for (u32 i = 0; i < 5; ++i) record->baseStats[i] = static_cast<u8>(statsNew[i] > kMaxStat ? kMaxStat : statsNew[i]);
            record->baseMp = static_cast<u16>(clampValue(rn->baseMp, 0, kMaxMp));
            if (newLevel > kBonusLevel) k = newLevel - kBonusLevel;
        } else {
            for (u32 i = 0; i < 5; ++i)
                record->baseStats[i] = static_cast<u8>(clampValue(record->baseStats[i] + statsNew[i] - statsOld[i], 0, kMaxStat));
            record->baseMp = static_cast<u16>(clampValue(record->baseMp + rn->baseMp - ro->baseMp, 0, kMaxMp));
            if (newLevel > kBonusLevel) k = newLevel - (oldLevel > kBonusLevel ? oldLevel : kBonusLevel);
        }
        if (k > 0) {
            for (u32 i = 0; i < 5; ++i)
                record->baseStats[i] = static_cast<u8>(clampValue(record->baseStats[i] + bonusPerLevel[i] * k, 0, kMaxStat));
            record->baseMp = static_cast<u16>(clampValue(record->baseMp + bonus.mp * k, 0, kMaxMp));
        }
    }
    // This part also runs when both levels are equal, so such a call just renews the MP maximum.
    // With ability 168, a base of 700 becomes 1050 and is cut to 999.
    s32 mpMax = record->baseMp;
    if (hasCurrentAbility(kAbilityMpUp)) mpMax = mpMax * 3 / 2;
    if (mpMax > kMaxMp) mpMax = kMaxMp;
    record->mp.maximum = mpMax;
    record->mp.current = clampValue(record->mp.current, 0, mpMax);
}

void Player::resetHpGrowth()
{
    CharacterRecord* r = getRecord();
    // With hpLevel at 0, the next recomputeHp builds the growth up again from level 1.
    r->hpLevel = 0;
    r->baseHp = 0;
    r->hp.current = 0;
    r->hp.maximum = 0;
}

// hpLevel records how far growth has already been added to baseHp. Only the levels after it are
// rolled, so a repeated call adds no growth and just renews the maximum.
void Player::recomputeHp()
{
    CharacterRecord* record = getRecord();
    const u8 level = record->level;
    checkLevel(level);
    if (record->hpLevel != level) {
        if (record->hpLevel > level) resetHpGrowth();
        AbilityBonusSum bonus;
        sumAbilityBonus(&bonus);
        const PlayerParty& party = PlayerParty::instance();
        const u32 c = static_cast<u32>(m_characterId < 0 ? 0 : m_characterId);
        s64 lo = 0, hi = 0;
        // With hpLevel 69 and level 72, the growth of 70, 71 and 72 is summed, and the ability
        // bonus is added for 71 and 72.
        for (s32 v = record->hpLevel + 1; v <= level; ++v) {
            const LevelRecord* r = party.getLevelRecord(c, static_cast<u8>(v));
            lo += r->hpGrowthMin;
            hi += r->hpGrowthMax;
            if (v > kBonusLevel) {
                lo += bonus.hp;
                hi += bonus.hp;
            }
        }
        // One roll covers the whole range of the summed levels. For totals between 10 and 14 the
        // argument is 5, the number of possible results; equal totals need no roll.
        const s64 roll = hi > lo ? ds::rand32(static_cast<u32>(hi - lo + 1)) : 0;
        record->baseHp = static_cast<u16>(clampValue(record->baseHp + lo + roll, 0, kMaxHp));
        record->hpLevel = level;
    }
    // HP from equipment goes into the maximum only and never into baseHp, so it disappears with
    // the item.
    s32 bonusHp = 0;
    for (u32 s = 0; s < Equipment::kSlotCount; ++s) {
        const EquipRecord* r = ItemManager::instance().findEquipment(getEquipment().get(s));
        if (!r) continue;
        u16 hp;
        std::memcpy(&hp, reinterpret_cast<const u8*>(r) + 64, sizeof hp);
        bonusHp += hp;
    }
    s32 hpMax = clampValue(record->baseHp + bonusHp, 0, kMaxHp);
    // The ability's half is taken after equipment is added: 7000 becomes 10500 and is cut to 9999.
    if (hasCurrentAbility(kAbilityHpUp)) {
        hpMax = hpMax * 3 / 2;
        if (hpMax > kMaxHp) hpMax = kMaxHp;
    }
    record->hp.maximum = hpMax;
    record->hp.current = clampValue(record->hp.current, 0, hpMax);
}

// The index is the level minus one, so entry 0 belongs to level 1.
void Player::setExpForLevel(u8 index)
{
    ORV_ASSERT_INDEX(kSrc, index < kMaxLevel);
    getRecord()->experience = clampValue(PlayerParty::instance().getExpTable()[index], 0, kMaxExp);
}

// Moves to a level directly: experience is set to that level's table entry, and HP and MP are
// filled. Asking for the present level changes nothing, not even HP and MP.
void Player::setLevel(u8 level)
{
    CharacterRecord* record = getRecord();
    const u8 current = record->level;
    if (level == current) return;
    checkLevel(level);
    if (level < current) resetHpGrowth();
    setExpForLevel(static_cast<u8>(level - 1));
    applyLevelGrowth(current, level);
    record->mp.current = record->mp.maximum;
    learnSpellsForLevels(current, level);
    forgetSpellsAboveLevel(level);
    // recomputeHp reads the level from the record, so it has to be stored before that call.
    record->level = level;
    recomputeHp();
    record->hp.current = record->hp.maximum;
    std::printf("LEVEL %d\n", record->level);
    std::printf("EXP   %d\n", record->experience);
    std::printf("HP    %d\n", record->hp.maximum);
    std::printf("MP    %d\n", record->mp.maximum);
    std::printf("STR   %d\n", record->baseStats[0]);
    std::printf("VIT   %d\n", record->baseStats[1]);
    std::printf("AGI   %d\n", record->baseStats[2]);
    std::printf("INT   %d\n", record->baseStats[3]);
    std::printf("MND   %d\n", record->baseStats[4]);
}

bool Player::addExp(u32 n)
{
    CharacterRecord* record = getRecord();
    const u8 old = record->level;
    if (old >= kMaxLevel) return false;
    // The sum is made in 64 bits, so a large n cannot overflow before the limit applies.
    record->experience = clampValue(static_cast<s64>(record->experience) + n, 0, kMaxExp);
    const s32* table = PlayerParty::instance().getExpTable();
    while (record->level < kMaxLevel && record->experience >= table[record->level]) ++record->level;
    // One gain may pass several levels, and old still holds the starting point that the growth and
    // the spells need. Unlike setLevel, this does not fill HP and MP.
    if (record->level == old) return false;
    applyLevelGrowth(old, record->level);
    recomputeHp();
    learnSpellsForLevels(old, record->level);
    return true;
}

bool Player::loseExp(u32 n)
{
    CharacterRecord* record = getRecord();
    const s64 e = static_cast<s64>(record->experience) - n < 0 ? 0 : static_cast<s64>(record->experience) - n;
    const s32* table = PlayerParty::instance().getExpTable();
    const u8 current = record->level;
    // The search starts at level 1 and stops at the present level, so a loss can never raise it.
    u8 candidate = 1;
    while (candidate < current && candidate < kMaxLevel && e >= table[candidate]) ++candidate;
    bool lowered = false;
    if (candidate < current) {
        setLevel(candidate);
        lowered = true;
    }
    // setLevel has overwritten the experience with the start of the lower level, so the real
    // remainder is written last. With 1200 left and a level that starts at 1000, the record ends
    // at 1200.
    record->experience = clampValue(e, 0, kMaxExp);
    return lowered;
}

void Player::raiseBaseHp(bool big)
{
    CharacterRecord* r = getRecord();
    // The raise is kept in baseHp, so it is lost when a lower level makes resetHpGrowth clear that
    // field.
    r->baseHp = static_cast<u16>(clampValue(r->baseHp + (big ? 100 : 50), 0, kMaxHp));
    refresh();
}

void Player::raiseBaseMp()
{
    CharacterRecord* r = getRecord();
    // Later level gains keep this raise, because they add only the table's difference; a drop in
    // level replaces it with the table's value.
    r->baseMp = static_cast<u16>(clampValue(r->baseMp + 10, 0, kMaxMp));
    refresh();
}

}  // namespace pl
