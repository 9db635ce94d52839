// The common block's debug page edits the cover number within 0-99.
#include "tests/system/debug/dg_test_doubles.h"
#include <gtest/gtest.h>

#include "user/backup/flow/common_rom_save_data.h"
#include "user/backup/flow/common_rom_save_data_debug_menu.h"
#include "system/debug/dg_pad.h"
#include "system/debug/dg_menu_system.h"

namespace {

// Drives the debug page with a pad whose left and right answers are plain fields, so each input
// call stands for one press. The page edits the static cover number in CommonRomSaveData, which
// the test sets directly before each check.
class ScriptedPad : public debug::IDGPad {
public:
    bool left = false, right = false;
    bool isDecide(u32) const override { return false; }
    bool isLeft(u32) const override { return left; }
    bool isRight(u32) const override { return right; }
};

}  // namespace

TEST(CommonRomSaveDataDebugMenuTest, ShowsAndStepsTheCoverNumberWithin0To99)
{
    debug::CommonRomSaveDataDebugMenu page;
    EXPECT_STREQ(page.name(), "CommonRomSaveData");
    EXPECT_EQ(page.lineCount(), 1);

    CommonRomSaveData::setCoverNumber(98);
    ScriptedPad pad;
    pad.right = true;
    page.input(0, &pad);
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 99);
    page.input(0, &pad);
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 99);
    // Right is released first so that the page sees one direction at a time.
    pad.right = false;
    pad.left = true;
    CommonRomSaveData::setCoverNumber(0);
    // Left at 0 stays at 0 here, unlike cuCoverNumberDown, which wraps to 99.
    page.input(0, &pad);
    EXPECT_EQ(CommonRomSaveData::getCoverNumber(), 0);

    CommonRomSaveData::setCoverNumber(42);
    EXPECT_EQ(dgtest::drawPageLines(page), std::vector<std::string>{"printLine 0 0 Cover Num[ 42 ]"});
}
