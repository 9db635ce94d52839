// An ability's help lines read from the battle tables: the ability row names an effect row
// per line, the effect row gives the help message and four value kinds.
#include <gtest/gtest.h>

#include "system/ds/heap/ds_heap.h"
#include "tools/battle/battle_param_writer.h"
#include "user/battle/battle_status/ability_help_rows.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

using btl::AbilityHelp;
using btl::BattleParameter;
using orvtool::Bytes;

class AbilityHelpRowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ds::CHeap::initialize(0x10000); }
    void TearDown() override { params().clear(); }
    static BattleParameter& params() { return BattleParameter::instance(); }

    void load(const orvtool::BattleParamDesc& d)
    {
        const Bytes pack = orvtool::WriteBattleParamPack(d);
        ASSERT_TRUE(params().parse(ByteSpan(pack.data(), pack.size())));
    }
    void loadRaw(const Bytes& abilityRows, const Bytes& effectRows)
    {
        std::vector<Bytes> tables(BattleParameter::kTableCount);
        tables[BattleParameter::kHudRecordTable] = abilityRows;
        tables[BattleParameter::kHudValueTable] = effectRows;
        const Bytes pack = orvtool::WriteBattleParamPackRaw(tables);
        ASSERT_TRUE(params().parse(ByteSpan(pack.data(), pack.size())));
    }
};

TEST_F(AbilityHelpRowsTest, LinesCarryTheEffectsMessageAndKinds)
{
    orvtool::BattleParamDesc d;
    d.hudRecords = {orvtool::AbilityHelpRecord(21, 9001, 9002), orvtool::AbilityHelpRecord(-7, -1, 9001),
                    orvtool::AbilityHelpRecord(33, 9003, 9001)};
    // 9003's kinds: 25 and -2 lie outside 0-24 and count as none; 24 is the last kind.
    d.hudValues = {orvtool::EffectHelpValue(9001, 7, 0, 19, 24), orvtool::EffectHelpValue(9002, 3),
                   orvtool::EffectHelpValue(9003, 25, -2, 12, -1)};
    load(d);

    const AbilityHelp h = btl::readAbilityHelp(params(), 21);
    ASSERT_TRUE(h.exists);
    ASSERT_TRUE(h.lines[0].exists);
    EXPECT_EQ(h.lines[0].message, 9001u);
    EXPECT_EQ(std::vector<s32>(h.lines[0].kinds, h.lines[0].kinds + 4), (std::vector<s32>{7, 0, 19, 24}));
    ASSERT_TRUE(h.lines[1].exists);
    EXPECT_EQ(h.lines[1].message, 9002u);
    EXPECT_EQ(std::vector<s32>(h.lines[1].kinds, h.lines[1].kinds + 4), (std::vector<s32>{3, -1, -1, -1}));

    const AbilityHelp neg = btl::readAbilityHelp(params(), -7);  // a negative ability id is a key too
    ASSERT_TRUE(neg.exists);
    EXPECT_FALSE(neg.lines[0].exists);  // effect -1: no line
    EXPECT_EQ(neg.lines[1].message, 9001u);

    const AbilityHelp odd = btl::readAbilityHelp(params(), 33);
    EXPECT_EQ(std::vector<s32>(odd.lines[0].kinds, odd.lines[0].kinds + 4), (std::vector<s32>{-1, -1, 12, -1}));
}

TEST_F(AbilityHelpRowsTest, MissingRowsGiveNoHelpOrNoLine)
{
    orvtool::BattleParamDesc d;
    d.hudRecords = {orvtool::AbilityHelpRecord(5, 9001, 9999)};
    d.hudValues = {orvtool::EffectHelpValue(9001, 1)};
    load(d);
    const AbilityHelp h = btl::readAbilityHelp(params(), 5);
    EXPECT_TRUE(h.exists);
    EXPECT_TRUE(h.lines[0].exists);
    EXPECT_FALSE(h.lines[1].exists);  // effect 9999 has no row
    EXPECT_FALSE(btl::readAbilityHelp(params(), 6).exists);
    EXPECT_FALSE(btl::readAbilityHelp(params(), 0x10005).exists);  // beyond the 16-bit keys, not a wrap to 5
    params().clear();
    EXPECT_FALSE(btl::readAbilityHelp(params(), 5).exists);  // nothing loaded
}

TEST_F(AbilityHelpRowsTest, TruncatedRowsReadTheirMissingBytesAsZero)
{
    // One ability row cut after its first effect id, one effect row cut after two kinds:
    // the missing bytes read as zeros, so line 1 names effect 0 (absent) and the last two
    // kinds are kind 0.
    const Bytes ability = {8, 0, 0, 0, 0x29, 0x23, 0, 0};  // id 8, effect 9001
    const Bytes effect = {0x29, 0x23, 0, 0, 5, 6};         // effect 9001, kinds 5, 6
    loadRaw(ability, effect);
    const AbilityHelp h = btl::readAbilityHelp(params(), 8);
    ASSERT_TRUE(h.exists);
    ASSERT_TRUE(h.lines[0].exists);
    EXPECT_EQ(h.lines[0].message, 9001u);
    EXPECT_EQ(std::vector<s32>(h.lines[0].kinds, h.lines[0].kinds + 4), (std::vector<s32>{5, 6, 0, 0}));
    EXPECT_FALSE(h.lines[1].exists);
}

}  // namespace
