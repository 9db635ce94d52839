#include <gtest/gtest.h>

#include "user/state/menu_services/save_slot_party.h"

TEST(SaveSlotPartyTest, AnyPresentByteOfTheFiveMembersCounts)
{
    u8 info[112] = {};
    EXPECT_FALSE(world::hasSaveSlotParty(info));
    for (int member = 0; member < 5; ++member) {
        u8 one[112] = {};
        one[member * 20 + 2] = 1;
        EXPECT_TRUE(world::hasSaveSlotParty(one)) << member;
    }
    // Other bytes of the entries, and bytes past the five entries, do not count.
    u8 others[112] = {};
    for (int i = 0; i < 112; ++i)
        if (i >= 100 || i % 20 != 2) others[i] = 0xFF;
    EXPECT_FALSE(world::hasSaveSlotParty(others));
    EXPECT_FALSE(world::hasSaveSlotParty(nullptr));
}
