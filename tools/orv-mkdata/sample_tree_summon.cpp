/*
 * Builds the records of one summon spell, together with a monster party and a face archive. The
 * ability, the spell and the battle parameter record all carry kSampleSummonSpell as their id,
 * which is what ties them together. The first two are returned for the caller to store; the Add
 * functions put their results straight into the tables or tree passed in.
 */
#include "tools/orv-mkdata/sample_tree_summon.h"

#include "tools/mass/mass_writer.h"
#include "tools/orv-mkdata/sample_tree_special.h"

namespace orvtool {
namespace {
constexpr u16 kAbilityUsable = 1u << 0, kAbilityLearnable = 1u << 1;
constexpr s32 kTargetOtherOne = 0x0002;
constexpr u8 kMagicInBattle = 1u << 4;
constexpr s32 kMagicDamage = 0;
constexpr u8 kSchoolSummon = 2;
constexpr u32 kSummonName = 62150;
constexpr s32 kUnit = 4096;
constexpr s16 kSlime = 1;
constexpr s16 kSeenInBook = 2;
}  // namespace

AbilityDesc SummonSpellAbility()
{
    AbilityDesc a;
    a.id = static_cast<u32>(kSampleSummonSpell);
    a.flags = kAbilityUsable | kAbilityLearnable;
    a.nameMessageId = kSummonName;
    // Sets all 64 bits of the mask.
    a.allowed = ~u64{0};
    a.targetFlags = kTargetOtherOne;
    return a;
}

MagicDesc SummonSpellMagic()
{
    MagicDesc m;
    m.id = kSampleSummonSpell;
    m.school = kSchoolSummon;
    m.power = kSampleSummonPower;
    m.mpCost = kSampleSummonCost;
    m.kind = kMagicDamage;
    m.flags = kMagicInBattle;
    return m;
}

void AddSummonBattleParams(BattleParamDesc& params)
{
    // {i16 action parameter, i16 event id}: the event id names the battle scene by its hundreds
    // and remainder.
    const s16 event = static_cast<s16>(kSampleBattleSceneA * 100 + kSampleBattleSceneB);
    KeyedDesc record;
    record.id = kSampleSummonSpell;
    // Low byte first: an event id of 1234 is 0x04D2 and is stored as D2, 04. The id has to stay
    // within 32767 to fit the i16.
    record.rest = {static_cast<u8>(event & 0xFF), static_cast<u8>(static_cast<u16>(event) >> 8)};
    params.summonRecords.push_back(record);
}

void AddSummonParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc ending;
    ending.id = kSampleEndingParty;
    ending.flags = kSeenInBook;
    // The two slimes stand mirrored about x = 0, at -16384 and 16384, equally far along z.
    ending.slots[0] = {kSlime, 0, -4 * kUnit, 0, -8 * kUnit, 0};
    ending.slots[1] = {kSlime, 0, 4 * kUnit, 0, -8 * kUnit, 0};
    parties.push_back(ending);
}

void AddSummonFiles(SampleTree& tree)
{
    MassWriter faces;
    faces.add("f000.ntft", {1});
    tree.putFile("FACE.dat", faces.build());
}

}  // namespace orvtool
