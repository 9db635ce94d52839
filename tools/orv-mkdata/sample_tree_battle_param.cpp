// The battles of the sample tree: the battle parameter pack (the three party layouts with
// every member's home, a weapon table per character, the pair-magic pairs and small records
// for the tables the sample battles look up by key), the monsters and the monster parties of
// the field's encounters.
//
// The monsters are sized for the party a new game starts with: its members fight bare-handed
// (attack 0, so every hit deals 1) with 10 HP at level 1, and always hit these monsters. A
// slime falls to two hits and a hornet to three; each of their hits deals 1, so a level-1
// member wins either field battle in at most five actions.
#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_battle_records.h"
#include "tools/orv-mkdata/sample_tree_boss_form.h"
#include "tools/orv-mkdata/sample_tree_chain.h"
#include "tools/orv-mkdata/sample_tree_formations.h"
#include "tools/orv-mkdata/sample_tree_paging.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_special.h"
#include "tools/orv-mkdata/sample_tree_stinger.h"
#include "tools/orv-mkdata/sample_tree_summon.h"

namespace orvtool {

namespace {
constexpr s32 kUnit = 4096;
// The sound-effect archive of a weapon's hit ("SE105_00").
constexpr s16 kSampleHitSoundGroup = 105;
constexpr s32 kFacingMonsters = 180 * kUnit;  // the party stands on +z and faces -z

// Layout 0 the normal line, 1 a line pushed back (back attack), 2 spread wide (surprise).
LayoutDesc Layout(u16 id, s32 frontZ, s32 spacing)
{
    LayoutDesc l;
    l.id = id;
    for (s32 row = 0; row < 2; ++row) {
        for (s32 slot = 0; slot < 5; ++slot) {
            HomeDesc& h = l.home[row][slot];
            h.x = (slot - 2) * spacing * kUnit;
            h.y = 0;
            h.z = (frontZ + row * kSampleLayoutRowDepth) * kUnit;
            h.direction = kFacingMonsters;
        }
    }
    return l;
}

// The slime (monster 1, also the monster book's entry: shown in the book by flag bit 0, with
// one drop) and the hornet (monster 2).
MonsterChainDesc SampleMonsterChain()
{
    MonsterDesc slime;
    slime.nameMessageId = 70001;
    slime.id = 1;
    slime.modelNumber = kSampleSlimeNumber;  // its battle model: sample_tree_viewer.cpp
    slime.level = 3;
    slime.dropItems[0] = static_cast<s16>(kSamplePotion);
    slime.money = 12;
    slime.value2 = 7;
    slime.flags = 0x0001;
    slime.hp = 2;
    slime.stats[0] = 2;  // strength, vitality, agility, intellect, spirit
    slime.stats[1] = 3;
    slime.stats[2] = 3;
    slime.stats[3] = 1;
    slime.stats[4] = 2;
    slime.attack = 1;
    slime.hitRate = 60;
    slime.backRowFactor = slime.targetBackRowFactor = kUnit;
    slime.defence = 1;
    slime.magicDefence = 1;
    slime.gaugeRateMin = kUnit;  // its gauge fills at 1.0 to 1.5
    slime.gaugeRateMax = kUnit + kUnit / 2;

    MonsterDesc hornet;
    hornet.nameMessageId = 70002;
    hornet.id = 2;
    hornet.modelNumber = kSampleMonsterNumber;  // the red hornet
    hornet.level = 2;
    hornet.money = 9;
    hornet.value2 = 5;
    hornet.hp = 3;
    hornet.stats[0] = 3;
    hornet.stats[1] = 2;
    hornet.stats[2] = 7;
    hornet.stats[3] = 1;
    hornet.stats[4] = 1;
    hornet.attack = 1;
    hornet.hitRate = 70;
    hornet.backRowFactor = hornet.targetBackRowFactor = kUnit;
    hornet.evade = 5;
    hornet.gaugeRateMin = kUnit + kUnit / 2;  // the faster of the two
    hornet.gaugeRateMax = 2 * kUnit;
    MonsterChainDesc chain;
    chain.monsters = {slime, hornet};
    // How they fight: the slime attacks a party member every turn and, at 40 % of its HP or
    // less, either attacks or guards at random; the hornet attacks twice, then guards, and
    // may strike back at whoever attacked it.
    constexpr s16 kAttack = 1, kGuard = 3;
    constexpr s16 kTargetPartyMember = 1, kTargetNone = 0, kTargetAttacker = 5;
    constexpr u64 kKindHpAtMost40 = 1ull << 57, kKindAttackedByBlow = 1ull << 15;
    chain.raw[7] = WriteMonsterAiRecords({
        {.monsterId = 1, .defaultList = 1, .turnConditions = {1, -1, -1, -1}},
        {.monsterId = 2, .defaultList = 2, .counterConditions = {2, -1, -1, -1, -1}},
    });
    chain.raw[8] = WriteMonsterActionLists({
        {.id = 1, .randomPick = 0, .entries = {{kAttack, kTargetPartyMember}}},
        {.id = 2, .randomPick = 0,
         .entries = {{kAttack, kTargetPartyMember}, {kAttack, kTargetPartyMember}, {kGuard, kTargetNone}}},
        {.id = 3, .randomPick = 1, .entries = {{kAttack, kTargetPartyMember}, {kGuard, kTargetNone}}},
    });
    chain.raw[9] = WriteMonsterConditionRecords({
        {.id = 1, .listId = 3, .kinds = kKindHpAtMost40},
        {.id = 2, .listId = 1, .kinds = kKindAttackedByBlow},
    });
    chain.raw[10] = WriteMonsterCounterLists({{.id = 1, .entries = {{{kAttack, kTargetAttacker, 30}, {0, 0, 0}}}}});
    // Their blows (records 1 and 2, by monster id) within the 20 frames of the attack motion:
    // the spark of effect 262 on the target, then the results.
    const AttackRecordDesc slimeBlow{.hitFrame = 8, .hitPackage = 262, .hitNumber = 1, .soundFrame = 8,
                                     .soundGroup = -1, .soundNumber = 0, .settleFrame = 10, .resultFrame = 12};
    AttackRecordDesc hornetBlow = slimeBlow;
    hornetBlow.hitFrame = hornetBlow.soundFrame = 5;
    hornetBlow.settleFrame = 7;
    hornetBlow.resultFrame = 9;
    chain.raw[2] = WriteAttackRecords({AttackRecordDesc{}, slimeBlow, hornetBlow});
    AddSpecialMonsters(chain);
    AddBossFormMonsters(chain);
    AddPagingMonsters(chain);
    AddStingerMonsters(chain);
    AddFormationMonsters(chain);
    AddChainMonsters(chain);
    return chain;
}

// The field's encounters (sample_tree_field.cpp): party 12 two slimes, party 14 a slime and a
// hornet, facing the party from -z; both enter the monster book (flag bit 1), and the party
// may run from the second (flag bit 0).
std::vector<MonsterPartyDesc> SampleMonsterParties()
{
    MonsterPartyDesc twoSlimes;
    twoSlimes.id = 12;
    twoSlimes.flags = 2;
    twoSlimes.slots[0] = {1, 0, -4 * kUnit, 0, -8 * kUnit, 0};
    twoSlimes.slots[1] = {1, 0, 4 * kUnit, 0, -8 * kUnit, 0};
    MonsterPartyDesc mixed;
    mixed.id = 14;
    mixed.flags = 3;
    // The slime and the hornet stand 16 apart, clear of each other on the screen.
    mixed.slots[0] = {1, 0, -8 * kUnit, 0, -8 * kUnit, 0};
    mixed.slots[1] = {2, 0, 8 * kUnit, 4 * kUnit, -9 * kUnit, 0};
    std::vector<MonsterPartyDesc> parties = {twoSlimes, mixed};
    AddSpecialParties(parties);
    AddBossFormParties(parties);
    AddPagingParties(parties);
    AddStingerParties(parties);
    AddFormationParties(parties);
    AddChainParties(parties);
    AddSummonParties(parties);
    return parties;
}
}  // namespace

BattleParamDesc SampleBattleParamDesc()
{
    BattleParamDesc d;
    d.layouts = {Layout(0, kSampleLayoutFrontZ, kSampleLayoutSpacing),
                 Layout(1, kSampleLayoutFrontZ + kSampleLayoutBackAttackShift, kSampleLayoutSpacing),
                 Layout(2, kSampleLayoutFrontZ, kSampleLayoutWideSpacing)};
    for (s32 c = 0; c < 15; ++c) {
        Bytes row(24, 0);
        row[0] = static_cast<u8>(c);  // the character's own model and motion set
        row[13] = 0x10;               // model size 1.0 (byte 12), the battle model's scale
        d.characterRows.push_back(row);
        for (s32 kind = 0; kind < 23; ++kind) {
            // Each kind's attack is the plain swing (motion 1, the first of the four attack
            // motions at offset 4; no others and no special one), from weapon motions 0.
            WeaponRowDesc row{1, 6, {}};
            const s16 attack[5] = {1, -1, -1, -1, -1};
            for (s16 m : attack) {
                row.rest.push_back(static_cast<u8>(m & 0xFF));
                row.rest.push_back(static_cast<u8>((m >> 8) & 0xFF));
            }
            row.rest.resize(12, 0);  // offset 14: the weapon motion set 0 ("b_w00")
            d.weapons[static_cast<std::size_t>(c)].push_back(row);
        }
    }
    // Commands 1 and 2 are presented without motions, effects or sounds: their names only.
    CommandPresentationDesc plain;
    plain.command = 1;
    d.abilityStaging = {CommandPresentationRecord(plain)};
    plain.command = 2;
    d.abilityStaging.push_back(CommandPresentationRecord(plain));
    BossOpeningDesc opening;  // no sample monster is a boss; one record keeps the table live
    opening.monsterId = 900;
    opening.camera[1] = 6 * kUnit;
    opening.camera[2] = 20 * kUnit;
    opening.moveFrames = 30;
    d.bossOpenings = {opening};
    EffectPairDesc hits;
    for (auto& pair : hits.pairs) pair[0] = pair[1] = -1;
    hits.pairs[0][0] = kSampleHitSoundGroup;  // the Fight's hit sound of every weapon kind
    hits.pairs[0][1] = 0;
    d.effectPairs = std::vector<EffectPairDesc>(23, hits);  // a row per weapon kind index
    d.pairs = {{0, 1, {}}, {2, 3, {}}};
    d.ids = {1};
    d.kicks = SamplePositionRecords();
    // Help lines of the status display (texts in sample_tree_battle_status.cpp): Fight, Cure,
    // Fire, the map view spell and the tonic.
    const s32 cureHelp = static_cast<s32>(kSampleCureBattleHelp), fireHelp = static_cast<s32>(kSampleFireBattleHelp);
    d.hudRecords = {AbilityHelpRecord(1, 70700, 70701), AbilityHelpRecord(kSampleCure, cureHelp, -1),
                    AbilityHelpRecord(kSampleFire, fireHelp, -1), AbilityHelpRecord(4023, 70702, -1),
                    AbilityHelpRecord(5001, 70705, -1)};
    d.hudValues = {EffectHelpValue(70700, 1, 0), EffectHelpValue(70701, 7),      EffectHelpValue(70702, 17, 22),
                   EffectHelpValue(cureHelp, 17),     EffectHelpValue(fireHelp, 17, 22), EffectHelpValue(70705, 10, 16)};
    AddSpecialBattleParams(d);
    AddFormationBattleParams(d);
    AddSummonBattleParams(d);
    return d;
}

void AddBattleParamSample(SampleTree& tree)
{
    tree.putFile("battle_parameter.chain.lz", WriteBattleParamFile(SampleBattleParamDesc()));
    tree.putFile("monster.chaindata.lz", WriteMonsterChainData(SampleMonsterChain()));
    tree.putFile("monster_party_table.bbd.lz", WriteMonsterPartyTable(SampleMonsterParties()));
    AddSummonFiles(tree);
    tree.addMessages("morvo_battle.msd", {{70002, {u"Hornet"}},
                                          {kSampleStingerName, {u"Stinger"}},
                                          // what the door's boss shows before it lets a monster in
                                          {70140, {u"The door creaks open..."}}});
}

}  // namespace orvtool
