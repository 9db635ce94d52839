// The treasure icon command puts a treasure-box icon on the navigation map, from the icon
// pool, with the script's position and flag.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/script/script_rig.h"
#include "tests/user/world/task/user/map2d/navi_fixture.h"
#include "user/event/cast/stage_commands.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace {

using orvtool::ScriptAssembler;

// Runs the treasure icon command through a real script and inspects the icon it leaves behind. The
// fixture opens the navigation archive before it loads the field, dungeon and town icon templates.
// Teardown goes the other way: icons are deleted first, then the templates are released, then the
// base fixture goes down.
class NaviIconCommandTest : public navitest::NaviFixture {
protected:
    void SetUp() override
    {
        NaviFixture::SetUp();
        open(standardArchive(768));
        map2d::loadFieldTemplates();
        map2d::loadDungeonTemplates();
        map2d::loadTownTemplates();
    }
    void TearDown() override
    {
        map2d::deleteAllIcons();
        map2d::releaseAllTemplates();
        NaviFixture::TearDown();
    }
};

TEST_F(NaviIconCommandTest, ATreasureIconWithTheScriptsPositionAndFlag)
{
    evtest::ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    // The negative z travels as the two's-complement bits of an unsigned 32-bit operand and has to
    // read back as -20480 below.
    a.op(evt::kOpAddNaviMapTreasureIcon).u32v(3 * 4096).u32v(4096).u32v(static_cast<u32>(-5 * 4096));
    // Of these operands, 2 comes back as the icon's bank and 77 as its flag.
    a.u32v(2).u32v(77).u32v(9);
    evtest::Mark(a, 1);
    a.op(5);
    a.setEntry(0, 1, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    evtest::probeLog().marks.clear();
    rig.setup(a.build());
    rig.start(1);
    rig.frame();
    EXPECT_EQ(evtest::probeLog().marks, std::vector<int>{1});
    ASSERT_EQ(map2d::countIcons(), 1u);
    auto* box = dynamic_cast<map2d::NMITBox*>(map2d::INaviMapIcon::dgsllHead());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->position.x, 3 * 4096);
    EXPECT_EQ(box->position.y, 4096);
    EXPECT_EQ(box->position.z, -5 * 4096);
    EXPECT_EQ(box->bank, 2);
    EXPECT_EQ(box->flag, 77);
    EXPECT_EQ(box->type, 1);
    EXPECT_EQ(box->sequence, -1);
    EXPECT_EQ(box->fixedCell, 1);
    EXPECT_EQ(map2d::iconPoolFreeUnits(), 31u);
}

}  // namespace
