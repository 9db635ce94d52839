// The field's "MAP JUMP" and "EVENT JUMP" pages with the game's own jump records installed:
// the map page takes up the saved selection when shown, both draw their record's lines, a key
// on a line edits the record, and decide executes it (the map jump sends the new map to the
// world part before the page schedules the jump; an event jump without its archive is refused
// and says so).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tools/debugjump/debugjump_writer.h"
#include "user/debug/jump/debug_jump.h"
#include "user/debug/jump/world_jump_records.h"
#include "user/framework/part/part_api.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/debug/world_debug_menus.h"

namespace {

using debug::IDGPad;

// Stands at the world part's id and logs its messages (the map name and state names as text).
class WorldLog : public sys::MorvoGamePart {
public:
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override {}
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t) override
    {
        std::string entry = std::to_string(message);
        if (message == world::kJumpMsgMapName || message == world::WDMJump::kMsgSchedule)
            entry += std::string(" ") + reinterpret_cast<const char*>(p1);
        log.push_back(entry);
        return 0;
    }
    std::vector<std::string> log;
};

void press(debug::IDGSubMenu& page, s32 line, u32 button)
{
    dgtest::ScriptPad pad;
    pad.press(button);
    page.input(line, &pad);
}

class WorldJumpRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gmRegisterPart(world::kJumpWorldPartId, &world_);
        evt::FlagManager::clearAll();
        world::debugInstallWorldJumpRecords();
        debug::DGMenuSystem::global().setup("MAIN DEBUG MENU", nullptr, nullptr);
        dgOpen();
    }
    void TearDown() override
    {
        world::wdmSetJumpRecords(nullptr, nullptr);
        world::wdmMapJumpSelection() = {};
        dgClose();
    }

    WorldLog world_;
    orvtest::ScratchDataTree tree_{"orv-world-jump-records"};
};

TEST_F(WorldJumpRecordsTest, TheMapJumpPageShowsEditsAndExecutesTheSavedSelection)
{
    ASSERT_TRUE(tree_.put("DEBUGJUMP.dat", orvtool::MapJumpArchive({{"f06_03.mj", "f06c", 4, 5, 6}})));
    world::wdmMapJumpSelection() = {2, 5, 3};
    world::WDMMapJump page;
    page.onActivate(true);
    const std::vector<std::string> shown = dgtest::drawPageLines(page);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], "printLine 0 2 WORLD    [ f ]");
    EXPECT_EQ(shown[1], "printLine 1 2 MAP      [ 05 ]");
    EXPECT_EQ(shown[2], "printLine 2 2 ROOM     [ 03 ]");

    // RIGHT on the map line makes f06_03, the archive's one entry (the page's drawing takes the
    // saved selection up again, so the edit is seen through the jump).
    press(page, 1, IDGPad::kButtonRight);
    EXPECT_TRUE(world_.log.empty());
    press(page, 1, IDGPad::kButtonB);
    ASSERT_GE(world_.log.size(), 5u);
    EXPECT_EQ(world_.log.front(), "0 f06c");
    EXPECT_EQ(std::vector<std::string>(world_.log.end() - 4, world_.log.end()),
              (std::vector<std::string>{"5 common fadeout process", "5 world mapjump", "5 world prepare", "6"}));
    EXPECT_FALSE(dgIsOpen());
    // The jump kept its selection for the next time the page is shown.
    EXPECT_EQ(world::wdmMapJumpSelection().map, 6);
}

TEST_F(WorldJumpRecordsTest, TheEventJumpPageEditsItsRecordAndRefusesAMissingArchive)
{
    world::WDMEventJump page;
    page.onActivate(true);
    press(page, 0, IDGPad::kButtonRight);
    press(page, 1, IDGPad::kButtonRight);
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 2 EVENT JUMP TO [  1]", "printLine 1 2 ENCOUNT : [ ON ]"}));
    press(page, 0, IDGPad::kButtonB);
    EXPECT_EQ(world_.log, (std::vector<std::string>{"5 common fadeout process", "5 world mapjump", "5 world prepare",
                                                    "6"}));
    const std::vector<std::string> after = dgtest::drawPageLines(page);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].substr(after[2].find("! ")), "! NO EVENTJUMP.dat");
}

}  // namespace
