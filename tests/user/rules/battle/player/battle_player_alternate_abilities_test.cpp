// A member in the alternate form answers its set abilities, and the automatic reaction among
// them, from the companion's fixed list instead of its own.
#include <gtest/gtest.h>

#include "tests/user/rules/battle/player/player_fixture.h"

namespace {

using btl::BattlePlayer;
using namespace playertest;

TEST_F(PlayerTest, AlternateFormReadsTheCompanionsSetAbilities)
{
    pl::Player* own = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    common::AbilityIDList& ownList = *own->getAbilityList(2);
    common::AbilityIDList& companion = pl::PlayerParty::instance().creatureAbilities();
    ownList.assign(0, 501);
    companion.assign(0, 500);
    companion.assign(1, BattlePlayer::kAbilityAutoReaction);

    EXPECT_TRUE(p.hasSetAbility(501));
    EXPECT_FALSE(p.hasSetAbility(500));
    EXPECT_EQ(p.getAutoAbility(), 0);  // its own list lacks the automatic reaction

    p.setBattleFlag(BattlePlayer::kFlagAlternateForm);
    EXPECT_EQ(p.getSetAbilityList(), &companion);
    EXPECT_TRUE(p.hasSetAbility(500));
    EXPECT_TRUE(p.hasSetAbility(BattlePlayer::kAbilityAutoReaction));
    EXPECT_FALSE(p.hasSetAbility(501));
    EXPECT_EQ(p.getAutoAbility(), 500);

    p.clearBattleFlag(BattlePlayer::kFlagAlternateForm);
    EXPECT_TRUE(p.hasSetAbility(501));
    EXPECT_FALSE(p.hasSetAbility(500));
}

}  // namespace
