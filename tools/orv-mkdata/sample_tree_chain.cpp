/*
 * Adds a set of sample battles, each built around one monster behaviour. AddChainMonsters writes
 * the monster records and appends leg layouts, effects, AI records and action lists to the raw
 * tables; AddChainParties places the monsters, and AddChainSample stores models, textures and
 * motions. The pieces meet through ids: a party slot names a monster, its AI record names a list,
 * and the list names a command or ability, so an id must agree wherever it is used. TintAbility
 * and TintMagic describe the ability that the tint list names.
 */
#include "tools/orv-mkdata/sample_tree_chain.h"

#include "tools/chaindata/leg_layout_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_battle_monster.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/staging/monster_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {
namespace {
// 1.0 in fixed point with 12 fraction bits, so -9 * kUnit is -36864.
constexpr s32 kUnit = 4096;
constexpr s16 kAttackList = 1;  // the sample AI's plain attack on a party member
// These ids join an AI record to its list: kSampleWatcher has default list 47, whose single entry
// is command 3027. Two lists with the same id would make that join ambiguous.
constexpr s16 kChainList = 46, kWatcherList = 47, kTintList = 48, kMistList = 50, kLegsList = 51,
                kChargeList = 52, kCallerList = 53;
constexpr s16 kChangeCommand = 3024, kEyesCommand = 3027, kMistCommand = 3001, kMistReturnCommand = 3002;
// Values for battleClass. A monster that is not given one in AddChainMonsters keeps what
// SampleBattleMonster set.
constexpr u8 kClassMistForm = 2, kClassManyLegs = 1;
constexpr s16 kLegEraseCommand = 3000, kChargeCommand = 3025, kBringCommand = 3016;
constexpr u16 kMistBodyColour = 0x03E0, kMistColour = 0x7FE0, kLegsBodyColour = 0x5294, kLegColour = 0x2108;
constexpr u16 kCallerColour = 0x3DEF, kPersonColour = 0x7E10;
constexpr s16 kTargetNone = 0, kTargetPartyMember = 1;
constexpr u8 kClassWaterForms = 7;
constexpr u8 kSchoolSpecial = 5;  // a spell of this school is a monster's special ability
constexpr s32 kTargetOtherOne = 0x0002;
constexpr u16 kAbilityUsable = 1u << 0;

// The effects info of the tint ability for a monster: no motion of its own, trigger points
// that no motion meets, no effect package and no sound groups.
Bytes TintEffects(s16 monsterId)
{
    // The record is keyed by ability and monster together, so each monster that uses the tint
    // needs its own.
    Bytes b = VariantRecord(kSampleTintAbility, static_cast<u16>(monsterId));
    // Stores the low byte first and does not check bounds: the highest offset written below is 46,
    // so the record must hold at least 48 bytes. 900 (0x0384) is stored as 84 03, and -1 as FF FF.
    auto put16 = [&b](u32 at, s32 v) {
        b[at] = static_cast<u8>(v & 0xFF);
        b[at + 1] = static_cast<u8>((v >> 8) & 0xFF);
    };
    put16(2, 0);
    put16(4, 900);
    put16(6, 3);
    put16(24, 901);
    put16(26, 4);
    put16(8, 0);
    put16(44, -1);
    put16(46, -1);
    return b;
}

}  // namespace

