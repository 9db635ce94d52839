// The layout's debug page.
#include "tests/system/debug/dg_test_doubles.h"
#include "system/debug/dg_pad.h"
#include "tests/user/menu/layout/layout_fixture.h"
#include "system/debug/dg_menu_system.h"
#include "user/menu/layout/layout_debug_menu.h"

namespace layouttest {
namespace {

// Reports a fresh decide press on every query in trigger mode, so each call of page.input counts
// as one press.
class DecidePad : public debug::IDGPad {
public:
    bool isDecide(u32 mode) const override { return mode == kTrigger; }
    bool isLeft(u32) const override { return false; }
    bool isRight(u32) const override { return false; }
};

TEST_F(LayoutTest, DebugPageShowsTheFocusAndSwitchesInput)
{
    Load(Doc({Unit("menu", 0, {Frame({.id = 42, .choices = true}), Frame({.id = 43, .choices = true})})}));
    sys2d::Sprite3d cursor;
    L().setCursorSprites(&cursor, nullptr);
    LayoutDebugMenu page;
    EXPECT_TRUE(dgtest::drawPageLines(page).empty());  // nothing is open: no lines

    ASSERT_TRUE(L().open("menu", nullptr));
    L().setVisible(true);
    // The id is that of the focused frame, the first of the two; the count of 2 matches the two
    // frames with choices, and T stands for input being on.
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 ID:42", "printLine 1 0 GP NUM:2", "printLine 2 0 INPUT:T"}));
    DecidePad pad;
    page.input(1, &pad);
    EXPECT_TRUE(L().inputEnabled());
    page.input(LayoutDebugMenu::kInputLine, &pad);
    // Each press on the input line flips the state, and the cursor is hidden and shown along with
    // it.
    EXPECT_FALSE(L().inputEnabled());
    EXPECT_NE(cursor.flags & sys2d::SPRITE_HIDDEN, 0u);
    page.input(LayoutDebugMenu::kInputLine, &pad);
    EXPECT_TRUE(L().inputEnabled());
    EXPECT_EQ(cursor.flags & sys2d::SPRITE_HIDDEN, 0u);
    L().close();  // before the cursor goes
}

}  // namespace
}  // namespace layouttest
