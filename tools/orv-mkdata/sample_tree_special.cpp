#include "tools/orv-mkdata/sample_tree_special.h"

#include "tools/evscript/script_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {
namespace {
constexpr s32 kUnit = 4096;
constexpr u8 kClassEnemyPlayer = 3;
constexpr u8 kClassMainBody = 5;
constexpr u8 kClassArm = 6;
constexpr u16 kOpEndSection = 5;
constexpr u16 kOpWaitFrame = 8;
constexpr u16 kOpBtlStartEvent = 385;
constexpr u16 kOpBtlEndEvent = 386;
constexpr u16 kOpBtlSetSkipState = 456;
constexpr u32 kSceneLogic = 1;
constexpr u32 kMapLogicKind = 1;
constexpr u16 kSceneFrames = 45;
constexpr u8 kSkipAllowed = 2;
// The sample AI's first action list: a plain attack on a party member.
constexpr s16 kAttackList = 1;

MonsterDesc Part(s16 id, u8 battleClass, s32 hp, s32 agility)
{
    MonsterDesc d;
    d.nameMessageId = 70001;  // the slime's name: the sample has no boss names of its own
    d.id = id;
    d.battleClass = battleClass;
    d.modelNumber = kSampleMonsterNumber;
    d.level = 4;
    d.money = 20;
    d.value2 = 8;
    d.hp = hp;
    d.stats[0] = 2;
    d.stats[1] = 2;
    d.stats[2] = static_cast<u8>(agility);
    d.stats[3] = 1;
    d.stats[4] = 1;
    d.attack = 1;
    d.hitRate = 60;
    d.backRowFactor = d.targetBackRowFactor = kUnit;
    d.gaugeRateMin = d.gaugeRateMax = kUnit;
    return d;
}
}  // namespace

void AddSpecialMonsters(MonsterChainDesc& chain)
{
    // Small enough for a new game's party: each part falls to a few bare-handed hits.
    chain.monsters.push_back(Part(kSampleBossBody, kClassMainBody, 4, 2));
    chain.monsters.back().modelNumber = kSampleBossNumber;  // the horned boss; its arms are hornets
    chain.monsters.push_back(Part(kSampleBossArm1, kClassArm, 2, 3));
    chain.monsters.push_back(Part(kSampleBossArm2, kClassArm, 2, 4));
    // The enemy player: quick enough to act before it falls.
    chain.monsters.push_back(Part(kSampleEnemyPlayer, kClassEnemyPlayer, 6, 8));
    const Bytes ai = WriteMonsterAiRecords({{.monsterId = kSampleBossBody, .defaultList = kAttackList},
                                            {.monsterId = kSampleBossArm1, .defaultList = kAttackList},
                                            {.monsterId = kSampleBossArm2, .defaultList = kAttackList},
                                            {.monsterId = kSampleEnemyPlayer, .defaultList = kAttackList}});
    chain.raw[7].insert(chain.raw[7].end(), ai.begin(), ai.end());
}

void AddSpecialParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc boss;
    boss.id = kSampleBossParty;
    boss.flags = 2;
    boss.slots[0] = {kSampleBossArm2, 0, -5 * kUnit, 0, -8 * kUnit, 0};
    boss.slots[1] = {kSampleBossBody, 0, 0, 0, -10 * kUnit, 0};
    boss.slots[2] = {kSampleBossArm1, 0, 5 * kUnit, 0, -8 * kUnit, 0};
    parties.push_back(boss);
    MonsterPartyDesc person;
    person.id = kSampleEnemyPlayerParty;
    person.flags = 2;
    person.slots[0] = {kSampleEnemyPlayer, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(person);
}

void AddSpecialBattleParams(BattleParamDesc& params)
{
    // {i16 character index, u16 right-hand item, u16 left-hand item}: the sample's sword in the
    // right hand, the left empty.
    const u16 character = static_cast<u16>(kSampleEnemyPlayerCharacter);
    params.enemyPlayers.push_back({kSampleEnemyPlayer,
                                   {static_cast<u8>(character & 0xFF), static_cast<u8>(character >> 8),
                                    static_cast<u8>(kSampleSword & 0xFF), static_cast<u8>(kSampleSword >> 8), 0, 0}});
}

void AddBattleSceneEventFiles(MassWriter& scripts, MassWriter& cast)
{
    // The scene's logic: the event starts, may be skipped, runs a moment and ends.
    ScriptAssembler a(40, 1);
    const u32 code = a.here();
    a.op(kOpBtlStartEvent);
    a.op(kOpBtlSetSkipState).u8v(kSkipAllowed);
    a.op(kOpWaitFrame).u16v(kSceneFrames);
    a.op(kOpBtlEndEvent);
    a.op(kOpEndSection);
    a.setEntry(0, kSceneLogic, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    scripts.add("s01_00.script.lz", LzCompress(a.build()));
    CastDesc logic;
    logic.model = "n000_00";
    logic.castId = kSceneLogic;
    logic.kind = kMapLogicKind;
    cast.add("s01_00.hich.lz", LzCompress(WriteCastList({logic})));
}

}  // namespace orvtool
