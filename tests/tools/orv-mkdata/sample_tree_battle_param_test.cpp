// The sample tree's battle parameter pack reads back whole through the battle's reader.
#include <gtest/gtest.h>

#include "system/ds/heap/ds_heap.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "user/battle/battle_status/ability_help_rows.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

TEST(SampleTreeBattleParam, LayoutsAndWeaponTablesAreComplete)
{
    ds::CHeap::initialize(0x10000);
    const orvtool::Bytes pack = orvtool::WriteBattleParamPack(orvtool::SampleBattleParamDesc());
    // Both tests reach the parameters through instance(), so they work on shared state; each
    // parses its own pack first and calls clear() when done.
    btl::BattleParameter& p = btl::BattleParameter::instance();
    ASSERT_TRUE(p.parse(ByteSpan(pack.data(), pack.size())));
    for (s16 layout = 0; layout < 3; ++layout) {
        // The layout has to be chosen before the homes are read, since getHome takes only a row
        // and a place. Row 0 is the front and row 1 the back.
        p.setPartyLayoutId(layout);
        btl::HomeEntry front{}, back{};
        ASSERT_TRUE(p.getHome(0, 0, &front)) << layout;
        ASSERT_TRUE(p.getHome(1, 0, &back)) << layout;
        EXPECT_GT(back.position.z, front.position.z);  // the back row stands behind
    }
    // Characters 0 to 14 each need a row of their own and a weapon row for 22; a null pointer
    // means the pack lacks it.
    for (s32 c = 0; c < 15; ++c) {
        EXPECT_NE(p.getCharacterRow(c), nullptr);
        EXPECT_NE(p.getWeaponRow(c, 22), nullptr);
    }
    EXPECT_NE(p.findPair(1, 0), nullptr);
    p.clear();
}

TEST(SampleTreeBattleParam, TheSampleAbilitiesHaveHelpLines)
{
    ds::CHeap::initialize(0x10000);
    const orvtool::Bytes pack = orvtool::WriteBattleParamPack(orvtool::SampleBattleParamDesc());
    btl::BattleParameter& p = btl::BattleParameter::instance();
    ASSERT_TRUE(p.parse(ByteSpan(pack.data(), pack.size())));
    struct Case {
        s32 ability;
        u32 line0, line1;  // 0: no line
    };
    // Ability 1 has two lines, 70700 and 70701. The others give 0 for the second, which means that
    // line must not exist, so its message is not compared.
    for (const Case c :
         {Case{1, 70700, 70701}, Case{orvtool::kSampleCure, orvtool::kSampleCureBattleHelp, 0},
          Case{orvtool::kSampleFire, orvtool::kSampleFireBattleHelp, 0}, Case{4023, 70702, 0}, Case{5001, 70705, 0}}) {
        const btl::AbilityHelp h = btl::readAbilityHelp(p, c.ability);
        ASSERT_TRUE(h.exists) << c.ability;
        EXPECT_EQ(h.lines[0].message, c.line0) << c.ability;
        EXPECT_EQ(h.lines[1].exists, c.line1 != 0) << c.ability;
        if (c.line1) {
            EXPECT_EQ(h.lines[1].message, c.line1) << c.ability;
        }
    }
    p.clear();
}

}  // namespace
