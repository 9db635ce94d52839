// The party-wide model loops and the settled and stone-display questions of the battle's
// player party, seen through a recording set of player models: which slots each loop reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/quiet_player_presentation.h"
#include "tests/user/rules/battle/player/player_fixture.h"
#include "user/rules/battle/fighter/battle_flags.h"

namespace {

using btl::BattlePlayer;
using namespace playertest;
using Log = std::vector<std::string>;

// Each call, with the member's party position: "create 0 1", "stone 3", ...
class RecordingModels : public orvtest::QuietPlayerPresentation {
public:
    void onModelStateRequest(BattlePlayer& p) override { add("state", p, p.pendingModelState); }
    void createModel(BattlePlayer& p, bool async) override { add("create", p, async ? 1 : 0); }
    void updateStoneLook(BattlePlayer& p) override { add("stone", p); }

    Log log;

private:
    // A value of -1 stands for "no number" and leaves the line at two words, so a call that really
    // passed -1 would look the same as one without a value.
    void add(const char* what, const BattlePlayer& p, s32 value = -1)
    {
        std::string line = std::string(what) + " " + std::to_string(p.partyPosition);
        if (value != -1) line += " " + std::to_string(value);
        log.push_back(line);
    }
};

// Members in slots 0, 2 and 3; slots 1 and 4 hold none.
class PartyModelsTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The player party is a singleton that outlives a test, so all five places are emptied
        // before the joins; a member left in slot 1 or 4 would break the exact logs below.
        for (s32 order = 0; order < 5; ++order) pl::PlayerParty::instance().placeAt(static_cast<u32>(-1), order);
        join(0, 0);
        join(2, 2);
        join(3, 3);
        btl::fighterServices().players = &models;
        setup();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs with other
        // slots filled than 0, 2 and 3.
        ASSERT_EQ(present(), (std::vector<bool>{true, false, true, true, false}));
        // Drops whatever the setup itself recorded, since the tests compare the whole log.
        models.log.clear();
    }
    BattlePlayer& at(u32 slot) { return *party.getPlayer(slot); }
    std::vector<bool> present()
    {
        std::vector<bool> out;
        for (u32 s = 0; s < 5; ++s) out.push_back(at(s).active != 0);
        return out;
    }
    std::vector<bool> pending()
    {
        std::vector<bool> out;
        for (u32 s = 0; s < 5; ++s) out.push_back(at(s).isBattleFlag(btl::flag::kModelStatePending));
        return out;
    }

    RecordingModels models;
};

TEST_F(PartyModelsTest, ModelAndStoneLoopsReachThePresentMembersOnly)
{
    // The last number in each "create" line is the async flag, so the two passes can be told
    // apart: 1 for the first, 0 for the second.
    party.createAllModels(true);
    party.createAllModels(false);
    party.updateStoneLookAll();
    EXPECT_EQ(models.log, (Log{"create 0 1", "create 2 1", "create 3 1", "create 0 0", "create 2 0", "create 3 0",
                               "stone 0", "stone 2", "stone 3"}));
}

TEST_F(PartyModelsTest, ModelStatesAreAskedOfAllFiveAndAppliedForThePresent)
{
    // Starting from cleared flags proves that the request itself sets them, on absent slots too.
    for (u32 s = 0; s < 5; ++s) at(s).clearBattleFlag(btl::flag::kModelStatePending);
    party.requestModelStateAll(0);
    EXPECT_EQ(pending(), (std::vector<bool>(5, true)));
    for (u32 s = 0; s < 5; ++s) EXPECT_EQ(at(s).pendingModelState, 0) << s;
    party.applyModelStateAll();
    // The second number is read from the member during the call, so the requested state must still
    // be in place when the model is asked.
    EXPECT_EQ(models.log, (Log{"state 0 0", "state 2 0", "state 3 0"}));
    // The absent slots keep their request.
    EXPECT_EQ(pending(), (std::vector<bool>{false, true, false, false, true}));
    // Nothing pending: nothing applied.
    models.log.clear();
    // Slots 0, 2 and 3 are pending again, then slot 2 loses its flag. Only 0 and 3 are both
    // present and pending, so only they are logged, now with state 1.
    party.requestModelStateAll(1);
    at(2).clearBattleFlag(btl::flag::kModelStatePending);
    party.applyModelStateAll();
    EXPECT_EQ(models.log, (Log{"state 0 1", "state 3 1"}));
}

TEST_F(PartyModelsTest, SettledWhenEveryPresentMemberHasNoModelOrAReadyOne)
{
    for (u32 s = 0; s < 5; ++s) at(s).displayState = 0;
    EXPECT_TRUE(party.allSettled());
    // An absent slot's state does not count.
    at(1).displayState = 2;
    at(4).displayState = 3;
    EXPECT_TRUE(party.allSettled());
    // Slots 0 and 2 stay at state 0, so slot 3 alone decides each row: one present member in state
    // 1, 2 or 3 unsettles the whole party. Absent slots 1 and 4 still hold 2 and 3 throughout.
    const struct {
        s32 state;
        bool settled;
    } rows[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}};
    for (const auto& r : rows) {
        at(3).displayState = r.state;
        EXPECT_EQ(party.allSettled(), r.settled) << r.state;
    }
}

TEST_F(PartyModelsTest, RemovingTheStoneDisplayClearsOnlyThatMembersMark)
{
    // Two members are marked so that clearing one can be told from clearing all.
    at(0).stoneShown = 1;
    at(2).stoneShown = 1;
    party.removeStoneDisplay(at(2));
    EXPECT_EQ(at(2).stoneShown, 0);
    EXPECT_EQ(at(0).stoneShown, 1);
}

}  // namespace
