// The HUD's view of the running battle: party and monster slots with presence, the alive
// test and battle flag 21, found by id through the character manager.
#include <gtest/gtest.h>

#include <deque>

#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tests/user/rules/battle/character/fake_sides.h"
#include "user/battle/hud/core/hud_battle_roster.h"
#include "user/rules/battle/character/battle_character_manager.h"

namespace {

using btl::BaseBattleCharacter;
using btl::HudRoster;
using chartest::SideFighter;

// A test builds two party fighters and one monster, hands them to a character manager through fake
// sides, and reads them back through the roster by slot and by id. The fighter type adds a switch
// that makes canAct() false, so a fighter can be present and yet not alive. Slots and ids differ
// on purpose: party slot 2 holds id 1 and monster slot 4 holds id 6.
class DownFighter : public SideFighter {
public:
    using SideFighter::SideFighter;
    bool canAct() const override { return !down; }
    bool down = false;
};

TEST(HudBattleRosterTest, SlotsAndIdsOfTheRunningBattle)
{
    // The roster is built before the manager exists, so it must look up the battle on each call.
    hudtest::FakeGame game;
    btl::HudBattleRoster roster(game);
    EXPECT_FALSE(roster.partySlot(0).exists) << "no battle";

    // A deque keeps earlier references valid while emplace_back adds fighters; a vector could move
    // them and leave lead dangling.
    std::deque<DownFighter> fighters;
    chartest::FakePlayerParty party;
    chartest::FakeMonsterParty monsters;
    btl::BattleCharacterManager manager{party, monsters};
    DownFighter& lead = fighters.emplace_back(0, BaseBattleCharacter::kSideParty, 0);
    DownFighter& hidden = fighters.emplace_back(1, BaseBattleCharacter::kSideParty, 1);
    DownFighter& slime = fighters.emplace_back(6, BaseBattleCharacter::kSideMonster, -1);
    party.members[0] = &lead;
    party.members[2] = &hidden;
    monsters.monsters[4] = &slime;
    hidden.setBattleFlag(21);
    slime.down = true;

    const HudRoster::Fighter a = roster.partySlot(0);
    EXPECT_TRUE(a.exists && a.present && a.alive);
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(a.kind, HudRoster::kPlayer);
    EXPECT_FALSE(a.untargetable);
    EXPECT_FALSE(roster.partySlot(1).exists);
    EXPECT_TRUE(roster.partySlot(2).untargetable);
    const HudRoster::Fighter m = roster.monsterSlot(4);
    EXPECT_EQ(m.id, 6);
    EXPECT_EQ(m.kind, HudRoster::kMonster);
    EXPECT_TRUE(m.present);
    EXPECT_FALSE(m.alive);
    EXPECT_EQ(roster.byId(6).id, 6);
    EXPECT_FALSE(roster.byId(3).exists);
    // Deactivating changes the fighter in place, so the slot lookup still reaches it and reports
    // it as neither present nor alive.
    lead.deactivate();
    EXPECT_FALSE(roster.byId(0).exists) << "the manager finds present fighters only";
    EXPECT_FALSE(roster.partySlot(0).present);
    EXPECT_FALSE(roster.partySlot(0).alive);
}

}  // namespace
