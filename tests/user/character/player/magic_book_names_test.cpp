// The five magic books name themselves in the swap's console lines.
#include <gtest/gtest.h>

#include <string>

#include "tests/user/character/player/party_fixture.h"

using namespace partytest;

namespace {

using MagicBookNamesTest = PartyTest;

// Fills two spells into each of the five books and compares the exact text that one successful and
// one failing swap print. The rows share one player's book set, but each uses its own kind, so
// every book starts its row without the others' spells.
TEST_F(MagicBookNamesTest, SwapPrintsTheBooksOwnName)
{
    const struct {
        s32 kind;
        s32 first, second;
        const char* name;
    } books[] = {
        {0, 4001, 4002, "WhiteMagicBook"},
        {1, 4101, 4103, "BlackMagicBook"},
        {2, 4205, 4207, "SummonMagicBook"},
        {3, 4309, 4302, "SongMagicBook"},
        {6, 4411, 4415, "NinjutsuMagicBook"},
    };
    pl::EquipMagicBookSet& set = player(2)->getEquipment().books();
    for (const auto& b : books) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(set.add(static_cast<u32>(b.kind), b.first));
        ASSERT_TRUE(set.add(static_cast<u32>(b.kind), b.second));
        // A capture is already running here and gtest allows one at a time, so it is ended first;
        // the loop starts another before the next row.
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        set.swap(b.kind, b.first, b.second);
        // 9999 is not in the book, so this swap prints the refusal and leaves the order alone.
        set.swap(b.kind, b.first, 9999);
        const std::string name = b.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  name + ": " + std::to_string(b.first) + " と " + std::to_string(b.second) + " を入れ替えました。\n" +
                      name + ": 入れ替えできません\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(set.getSpell(b.kind, 0), b.second);
    }
}

}  // namespace
