// A battle sub-list of items as the real text layer shows it through the battle HUD: for the
// n-th listed item, with x = 2 + 229 (n mod 2) and y = 62 + 40 (n / 2), its name from x + 24
// and its bag count ending at x + 205, both centred on y + 20; in the list of kind 3 an item
// with fewer pieces than party members in the battle is drawn in colour 12, name and count,
// one with exactly as many in colour 1. The song list places the spells of book 3 that have a
// magic record the same way, names only, in colour 12 when the song's ability forbids one of
// the player's conditions.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/command/hud_link/hud_link_text_fixture.h"
#include "tests/user/battle/command/hud_link/text_lines.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/lists/battle_sub_list_drawer.h"

namespace {

using btl::BattleSubListDrawer;
using hudlinktest::Find;
using hudlinktest::Line;
using hudlinktest::Lines;

class SubListTextTest : public hudlinktest::HudLinkTextTest {
protected:
    void SetUp() override
    {
        HudLinkTextTest::SetUp();
        startLink({
            {15001, {u"Dust"}},  // the doubles' name message of an item is 10000 + its id
            {15003, {u"Ashes"}},
            {15005, {u"Salt"}},
            {10401, {u"Lullaby"}},  // and of a spell 10000 + its id
            {10403, {u"Requiem"}},
            {10404, {u"Anthem"}},
        }, "items.msd");
        btl::CommandServices s = services();
        s.battle = &battle;
        list.emplace(s);
        list->init(&player);
        // Consumables for battle whose flags hold kind 3's bit (0x80).
        for (s32 id : {5001, 5003, 5005}) data.items[id] = {true, false, true, false, 0x82};
        data.bag = {{5001, 2}, {5003, 3}, {5005, 9}};
        battle.partyCount = 3;
    }
    void TearDown() override
    {
        list.reset();
        HudLinkTextTest::TearDown();
    }

    cmdtest::FakeBattle battle;
    std::optional<BattleSubListDrawer> list;
};

TEST_F(SubListTextTest, ItemsLandAtTheirPlacesAndTooFewPiecesAreGrey)
{
    Emu2dFreeAllTextItems();
    list->collect(BattleSubListDrawer::kKind3);
    list->buildList(BattleSubListDrawer::kKind3, false);
    ASSERT_EQ(list->count(), 3);
    const std::vector<Line> lines = Lines();
    struct Row {
        const char* name;
        const char* count;
        int n;
        u32 colour;
    };
    const Row rows[] = {{"Dust", "2", 0, 12}, {"Ashes", "3", 1, 1}, {"Salt", "9", 2, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int x = 2 + 229 * (r.n % 2), y = 62 + 40 * (r.n / 2);
        const Line* name = Find(lines, r.name);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->left, x + 24);
        EXPECT_NEAR(name->centreY, y + 20, 1);
        EXPECT_EQ(name->colour, Emu2dTextColour(r.colour));
        const Line* count = Find(lines, r.count);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->right, x + 205);
        EXPECT_NEAR(count->centreY, y + 20, 1);
        EXPECT_EQ(count->colour, Emu2dTextColour(r.colour));
    }
}

TEST_F(SubListTextTest, SongsLandAtTheirPlacesAndForbiddenOnesAreGrey)
{
    data.spells = {{401, 3}, {403, 3}, {404, 3}};
    data.books[3] = {401, 402, 403, 404};  // 402 has no magic record and is not listed
    data.unusable = {403};
    Emu2dFreeAllTextItems();
    list->buildSongList(false);
    ASSERT_EQ(list->count(), 3);
    const std::vector<Line> lines = Lines();
    struct Row {
        const char* name;
        int n;
        u32 colour;
    };
    const Row rows[] = {{"Lullaby", 0, 1}, {"Requiem", 1, 12}, {"Anthem", 2, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int x = 2 + 229 * (r.n % 2), y = 62 + 40 * (r.n / 2);
        const Line* name = Find(lines, r.name);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->left, x + 24);
        EXPECT_NEAR(name->centreY, y + 20, 1);
        EXPECT_EQ(name->colour, Emu2dTextColour(r.colour));
    }
    EXPECT_EQ(lines.size(), 3u) << "no counts";
}

// Only the list of kind 3 greys items by the party's size: in the list of kind 2 an item with
// fewer pieces than party members is drawn in colour 1, name and count.
TEST_F(SubListTextTest, KindTwoItemsStayNormalWhateverTheirCount)
{
    for (s32 id : {5001, 5003}) data.items[id] = {true, false, true, false, 0x42};
    data.bag = {{5001, 1}, {5003, 2}};
    Emu2dFreeAllTextItems();
    list->collect(BattleSubListDrawer::kKind2);
    list->buildList(BattleSubListDrawer::kKind2, false);
    ASSERT_EQ(list->count(), 2);
    const std::vector<Line> lines = Lines();
    for (const char* text : {"Dust", "1", "Ashes", "2"}) {
        const Line* l = Find(lines, text);
        ASSERT_NE(l, nullptr) << text;
        EXPECT_EQ(l->colour, Emu2dTextColour(1)) << text;
    }
}

}  // namespace