// Only appends, both to the monster list and to the raw tables, so calling it twice on one chain
// would enter each record twice.
void AddChainMonsters(MonsterChainDesc& chain)
{
    // Each form of the chain is a full monster with its own id and record, not a variant of the
    // first.
    for (s16 id : kSampleChain) chain.monsters.push_back(SampleBattleMonster(id, 20, 40));
    chain.monsters.push_back(SampleBattleMonster(kSampleBystander, 20, 30));
    chain.monsters.push_back(SampleBattleMonster(kSampleWatcher, 20, 40));
    MonsterDesc shape = SampleBattleMonster(kSampleShapeChanger, 20, 40);
    // Set before push_back, which stores a copy; a change to the local description afterwards
    // would not reach the chain. The same holds for the model numbers below.
    shape.battleClass = kClassWaterForms;
    chain.monsters.push_back(shape);
    MonsterDesc charger = SampleBattleMonster(kSampleCharger, 20, 40);
    charger.battleClass = kClassWaterForms;
    chain.monsters.push_back(charger);
    MonsterDesc caller = SampleBattleMonster(kSampleCaller, 20, 40);
    caller.modelNumber = kSampleCallerNumber;
    chain.monsters.push_back(caller);
    chain.monsters.push_back(SampleBattleMonster(kSampleTintCaster, 20, 40));
    MonsterDesc mist = SampleBattleMonster(kSampleMistBoss, 20, 40);
    mist.battleClass = kClassMistForm;
    mist.modelNumber = kSampleMistNumber;
    chain.monsters.push_back(mist);
    MonsterDesc legs = SampleBattleMonster(kSampleLegsBoss, kSampleLegsHp, 40);
    legs.battleClass = kClassManyLegs;
    legs.modelNumber = kSampleLegsNumber;
    chain.monsters.push_back(legs);
    std::vector<LegLayoutDesc> layout;
    // One record for each leg, carrying the total of 3 and its own index from 0 to 2. The first
    // three columns of kSampleThreeLegs are an offset in whole units and the fourth is an angle in
    // degrees; both are scaled by 4096, so 90 degrees would be stored as 368640.
    for (u8 i = 0; i < 3; ++i) {
        LegLayoutDesc d;
        d.legs = 3;
        d.leg = i;
        for (u32 k = 0; k < 3; ++k) d.offset[k] = kSampleThreeLegs[i][k] * kUnit;
        d.degrees[1] = kSampleThreeLegs[i][3] * kUnit;
        layout.push_back(d);
    }
    const Bytes layoutBytes = WriteLegLayoutRecords(layout);
    chain.raw[6].insert(chain.raw[6].end(), layoutBytes.begin(), layoutBytes.end());
    // These two have kTintList as their default list, so both need an effects record for the tint
    // ability under their own id.
    for (s16 id : {kSampleShapeChanger, kSampleTintCaster}) {
        const Bytes info = TintEffects(id);
        chain.raw[11].insert(chain.raw[11].end(), info.begin(), info.end());
    }
    // The first three forms run kChainList, whose one entry is kChangeCommand. The fourth has the
    // plain attack list instead, so the chain stops there. List 1 belongs to the sample AI and is
    // not among the lists appended below.
    const Bytes ai = WriteMonsterAiRecords({{.monsterId = kSampleChain[0], .defaultList = kChainList},
                                            {.monsterId = kSampleChain[1], .defaultList = kChainList},
                                            {.monsterId = kSampleChain[2], .defaultList = kChainList},
                                            {.monsterId = kSampleChain[3], .defaultList = kAttackList},
                                            {.monsterId = kSampleBystander, .defaultList = kAttackList},
                                            {.monsterId = kSampleWatcher, .defaultList = kWatcherList},
                                            {.monsterId = kSampleShapeChanger, .defaultList = kTintList},
                                            {.monsterId = kSampleTintCaster, .defaultList = kTintList},
                                            {.monsterId = kSampleMistBoss, .defaultList = kMistList},
                                            {.monsterId = kSampleLegsBoss, .defaultList = kLegsList},
                                            {.monsterId = kSampleCharger, .defaultList = kChargeList},
                                            {.monsterId = kSampleCaller, .defaultList = kCallerList}});
    chain.raw[7].insert(chain.raw[7].end(), ai.begin(), ai.end());
    // The commands aim at nobody; only the tint ability is aimed at a party member. The mist list
    // is the one with two entries, and its order matters: the mist command stands before the
    // return command.
    const Bytes lists = WriteMonsterActionLists({
        {.id = kChainList, .randomPick = 0, .entries = {{kChangeCommand, kTargetNone}}},
        {.id = kWatcherList, .randomPick = 0, .entries = {{kEyesCommand, kTargetNone}}},
        {.id = kTintList, .randomPick = 0, .entries = {{kSampleTintAbility, kTargetPartyMember}}},
        {.id = kMistList, .randomPick = 0, .entries = {{kMistCommand, kTargetNone}, {kMistReturnCommand, kTargetNone}}},
        {.id = kLegsList, .randomPick = 0, .entries = {{kLegEraseCommand, kTargetNone}}},
        {.id = kChargeList, .randomPick = 0, .entries = {{kChargeCommand, kTargetNone}}},
        {.id = kCallerList, .randomPick = 0, .entries = {{kBringCommand, kTargetNone}}},
    });
    chain.raw[8].insert(chain.raw[8].end(), lists.begin(), lists.end());
}

