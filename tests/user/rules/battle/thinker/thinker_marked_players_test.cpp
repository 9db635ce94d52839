// Type 1 targets over a party: the thinker's battle with five test fighters in the party slots,
// some of them holding the set ability that marks them as the monsters' favourite prey.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/thinker/thinker_fixture.h"

namespace {

using btl::BattleAction;
using btl::MonsterActionThinker;
using fightertest::TestFighter;
using monstertest::Monster;

class Party : public btl::PlayerPartySide {
public:
    btl::BaseBattleCharacter* member(u32 slot) const override { return slot < 5 ? members[slot] : nullptr; }
    void resetMembers() override {}
    void fill(btl::BattleCharacterManager&) override {}
    void buildAllModelsNow() override {}
    void placeAll() override {}
    void update() override {}
    void releaseModels() override {}
    void reinitializeMembers() override {}
    bool canTakeExperience(const btl::BaseBattleCharacter&) const override { return true; }
    void removeStoneDisplay(btl::BaseBattleCharacter&) override {}
    btl::BaseBattleCharacter* members[5] = {};
};

// Party slots 0-4 hold fighters with ids 0-4; slots 1, 2 and 4 are marked, slot 3 is marked
// too but cannot be targeted; the monster of slot 0 (monster 10) resolves.
class MarkedPlayerTest : public thinkertest::ThinkerTest {
protected:
    void SetUp() override
    {
        ThinkerTest::SetUp();
        thinker.reset();
        manager.reset();
        for (s32 i = 0; i < 5; ++i) {
            fighters.push_back(std::make_unique<TestFighter>(i, 0));
            party.members[i] = fighters.back().get();
        }
        for (const s32 i : {1, 2, 3, 4}) fighters[static_cast<std::size_t>(i)]->setAbilities.insert(80);
        targets.refused = {3};
        manager = std::make_unique<btl::BattleCharacterManager>(party, monsters);
        thinker = std::make_unique<MonsterActionThinker>(*manager, targets, running);
        battle({Monster(10)}, {10});
    }
    void TearDown() override
    {
        thinker.reset();
        monsters.clear();
        manager.reset();
        ThinkerTest::TearDown();
    }
    // The single target of type 1 after seeding so that the first ds::rand16(n) draws `draw`,
    // or -9 when none resolves.
    s16 resolveOne(u32 n, u32 draw)
    {
        RandomSeed(fightertest::SeedFor([n] { return ds::rand16(static_cast<u16>(n)); }, draw));
        BattleAction a;
        a.command = 1;
        if (!thinker->resolveTarget(at(0), 1, a)) return -9;
        return a.targets[0];
    }

    Party party;
    std::vector<std::unique_ptr<TestFighter>> fighters;
};

// The pick is uniform over the marked, targetable players in slot order, drawn with the first
// generator and the candidate count.
TEST_F(MarkedPlayerTest, DrawPicksAmongMarkedTargetablePlayersInSlotOrder)
{
    targets.partyPick = 0;  // the unmarked player, should the marked ones be passed over
    const struct {
        u32 draw;
        s16 id;
    } rows[] = {{0, 1}, {1, 2}, {2, 4}};
    for (const auto& r : rows) EXPECT_EQ(resolveOne(3, r.draw), r.id) << "draw " << r.draw;
}

// A player out of the battle is no candidate; with no marked candidate left the random valid
// player is taken, and with none of those either the resolution fails.
TEST_F(MarkedPlayerTest, UnmarkedFallbackThenFailure)
{
    targets.partyPick = 0;
    fighters[2]->active = 0;
    EXPECT_EQ(resolveOne(2, 1), 4);
    fighters[1]->setAbilities.clear();
    fighters[4]->setAbilities.clear();
    EXPECT_EQ(resolveOne(1, 0), 0);
    targets.partyPick = -1;
    EXPECT_EQ(resolveOne(1, 0), -9);
}

// A valid marked target goes before the marked players; one that cannot be targeted does not.
TEST_F(MarkedPlayerTest, MarkedTargetGoesFirst)
{
    at(0).markedTargetId = 0;
    EXPECT_EQ(resolveOne(3, 2), 0);
    at(0).markedTargetId = 3;
    EXPECT_EQ(resolveOne(3, 2), 4);
}

}  // namespace
