// The debug page's "learn all abilities": every learnable id 1-255, by the ordinary learning
// rules.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"

using namespace partytest;

namespace {

class DebugLearnTest : public PartyTest {
protected:
    void customise() override
    {
        abilities[90].flags = 0x1;                // not learnable
        abilities.erase(abilities.begin() + 200);  // no record
    }
};

// Ids without a record or not learnable stay unknown, and the school rule still stops at four
// school commands: 5, 6, 13 and 18 come first, so 83 is refused.
TEST_F(DebugLearnTest, LearnsEveryLearnableIdUpTo255UnderTheSchoolRule)
{
    pl::AbilityFlags& f = player(3)->getAbilityFlags();
    ASSERT_EQ(f.countSchoolCommands(), 0);
    player(3)->debugLearnAllAbilities();
    for (s32 id : {1, 2, 89, 91, 199, 201, 254, 255, 5, 6, 13, 18}) EXPECT_TRUE(f.test(id)) << id;
    for (s32 id : {90, 200, 83}) EXPECT_FALSE(f.test(id)) << id;
    EXPECT_EQ(f.countSchoolCommands(), 4);
}

}  // namespace