// Each party has its main monster in slot 0, 9 units out on the monsters' side (-z). Slots that
// are not assigned keep the defaults of MonsterPartyDesc.
void AddChainParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc chain;
    chain.id = kSampleChainParty;
    chain.flags = 2;
    // Only the first form gets a slot. The later forms have monster records but no place in the
    // party, since they are meant to follow by the change command.
    chain.slots[0] = {kSampleChain[0], 0, 0, 0, -9 * kUnit, 0};
    // Stands 8 units to the side, so that it does not overlap the monster in slot 0.
    chain.slots[1] = {kSampleBystander, 0, 8 * kUnit, 0, -9 * kUnit, 0};
    parties.push_back(chain);
    MonsterPartyDesc watcher;
    watcher.id = kSampleWatcherParty;
    watcher.flags = 2;
    watcher.slots[0] = {kSampleWatcher, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(watcher);
    MonsterPartyDesc shape;
    shape.id = kSampleShapeParty;
    shape.flags = 2;
    shape.slots[0] = {kSampleShapeChanger, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(shape);
    MonsterPartyDesc tint;
    tint.id = kSampleTintParty;
    tint.flags = 2;
    tint.slots[0] = {kSampleTintCaster, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(tint);
    MonsterPartyDesc mist;
    mist.id = kSampleMistParty;
    mist.flags = 2;
    mist.slots[0] = {kSampleMistBoss, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(mist);
    MonsterPartyDesc legs;
    legs.id = kSampleLegsParty;
    legs.flags = 2;
    legs.slots[0] = {kSampleLegsBoss, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(legs);
    MonsterPartyDesc charger;
    charger.id = kSampleChargerParty;
    charger.flags = 2;
    charger.slots[0] = {kSampleCharger, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(charger);
    MonsterPartyDesc caller;
    caller.id = kSampleCallerParty;
    caller.flags = 2;
    caller.slots[0] = {kSampleCaller, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(caller);
}

// The motion sets are built from a monster shape, so the shape passed for a motion file has to
// match that of the model it moves.
void AddChainSample(SampleTree& tree)
{
    using namespace stagetool;
    const struct {
        const char* name;
        MonsterShape shape;
        u16 colour;
    } forms[2] = {{"m004_00", MonsterShape::Slime, kMistBodyColour}, {"m004_01", MonsterShape::Hornet, kMistColour}};
    // Both mist forms get a model and a texture here; the motion set for the slime form follows at
    // the end of the function.
    for (const auto& f : forms) {
        const std::string name = f.name;
        tree.putFile(name + ".nmdp.lz", LzCompress(MonsterModel(f.shape, f.colour, 2 * kSampleMonsterHalf)));
        tree.putFile(name + ".ntxp.lz", LzCompress(SolidTextureSet(f.colour)));
    }
    const struct {
        const char* name;
        MonsterShape shape;
        u16 colour;
    } parts[2] = {{"m005a", MonsterShape::Boss, kLegsBodyColour}, {"m005b", MonsterShape::Hornet, kLegColour}};
    for (const auto& p : parts) {
        const std::string name = p.name;
        tree.putFile(name + ".nmdp.lz", LzCompress(MonsterModel(p.shape, p.colour, 2 * kSampleMonsterHalf)));
        tree.putFile(name + ".ntxp.lz", LzCompress(SolidTextureSet(p.colour)));
        // Model and motions take their shape from the same row, so editing the table keeps them in
        // step. The first row gives b_m005a.ncap.lz.
        tree.putFile("b_" + name + ".ncap.lz",
                     LzCompress(MonsterMotions(p.shape,
                                               {{kSampleMonsterIdle, MonsterAction::Idle},
                                                {kSampleMonsterAttack, MonsterAction::Attack}},
                                               kSampleMonsterAttackFrames)));
    }
    tree.putFile("m006_00.nmdp.lz",
                 LzCompress(MonsterModel(MonsterShape::Slime, kCallerColour, 2 * kSampleMonsterHalf)));
    tree.putFile("m006_00.ntxp.lz", LzCompress(SolidTextureSet(kCallerColour)));
    // A second texture beside the one for m006_00, differing from it only in colour; no second
    // model is written.
    tree.putFile("m006_00_01.ntxp.lz", LzCompress(SolidTextureSet(kPersonColour)));
    tree.putFile("b_m006.ncap.lz",
                 LzCompress(MonsterMotions(MonsterShape::Slime,
                                           {{kSampleMonsterIdle, MonsterAction::Idle},
                                            {kSampleMonsterAttack, MonsterAction::Attack}},
                                           kSampleMonsterAttackFrames)));
    // The shape is written out again here, so it must be changed together with the m004_00 row of
    // forms.
    tree.putFile("b_m004_00.ncap.lz",
                 LzCompress(MonsterMotions(MonsterShape::Slime,
                                           {{kSampleMonsterIdle, MonsterAction::Idle},
                                            {kSampleMonsterAttack, MonsterAction::Attack}},
                                           kSampleMonsterAttackFrames)));
}

// The id is the one kTintList and the effects records use. The complement of zero sets all 64 bits
// of allowed, so no bit there rules the ability out.
AbilityDesc TintAbility()
{
    AbilityDesc d;
    d.id = static_cast<u32>(kSampleTintAbility);
    d.flags = kAbilityUsable;
    d.allowed = ~u64{0};
    d.targetFlags = kTargetOtherOne;
    return d;
}

// Carries the same id as TintAbility, so the two records describe one ability; the school is what
// marks it as a monster's special ability.
MagicDesc TintMagic()
{
    MagicDesc d;
    d.id = kSampleTintAbility;
    d.school = kSchoolSpecial;
    return d;
}

}  // namespace orvtool
