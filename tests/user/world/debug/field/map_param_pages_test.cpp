// The map parameter pages show row 0 of the loaded town's tables, and nothing without them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "system/ds/device/file/ds_mass_file.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/egs/stage_fixture.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/egs/stage_mng.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/param/map_parameter.h"

namespace {

// Builds a map parameter archive with known numbers, loads it through MapParameter and checks the
// lines four debug pages draw from it. SetUp fills row 0 of four tables, packs them as one archive
// entry and opens the archive; the test draws two pages before mpLoad and all four after it. The
// loaded tables sit in a singleton, so TearDown has to release them.
class MapParamPagesTest : public staging_fixture::FieldTest {
protected:
    MapParamPagesTest() : FieldTest(&CStageMng::instance()) {}
    void SetUp() override
    {
        FieldTest::SetUp();
        orvtool::MapParamTables t;
        // The two columns use separate ranges, 10-21 and 100-111, so a page that swapped them
        // would fail.
        for (int i = 0; i < 12; ++i) {
            t.battleMap[0].formation[i] = static_cast<s16>(10 + i);
            t.battleMap[0].battleMap[i] = static_cast<s16>(100 + i);
        }
        for (int g = 0; g < 5; ++g) {
            for (int k = 0; k < 4; ++k) t.enemyParty[0].groups[g][k] = static_cast<s16>(g * 10 + k);
        }
        t.enemyParty[0].rare = 77;
        t.encount[0].areaLevel = 12;
        t.encount[0].revise[0] = 1.5f;
        t.encount[0].revise[1] = 2.25f;
        t.encount[0].revise[2] = -3.0f;
        for (int i = 0; i < 4; ++i) t.envEffect[0].effects[i] = static_cast<s16>(-1 - i);
        std::map<std::string, std::vector<u8>> entries;
        entries["t00_00.pak"] = orvtool::WriteMapParamPack(t);
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive(entries));
        mass_.open(world::kMapParameterArchive);
    }
    void TearDown() override
    {
        // Without the release, a later test in the same process could not count on the empty start
        // that the first two checks need.
        world::MapParameter::instance().mpRelease();
        mass_.close();
        FieldTest::TearDown();
    }

    ds::fs::CMassFile mass_;
};

TEST_F(MapParamPagesTest, RowZeroOfEachTable)
{
    world::WDMMapParamBattleMap battleMap;
    world::WDMMapParamEnemyParty enemyParty;
    world::WDMMapParamEncount encount;
    world::WDMMapParamEnvEffect envEffect;
    EXPECT_TRUE(dgtest::drawPageLines(battleMap).empty());  // nothing loaded
    EXPECT_TRUE(dgtest::drawPageLines(encount).empty());
    // The name goes in without the .pak that the archive entry carries.
    ASSERT_TRUE(world::MapParameter::instance().mpLoad("t00_00", &mass_));

    std::vector<std::string> lines = dgtest::drawPageLines(battleMap);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "printLine 0 2 L01 BTLMAP[ 100 ] FORM[ 10 ]");
    EXPECT_EQ(lines[11], "printLine 11 2 L12 BTLMAP[ 111 ] FORM[ 21 ]");
    lines = dgtest::drawPageLines(enemyParty);
    // Five groups take two lines each and RARE one, 5 * 2 + 1 = 11; the size is asserted first
    // because the indexing below would run off a shorter vector.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "printLine 0 2 M01 [ 0 ], [ 1 ]");
    EXPECT_EQ(lines[1], "printLine 1 2     [ 2 ], [ 3 ]");
    EXPECT_EQ(lines[8], "printLine 8 2 M05 [ 40 ], [ 41 ]");
    EXPECT_EQ(lines[10], "printLine 10 2 RARE[ 77 ]");
    EXPECT_EQ(dgtest::drawPageLines(encount),
              (std::vector<std::string>{"printLine 0 2 AREA LV [ 12 ]", "printLine 1 2 REVISE 1 [ 1.500000 ]",
                                        "printLine 2 2 REVISE 2 [ 2.250000 ]", "printLine 3 2 REVISE 3 [ -3.000000 ]"}));
    EXPECT_EQ(dgtest::drawPageLines(envEffect),
              (std::vector<std::string>{"printLine 0 2 E1 [ -1 ]", "printLine 1 2 E2 [ -2 ]", "printLine 2 2 E3 [ -3 ]",
                                        "printLine 3 2 E4 [ -4 ]"}));
}

}  // namespace
