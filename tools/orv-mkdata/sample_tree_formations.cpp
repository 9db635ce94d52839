/*
 * Supplies the sample battles whose monsters change their own party, with the records, AI, action
 * lists, parties and abilities they need. The functions share no state: each appends to a
 * description the caller owns or returns a record by value. Ids join the pieces: a party slot
 * names a monster, the monster's AI record names a default list, and the list's entry names a
 * command or ability. An id changed in one of these places has to change in the others too.
 */
#include "tools/orv-mkdata/sample_tree_formations.h"

#include "tools/orv-mkdata/sample_battle_monster.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {
namespace {
// One unit in 20.12 fixed point, as the slots hold positions and facing: -9 * kUnit is stored as
// -36864.
constexpr s32 kUnit = 4096;
constexpr s16 kAttackList = 1;  // the sample AI's plain attack on a party member
// Each list has the number of the party its monster fights in, from 35 for the grower to 41 for
// the doll. 38 is left out because the purse, in party 38, uses the plain attack list.
constexpr s16 kGrowerList = 35, kCommanderList = 36, kSummonerList = 37, kApproacherList = 39, kCounterList = 40,
                kDollList = 41;
constexpr s16 kGrowCommand = 3003, kOrderCommand = 3004, kApproachCommand = 3019, kCountCommand = 3033,
                kFuseCommand = 3008;
constexpr s16 kTargetNone = 0;
// The ability's target flag that lets an action aimed at nobody through the target check.
constexpr s32 kTargetNoCheck = 0x0001;
constexpr s32 kTargetOtherOne = 0x0002;
constexpr u16 kAbilityUsable = 1u << 0;
constexpr u32 kSummonName = 62111;

}  // namespace

// The AI records and lists go behind the bytes already in raw[7] and raw[8], so a second call
// would enter each of these ids twice.
void AddFormationMonsters(MonsterChainDesc& chain)
{
    // The grower has more HP than the giant can hold, so the limit on the carried HP shows: an
    // unhurt grower at 40 becomes a giant at 30, while one hurt to 25 stays at 25.
    chain.monsters.push_back(SampleBattleMonster(kSampleGrower, kSampleGrowerHp, 40));
    chain.monsters.push_back(SampleBattleMonster(kSampleGiant, kSampleGiantHp, 3));
    chain.monsters.push_back(SampleBattleMonster(kSampleCommander, 6, 40));
    // Slow: the order reaches it before its own gauge fills.
    chain.monsters.push_back(SampleBattleMonster(kSampleOrdered, 4, 1));
    chain.monsters.push_back(SampleBattleMonster(kSampleSummoner, 6, 40));
    MonsterDesc purse = SampleBattleMonster(kSamplePurse, 20, 1);
    // Its one steal entry: a potion, every time the roll succeeds.
    purse.pairs[0][0] = static_cast<s16>(kSamplePotion);
    purse.pairs[0][1] = 100;
    // -1 in the other two pairs leaves the potion as the only thing to steal.
    purse.pairs[1][0] = purse.pairs[2][0] = -1;
    chain.monsters.push_back(purse);
    chain.monsters.push_back(SampleBattleMonster(kSampleApproacher, 20, 40));
    chain.monsters.push_back(SampleBattleMonster(kSampleCounter, 20, 40));
    chain.monsters.push_back(SampleBattleMonster(kSampleDoll, 20, 40));
    chain.monsters.push_back(SampleBattleMonster(kSampleFusedDoll, 20, 1));
    // Monsters with no special action share list 1, which is only referred to here and not written
    // with the lists below.
    const Bytes ai = WriteMonsterAiRecords({{.monsterId = kSampleGrower, .defaultList = kGrowerList},
                                            {.monsterId = kSampleGiant, .defaultList = kAttackList},
                                            {.monsterId = kSampleCommander, .defaultList = kCommanderList},
                                            {.monsterId = kSampleOrdered, .defaultList = kAttackList},
                                            {.monsterId = kSampleSummoner, .defaultList = kSummonerList},
                                            {.monsterId = kSamplePurse, .defaultList = kAttackList},
                                            {.monsterId = kSampleApproacher, .defaultList = kApproacherList},
                                            {.monsterId = kSampleCounter, .defaultList = kCounterList},
                                            {.monsterId = kSampleDoll, .defaultList = kDollList},
                                            {.monsterId = kSampleFusedDoll, .defaultList = kAttackList}});
    chain.raw[7].insert(chain.raw[7].end(), ai.begin(), ai.end());
    // With one entry and no random pick, each list leaves its monster a single action. The entries
    // aim at nobody, which the summon can do because SummonAbility sets the flag that passes the
    // target check.
    const Bytes lists = WriteMonsterActionLists({
        {.id = kGrowerList, .randomPick = 0, .entries = {{kGrowCommand, kTargetNone}}},
        {.id = kCommanderList, .randomPick = 0, .entries = {{kOrderCommand, kTargetNone}}},
        {.id = kSummonerList, .randomPick = 0, .entries = {{kSampleSummonAbility, kTargetNone}}},
        {.id = kApproacherList, .randomPick = 0, .entries = {{kApproachCommand, kTargetNone}}},
        {.id = kCounterList, .randomPick = 0, .entries = {{kCountCommand, kTargetNone}}},
        {.id = kDollList, .randomPick = 0, .entries = {{kFuseCommand, kTargetNone}}},
    });
    chain.raw[8].insert(chain.raw[8].end(), lists.begin(), lists.end());
}

