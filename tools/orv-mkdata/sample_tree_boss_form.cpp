#include "tools/orv-mkdata/sample_tree_boss_form.h"

#include "tools/orv-mkdata/sample_battle_monster.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {
namespace {
constexpr s32 kUnit = 4096;
// The sample AI's first action list: a plain attack on a party member.
constexpr s16 kAttackList = 1;
// The door's list: the command that lets a monster in, aimed at nobody.
constexpr s16 kDoorList = 31;
constexpr s16 kDoorCommand = 3038;
constexpr s16 kTargetNone = 0;

}  // namespace

void AddBossFormMonsters(MonsterChainDesc& chain)
{
    // The door is quick (it acts before the party can break it); its comers fall to a few
    // bare-handed hits.
    chain.monsters.push_back(SampleBattleMonster(kSampleDoor, kSampleDoorHp, 40));
    chain.monsters.push_back(SampleBattleMonster(kSampleDoorComers[0], kSampleComerHp[0], 3));
    chain.monsters.push_back(SampleBattleMonster(kSampleDoorComers[1], kSampleComerHp[1], 3));
    const Bytes ai = WriteMonsterAiRecords({{.monsterId = kSampleDoor, .defaultList = kDoorList},
                                            {.monsterId = kSampleDoorComers[0], .defaultList = kAttackList},
                                            {.monsterId = kSampleDoorComers[1], .defaultList = kAttackList}});
    chain.raw[7].insert(chain.raw[7].end(), ai.begin(), ai.end());
    const Bytes lists = WriteMonsterActionLists({{.id = kDoorList, .randomPick = 0, .entries = {{kDoorCommand, kTargetNone}}}});
    chain.raw[8].insert(chain.raw[8].end(), lists.begin(), lists.end());
}

void AddBossFormParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc door;
    door.id = kSampleDoorParty;
    door.flags = 2;
    door.slots[0] = {kSampleDoor, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(door);
}

}  // namespace orvtool
