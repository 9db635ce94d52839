// The game's page set installs the services the field menu host and the load screen call: the
// lower screen's reset and the location text of a field chip.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/menu_page_set.h"

namespace {

constexpr u32 kSubEngine = 1;

TEST(GamePageServices, ChipLocationIsItsWorldAreaTextAndTheLowerScreenResets)
{
    world::mssSetPageServices(nullptr);
    EXPECT_EQ(world::mssChipLocationText("f00_0c"), 0);  // nothing installed
    world::mssInstallGamePages();
    // A chip name reads as world digit and area code (column, row).
    const struct {
        const char* chip;
        s32 text;
    } cases[] = {{"f00_0c", 57007}, {"f00_62", 57003}, {"f01_77", 58000}, {"f02_33", 59000}, {"f00_ee", 57000}};
    for (const auto& c : cases) EXPECT_EQ(world::mssChipLocationText(c.chip), c.text) << c.chip;
    EXPECT_EQ(world::mssChipLocationText(nullptr), 0);

    GxResetAllState();
    Sub2dSetBg1Offset(5, -7);
    Sub2dSetBg0Offset(3, 4);
    world::mssResetLowerBackdrop();
    const GxEngineState& sub = GxGetEngineState(kSubEngine);
    EXPECT_EQ(sub.bgOffsetX[1], 0);
    EXPECT_EQ(sub.bgOffsetY[1], 0);
    EXPECT_EQ(sub.bgOffsetX[0], 3);  // only BG1
    world::mssSetPageServices(nullptr);
    GxResetAllState();
}

}  // namespace
