#include "tools/orv-mkdata/sample_tree_paging.h"

#include <string>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {
namespace {
constexpr s32 kUnit = 4096;
constexpr s16 kReaderList = 33;
constexpr s16 kTargetNone = 0;
// The ability's target flag that lets an action aimed at nobody through the target check.
constexpr s32 kTargetNoCheck = 0x0001;
constexpr s16 kVisitorHalf = 6 * kUnit;
constexpr u16 kVisitorMotionFrames = 30;
// The line a name shown through word slot 0 stands in (the counter's and the paging's).
constexpr u32 kWordSlotNameLine = 70251;
}  // namespace

void AddPagingMonsters(MonsterChainDesc& chain)
{
    // Quick, so that it pages before the party can fight it down; each bare-handed hit takes 1.
    MonsterDesc reader;
    reader.nameMessageId = 70001;  // the slime's name: the sample has no names of its own for them
    reader.id = kSampleReader;
    reader.modelNumber = kSampleMonsterNumber;
    reader.level = 3;
    reader.money = 10;
    reader.value2 = 6;
    reader.hp = kSampleReaderHp;
    reader.stats[0] = 2;
    reader.stats[1] = 2;
    reader.stats[2] = 40;
    reader.stats[3] = 1;
    reader.stats[4] = 1;
    reader.attack = 1;
    reader.hitRate = 60;
    reader.backRowFactor = reader.targetBackRowFactor = kUnit;
    reader.gaugeRateMin = reader.gaugeRateMax = kUnit;
    chain.monsters.push_back(reader);
    const Bytes ai = WriteMonsterAiRecords({{.monsterId = kSampleReader, .defaultList = kReaderList}});
    chain.raw[7].insert(chain.raw[7].end(), ai.begin(), ai.end());
    const Bytes lists = WriteMonsterActionLists(
        {{.id = kReaderList, .randomPick = 0, .entries = {{kSamplePagingAbility, kTargetNone}}}});
    chain.raw[8].insert(chain.raw[8].end(), lists.begin(), lists.end());
}

void AddPagingParties(std::vector<MonsterPartyDesc>& parties)
{
    MonsterPartyDesc party;
    party.id = kSamplePagingParty;
    party.flags = 2;
    party.slots[0] = {kSampleReader, 0, 0, 0, -9 * kUnit, 0};
    parties.push_back(party);
}

AbilityDesc PagingAbility()
{
    AbilityDesc d;
    d.id = static_cast<u32>(kSamplePagingAbility);
    d.nameMessageId = kSamplePagingName;
    d.targetFlags = kTargetNoCheck;
    return d;
}

void AddPagingSample(SampleTree& tree)
{
    using namespace stagetool;
    const std::string model = kSampleVisitorModel;
    tree.putFile(model + ".nmdp.lz", LzCompress(FigureModel(FigureLook{kSampleVisitorColour}, 2 * kVisitorHalf)));
    tree.putFile(model + ".ntxp.lz", LzCompress(SolidTextureSet(kSampleVisitorColour)));
    tree.putFile(std::string(kSampleVisitorMotions) + ".ncap.lz",
                 LzCompress(FigureMotions({{kSampleVisitorMotion, FigurePose::Cast}}, kVisitorMotionFrames)));
    tree.addMessages("morvo_ability.msd", {{kSamplePagingName, {u"Paging"}}});
    tree.addMessages("morvo_battle.msd", {{kWordSlotNameLine, {u"%SCC0%"}}});
}

}  // namespace orvtool
