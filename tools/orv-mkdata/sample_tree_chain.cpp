#include "tools/orv-mkdata/sample_tree_chain.h"

#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {
namespace {
constexpr s32 kUnit = 4096;
constexpr s16 kAttackList = 1;  // the sample AI's plain attack on a party member
constexpr s16 kChainList = 46, kWatcherList = 47;
constexpr s16 kChangeCommand = 3024, kEyesCommand = 3027;
constexpr s16 kTargetNone = 0;

MonsterDesc Monster(s16 id, s32 hp, u8 agility)
{
    MonsterDesc d;
    d.nameMessageId = 70001;  // the slime's name: the sample has no names of its own for them
    d.id = id;
    d.modelNumber = kSampleMonsterNumber;
    d.level = 3;
    d.money = 12;
    d.value2 = 6;
    d.hp = hp;
    d.stats[0] = 2;
    d.stats[1] = 2;
    d.stats[2] = agility;
    d.stats[3] = 1;
    d.stats[4] = 1;
    d.attack = 1;
    d.hitRate = 60;
    d.backRowFactor = d.targetBackRowFactor = kUnit;
    d.gaugeRateMin = d.gaugeRateMax = kUnit;
    return d;
}
}  // namespace

void AddChainMonsters(MonsterChainDesc& chain)
{
    for (s16 id : kSampleChain) chain.monsters.push_back(Monster(id, 20, 40));
    chain.monsters.push_back(Monster(kSampleBystander, 20, 30));
    chain.monsters.push_back(Monster(kSampleWatcher, 20, 40));
    const Bytes ai = WriteMonsterAiRecords({{.monsterId = kSampleChain[0], .defaultList = kChainList},
                                            {.monsterId = kSampleChain[1], .defaultList = kChainList},
                                            {.monsterId = kSampleChain[2], .defaultList = kChainList},
                                            {.monsterId = kSampleChain[3], .defaultList = kAttackList},
                                            {.monsterId = kSampleBystander, .defaultList = kAttackList},
                                            {.monsterId = kSampleWatcher, .defaultList = kWatcherList}});
    chain.raw[7].insert(chain.raw[7].end(), ai.begin(), ai.end());
    const Bytes lists = WriteMonsterActionLists({
        {.id = kChainList, .randomPick = 0, .entries = {{kChangeCommand, kTargetNone}}},
        {.id = kWatcherList, .randomPick = 0, .entries = {{kEyesCommand, kTargetNone}}},
    });
    chain.raw[8].insert(chain.raw[8].end(), lists.begin(), lists.end());
}

void AddChainParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc chain;
    chain.id = kSampleChainParty;
    chain.flags = 2;
    chain.slots[0] = {kSampleChain[0], 0, 0, 0, -9 * kUnit, 0};
    chain.slots[1] = {kSampleBystander, 0, 8 * kUnit, 0, -9 * kUnit, 0};
    parties.push_back(chain);
    MonsterPartyDesc watcher;
    watcher.id = kSampleWatcherParty;
    watcher.flags = 2;
    watcher.slots[0] = {kSampleWatcher, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(watcher);
}

}  // namespace orvtool
