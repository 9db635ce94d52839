// The magic page's school tabs (fixed order, at most four, their books) and the MP a cast
// costs.
#include <gtest/gtest.h>

#include <set>

#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_record.h"
#include "user/world/state/user/menu/page/magic/magic_rules.h"

namespace {

// The callback receives its set through an untyped pointer, so arg must point to a std::set<u32>.
bool learnedFrom(void* arg, u32 ability) { return static_cast<std::set<u32>*>(arg)->count(ability) != 0; }

TEST(MagicTabs, LearnedCommandsInTheOrderSixFiveThirteenEighteenEightyThree)
{
    // Unused tabs hold ability 0 and book -1. In the last case 7 and 4 are learned but get no tab,
    // leaving 83 with book 6 as the only one.
    const struct {
        std::set<u32> learned;
        std::vector<u32> abilities;
        std::vector<s32> books;
    } cases[] = {
        {{83, 5, 18}, {5, 18, 83, 0}, {1, 3, 6, -1}},
        {{13, 6}, {6, 13, 0, 0}, {0, 2, -1, -1}},
        {{18, 13, 5, 6}, {6, 5, 13, 18}, {0, 1, 2, 3}},
        {{83, 7, 4}, {83, 0, 0, 0}, {6, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        // A mutable copy is needed because a const set's address does not convert to void*.
        std::set<u32> learned = c.learned;
        const world::MagicTabTable t = world::mssBuildMagicTabs(&learnedFrom, &learned);
        u32 used = 0;
        for (u32 a : c.abilities) used += a != 0 ? 1 : 0;
        EXPECT_EQ(t.count, used);
        for (u32 i = 0; i < world::kMagicTabCapacity; ++i) {
            EXPECT_EQ(t.tabs[i].ability, c.abilities[i]) << i;
            EXPECT_EQ(t.tabs[i].book, c.books[i]) << i;
        }
    }
    // Five learned schools are one more than the four tabs.
    std::set<u32> all = {6, 5, 13, 18, 83};
    EXPECT_DEATH(world::mssBuildMagicTabs(&learnedFrom, &all), "vector size over.");
}

TEST(MagicCost, TheCostIsCappedAtTheMaximumMpAndMpStopsAtZero)
{
    // In the third case the cost of 90 is capped to 40, and 30 - 40 is then held at 0.
    const struct {
        u8 cost;
        s32 mp, mpMax;
        s32 after;
    } cases[] = {
        {10, 50, 80, 40},  // plain
        {90, 80, 80, 0},   // above the maximum: the maximum is paid
        {90, 30, 40, 0},   // capped at 40, then held at 0
        {12, 12, 99, 0},   // exactly the MP left
        {0, 7, 9, 7},
    };
    pl::Player* p = pl::PlayerParty::instance().getPlayer(2);
    for (const auto& c : cases) {
        // Zeroed, so the cost is the record's only set value.
        MagicRecord magic{};
        magic.mpCost = c.cost;
        p->getMp() = {c.mp, c.mpMax};
        world::mssPayMagicCost(p, magic);
        EXPECT_EQ(p->getMp().current, c.after) << int(c.cost) << " " << c.mp << "/" << c.mpMax;
        // Checks the cap by itself: in the second and third cases the remaining MP is 0 either way
        // and could not show it.
        EXPECT_EQ(world::mssMagicCost(c.cost, c.mpMax), std::min<s32>(c.cost, c.mpMax));
    }
}

}  // namespace
