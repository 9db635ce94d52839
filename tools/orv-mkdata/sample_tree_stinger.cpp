/*
 * Builds one monster and the party that holds it as chain data. The monster, its AI record and its
 * action list are tied together by number alone: the AI record names the monster and its default
 * list, and the party's slot names the monster again. Both functions append, so entries already
 * gathered stay in front.
 */
#include "tools/orv-mkdata/sample_tree_stinger.h"

#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {
namespace {
constexpr s32 kUnit = 4096;
// Goes into both the AI record and the list it selects, which must agree; the party id is 34 too,
// but nothing here links them.
constexpr s16 kStingerList = 34;
constexpr s16 kAttack = 1, kTargetPartyMember = 1;
constexpr u16 kSureHitRate = 100;
}  // namespace

void AddStingerMonsters(MonsterChainDesc& chain)
{
    MonsterDesc stinger;
    stinger.nameMessageId = kSampleStingerName;
    stinger.id = kSampleStinger;
    stinger.modelNumber = kSampleMonsterNumber;  // the hornet's red model
    stinger.level = kSampleStingerLevel;
    stinger.money = 20;
    stinger.value2 = 10;
    stinger.hp = kSampleStingerHp;
    stinger.stats[0] = kSampleStingerStrength;
    stinger.stats[1] = 2;  // vitality, agility, intellect, spirit
    stinger.stats[2] = kSampleStingerAgility;
    stinger.stats[3] = 1;
    stinger.stats[4] = 1;
    stinger.attack = kSampleStingerAttack;
    stinger.hitRate = kSureHitRate;
    stinger.backRowFactor = stinger.targetBackRowFactor = kUnit;
    // Quick, so that the member meets many blows between its own turns.
    stinger.gaugeRateMin = kUnit + kUnit / 2;
    // With the minimum above, the range is 6144 to 8192, or 1.5 to 2 units.
    stinger.gaugeRateMax = 2 * kUnit;
    chain.monsters.push_back(stinger);
    // It attacks a party member every turn.
    const Bytes ai = WriteMonsterAiRecords({{.monsterId = kSampleStinger, .defaultList = kStingerList}});
    chain.raw[7].insert(chain.raw[7].end(), ai.begin(), ai.end());
    const Bytes lists =
        WriteMonsterActionLists({{.id = kStingerList, .randomPick = 0, .entries = {{kAttack, kTargetPartyMember}}}});
    chain.raw[8].insert(chain.raw[8].end(), lists.begin(), lists.end());
}

void AddStingerParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc party;
    party.id = kSampleStingerParty;
    party.slots[0] = {kSampleStinger, 0, 0, 4 * kUnit, -9 * kUnit, 0};
    parties.push_back(party);
}

}  // namespace orvtool
