// The field's developer pages: their order, titles and line counts, the root slots and their
// removal by title.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "user/world/debug/world_debug_menus.h"

namespace {

// Registers the debug pages in menus shared by the whole process and compares what they then hold
// with literal tables. Flattening a category into name and line-count pairs lets one comparison
// cover order, titles and sizes. Because that state outlives a test, the fixture empties the root
// menu beforehand and takes the pages out again afterwards. The last two tests touch no menu and
// need no fixture.
std::vector<std::pair<std::string, s32>> pagesOf(const debug::IDGSubMenu& category)
{
    std::vector<std::pair<std::string, s32>> out;
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
        // Empty slots are skipped, so the result shows the relative order of the pages, not their
        // slot indices.
        if (const debug::IDGSubMenu* p = category.subMenu(i)) out.emplace_back(p->name(), p->lineCount());
    }
    return out;
}

class WorldDebugMenusTest : public ::testing::Test {
protected:
    void SetUp() override { dgResetGlobalMenu(); }
    void TearDown() override
    {
        // Runs even after a failed ASSERT, and a second time after the test that removes the pages
        // itself, so removal has to cope with pages already gone.
        world::wpRemoveDebugMenus();
        dgResetGlobalMenu();
    }
};

TEST_F(WorldDebugMenusTest, RegistersPagesInOrder)
{
    // No object lives at this address: it is only compared, so registration must store the pointer
    // without reading through it.
    auto* root = reinterpret_cast<world::WorldStateContext*>(0x1000);
    world::wpRegisterDebugMenus(root);
    EXPECT_EQ(world::wdmRoot(), root);
    const std::vector<std::pair<std::string, s32>> worldPages = {
        {"WORLD MENU", 15}, {"EVENT MENU", 0},  {"EVENT JUMP", 2},     {"MAP JUMP", 6},     {"ENCOUNT", 4},
        {"TASK PFC", 9},    {"COLLISION", 2},   {"OBJECT", 7},         {"PARAM MEF", 4},    {"PARAM MMS", 11},
        {"PARAM MLD MAP", 12}, {"PARAM MEC", 4}, {"CAMERA", 12},       {"VEHICLE", 21},     {"MISC", 5},
        {"FLAG GLOBAL", 20}, {"FLAG TRESURE", 20}};
    EXPECT_EQ(pagesOf(world::wdmWorldCategory()), worldPages);
    const std::vector<std::pair<std::string, s32>> partyPages = {{"ITEM", 9},    {"MODEL", 12}, {"CONDITION", 11},
                                                                 {"ABILITY", 9}, {"DECANT", 5}, {"LEVEL", 6}};
    EXPECT_EQ(pagesOf(world::wdmPartyCategory()), partyPages);
    // Stops the test here on a wrong count, since slots 0 to 2 are dereferenced below.
    ASSERT_EQ(dgCountTopMenus(), 3u);
    // The task profile only shows: its cursor is hidden; the other pages keep theirs.
    ASSERT_NE(world::wdmFindPage("TASK PFC"), nullptr);
    EXPECT_FALSE(world::wdmFindPage("TASK PFC")->isCursorShown());
    EXPECT_TRUE(world::wdmFindPage("FLAG GLOBAL")->isCursorShown());
    EXPECT_TRUE(world::wdmFindPage("LEVEL")->isCursorShown());
    EXPECT_EQ(world::wdmFindPage("NONE"), nullptr);
    EXPECT_STREQ(dgGetTopMenu(0)->name(), "WORLD");
    EXPECT_STREQ(dgGetTopMenu(1)->name(), "MENU");
    EXPECT_STREQ(dgGetTopMenu(2)->name(), "PARTY");
}

TEST_F(WorldDebugMenusTest, RegisteringTwiceKeepsOneOfEach)
{
    // A second registration must not append: the world category stays at 17 pages, not 34. A null
    // root is accepted too.
    world::wpRegisterDebugMenus(nullptr);
    world::wpRegisterDebugMenus(nullptr);
    EXPECT_EQ(dgCountTopMenus(), 3u);
    EXPECT_EQ(world::wdmWorldCategory().countSubMenus(), 17u);
    EXPECT_EQ(world::wdmPartyCategory().countSubMenus(), 6u);
}

TEST_F(WorldDebugMenusTest, RemovalByTitleLeavesOtherPages)
{
    debug::DGCategory engine("ENGINE");
    dgAddTopMenu(&engine);
    world::wpRegisterDebugMenus(nullptr);
    world::WorldDebugPage stranger("STRANGER", 1);
    world::wdmWorldCategory().addSubMenu(&stranger);
    // The two pages live on this test's stack: the global menus must not hold them past its end
    // (the tear-down walks them by name).
    struct Unhook {
        // Declared after both pages, so it is destroyed before them, also when the ASSERT below
        // returns early. On the normal path STRANGER is already removed by then and the call finds
        // nothing.
        ~Unhook()
        {
            world::wdmWorldCategory().removeSubMenu("STRANGER");
            dgRemoveTopMenu("ENGINE");
        }
    } unhook;
    world::wpRemoveDebugMenus();
    EXPECT_EQ(world::wdmRoot(), nullptr);
    ASSERT_EQ(dgCountTopMenus(), 1u);
    EXPECT_STREQ(dgGetTopMenu(0)->name(), "ENGINE");
    // The category has lost its root slot but still holds the page it was not asked to remove.
    EXPECT_EQ(pagesOf(world::wdmWorldCategory()), (std::vector<std::pair<std::string, s32>>{{"STRANGER", 1}}));
    EXPECT_EQ(world::wdmPartyCategory().countSubMenus(), 0u);
    world::wdmWorldCategory().removeSubMenu("STRANGER");
    world::wdmWorldCategory().removeSubMenu("NOT THERE");  // changes nothing
    EXPECT_EQ(world::wdmWorldCategory().countSubMenus(), 0u);
}

TEST(WorldDebugFlagPageTest, TitleByBank)
{
    EXPECT_STREQ(world::WDMFlag(0).name(), "FLAG GLOBAL");
    EXPECT_STREQ(world::WDMFlag(1).name(), "FLAG TRESURE");
    EXPECT_STREQ(world::WDMFlag(2).name(), "FLAG LOCAL");
    EXPECT_EQ(world::WDMFlag(2).lineCount(), 20);
}

TEST(WorldDebugMapJumpTest, SelectionFromMapName)
{
    struct Case {
        const char* name;
        s32 prefix, map, room;
    };
    // Prefixes t, d, f and x give 0 to 3, and an unknown letter such as q falls back to 0. Missing
    // parts read as 0. In "d9a_01" the malformed "9a" gives map 0, not 9, while the room is still
    // read as 1.
    const Case cases[] = {
        {"f03_12", 2, 3, 12}, {"t21_04", 0, 21, 4}, {"d07", 1, 7, 0},  {"x45_06", 3, 45, 6},
        {"q11_22", 0, 11, 22}, {"t", 0, 0, 0},      {"", 0, 0, 0},      {"d9a_01", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const world::MapJumpSelection s = world::wdmSelectionFromMapName(c.name);
        EXPECT_EQ(s.prefix, c.prefix);
        EXPECT_EQ(s.map, c.map);
        EXPECT_EQ(s.room, c.room);
    }
}

}  // namespace
