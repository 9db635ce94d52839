// The battle item page as the real text layer shows it through the battle HUD: the leading
// entry's message centred on (231, 82), and for the n-th listed item, with x = 2 + 229 (n mod 2)
// and y = 102 + 40 (n / 2), its name from x + 24 and its bag count ending at x + 205, both
// centred on y + 20, all in colour 1. The places are the page's numbers, not the drawing code's.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/command/hud_link/hud_link_text_fixture.h"
#include "tests/user/battle/command/hud_link/text_lines.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/lists/battle_item_drawer.h"

namespace {

using hudlinktest::Find;
using hudlinktest::Line;
using hudlinktest::Lines;

class ItemPageTextTest : public hudlinktest::HudLinkTextTest {
protected:
    void SetUp() override
    {
        HudLinkTextTest::SetUp();
        startLink({
            {3035, {u"Items"}},
            {15001, {u"Potion"}},  // the doubles' name message of an item is 10000 + its id
            {15002, {u"Ether"}},
            {15004, {u"Tonic"}},
        }, "items.msd");
        btl::CommandServices s = services();
        s.body = &body;
        drawer.emplace(s);
        data.items[5001] = {};
        data.items[5002] = {};
        data.items[5004] = {};
        data.bag = {{5001, 3}, {5002, 12}, {5004, 7}};
    }
    void TearDown() override
    {
        drawer.reset();
        HudLinkTextTest::TearDown();
    }

    cmdtest::FakeBody body;
    std::optional<btl::BattleItemDrawer> drawer;
};

TEST_F(ItemPageTextTest, NamesAndCountsLandAtTheirRowsPlaces)
{
    Emu2dFreeAllTextItems();
    drawer->setCharacter(3, &player);
    drawer->buildItemList(false);
    ASSERT_EQ(drawer->itemCount(), 3);
    const std::vector<Line> lines = Lines();

    const Line* leading = Find(lines, "Items");
    ASSERT_NE(leading, nullptr);
    EXPECT_NEAR((leading->left + leading->right) / 2.0, 231, 1.0);
    EXPECT_NEAR(leading->centreY, 82, 1);
    EXPECT_EQ(leading->colour, Emu2dTextColour(1));

    struct Row {
        const char* name;
        const char* count;
        int n;
    };
    const Row rows[] = {{"Potion", "3", 0}, {"Ether", "12", 1}, {"Tonic", "7", 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int x = 2 + 229 * (r.n % 2), y = 102 + 40 * (r.n / 2);
        const Line* name = Find(lines, r.name);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->left, x + 24);
        EXPECT_NEAR(name->centreY, y + 20, 1);
        EXPECT_EQ(name->colour, Emu2dTextColour(1));
        const Line* count = Find(lines, r.count);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->right, x + 205);
        EXPECT_NEAR(count->centreY, y + 20, 1);
        EXPECT_EQ(count->colour, Emu2dTextColour(1));
    }
}

}  // namespace
