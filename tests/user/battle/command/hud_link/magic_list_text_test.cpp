// The battle magic list as the real text layer shows it through the battle HUD: the n-th
// listed spell's name starts 24 points into its cell (x = 2, 155 or 307 by column n mod 3,
// y = 62 + 40 (n / 3)) and is centred 20 points below the cell's top, in colour 1 when the
// player may cast it and 12 when not; the names are drawn again, in their colours of the
// moment, only when the player's MP has changed.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/command/hud_link/hud_link_text_fixture.h"
#include "tests/user/battle/command/hud_link/text_lines.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/lists/battle_magic_drawer.h"

namespace {

using hudlinktest::Find;
using hudlinktest::Line;
using hudlinktest::Lines;

class MagicListTextTest : public hudlinktest::HudLinkTextTest {
protected:
    void SetUp() override
    {
        HudLinkTextTest::SetUp();
        startLink({
            {10301, {u"Fire"}},  // the doubles' name message of a spell is 10000 + its id
            {10302, {u"Blizzard"}},
            {10303, {u"Thunder"}},
            {10304, {u"Quake"}},
        }, "spells.msd");
        btl::CommandServices s = services();
        drawer.emplace(s);
        drawer->setPlayer(&player);
        data.spells = {{301, 0}, {302, 0}, {303, 0}, {304, 0}};
        data.costs = {{301, 30}, {302, 40}, {303, 10}, {304, 50}};
        data.books[0] = {301, 399, 302, 303, 304};  // 399 has no magic record and is not listed
        data.learned = {6};
        data.mp = 35;
        data.unusable = {302, 304};
    }
    void TearDown() override
    {
        drawer.reset();
        HudLinkTextTest::TearDown();
    }

    std::optional<btl::BattleMagicDrawer> drawer;
};

TEST_F(MagicListTextTest, NamesLandInTheirCellsColouredByWhetherTheyMayBeCast)
{
    struct Row {
        const char* name;
        int n;
    };
    const Row rows[] = {{"Fire", 0}, {"Blizzard", 1}, {"Thunder", 2}, {"Quake", 3}};
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<Line> lines = Lines();
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            const int x = (r.n % 3 == 0 ? 2 : r.n % 3 == 1 ? 155 : 307), y = 62 + 40 * (r.n / 3);
            const Line* name = Find(lines, r.name);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->left, x + 24);
            EXPECT_NEAR(name->centreY, y + 20, 1);
            const bool castable = data.unusable.count(301 + r.n) == 0;
            EXPECT_EQ(name->colour, Emu2dTextColour(castable ? 1 : 12));
        }
    };
    Emu2dFreeAllTextItems();
    drawer->open(4, 0, true, false);  // list type 4: both books
    ASSERT_EQ(drawer->count(), 4);
    check("opened");

    Emu2dFreeAllTextItems();
    data.unusable = {304};
    drawer->refreshColours();
    EXPECT_TRUE(Lines().empty()) << "the MP has not changed: nothing is drawn";
    data.mp = 45;
    drawer->refreshColours();
    check("redrawn after the MP changed");
}

}  // namespace