// A slot holds the monster id, a value that is 1 only for the summoner's reserved place, then x,
// y, z and the facing.
void AddFormationParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc grower;
    grower.id = kSampleGrowerParty;
    grower.flags = 2;
    grower.slots[0] = {kSampleGrower, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(grower);
    MonsterPartyDesc giant;
    giant.id = kSampleGiantFormation;
    giant.flags = 2;
    giant.slots[0] = {kSampleGiant, 0, 2 * kUnit, 0, -12 * kUnit, 0};
    parties.push_back(giant);
    MonsterPartyDesc commander;
    commander.id = kSampleCommanderParty;
    commander.flags = 2;
    commander.slots[0] = {kSampleCommander, 0, -6 * kUnit, 0, -9 * kUnit, 0};
    commander.slots[1] = {kSampleOrdered, 0, 6 * kUnit, 0, -9 * kUnit, 0};
    parties.push_back(commander);
    MonsterPartyDesc summoner;
    summoner.id = kSampleSummonerParty;
    summoner.flags = 2;
    summoner.slots[0] = {kSampleSummoner, 0, -6 * kUnit, 0, -9 * kUnit, 0};
    // The summon record gives this same index as its placement, so the two must stay equal. Entry
    // 1 is not set.
    summoner.slots[kSampleSummonPlacement] = {-1, 1, kSampleSummonPlace[0], kSampleSummonPlace[1],
                                              kSampleSummonPlace[2], kSampleSummonFacing};
    parties.push_back(summoner);
    MonsterPartyDesc purse;
    purse.id = kSamplePurseParty;
    purse.flags = 2;
    purse.slots[0] = {kSamplePurse, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(purse);
    MonsterPartyDesc approacher;
    approacher.id = kSampleApproacherParty;
    approacher.flags = 2;
    approacher.slots[0] = {kSampleApproacher, 0, kSampleApproacherHome[0], kSampleApproacherHome[1],
                           kSampleApproacherHome[2], 0};
    parties.push_back(approacher);
    MonsterPartyDesc counter;
    counter.id = kSampleCounterParty;
    counter.flags = 2;
    counter.slots[0] = {kSampleCounter, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(counter);
    MonsterPartyDesc doll;
    doll.id = kSampleDollParty;
    doll.flags = 2;
    doll.slots[0] = {kSampleDoll, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(doll);
    MonsterPartyDesc fused;
    fused.id = kSampleFusedFormation;
    fused.flags = 2;
    fused.slots[0] = {kSampleFusedDoll, 0, 0, 0, -11 * kUnit, 0};
    parties.push_back(fused);
}

void AddFormationBattleParams(BattleParamDesc& params)
{
    // Only the first candidate is set, so the slime is the one newcomer named for the summoner.
    SummonDesc s;
    s.monsterId = kSampleSummoner;
    s.candidates[0] = kSampleSummoned;
    s.placement = kSampleSummonPlacement;
    params.summons.push_back(SummonRecordDesc(s));
}

AbilityDesc SummonAbility()
{
    AbilityDesc d;
    d.id = static_cast<u32>(kSampleSummonAbility);
    d.nameMessageId = kSummonName;
    d.targetFlags = kTargetNoCheck;
    return d;
}

AbilityDesc OrderedSpellAbility()
{
    AbilityDesc d;
    d.id = static_cast<u32>(kSampleOrderedSpell);
    d.flags = kAbilityUsable;
    // All 64 bits are set, so no bit of the mask shuts the spell out.
    d.allowed = ~u64{0};
    d.targetFlags = kTargetOtherOne;
    return d;
}

}  // namespace orvtool
