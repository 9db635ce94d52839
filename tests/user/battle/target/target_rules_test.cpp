/*
 * Pins down which fighters an action may target and which it gets by default. The tests build up
 * in layers: the basic validity test, the stricter test that also weighs death, stone and
 * condition effects, then the default targets per type, which draw on both. Lowest-HP searches,
 * random picks, counts and the mode of each type follow. The fixture is built anew for each test,
 * but rows of a table share its fighters, so the loops reset whatever a row changes. Expected
 * values are fighter ids, not slots: monster slots 0 to 2 hold ids 5 to 7.
 */
#include <string>

#include "tests/user/battle/target/target_fixture.h"

namespace targettest {
namespace {

using btl::BattleTargetRules;
using btl::cond::kDeath;
using btl::cond::kStone;
using btl::cond::kStop;

// Roles are named from a party user's view. For a monster user, which is monsters[0], kAlly is
// still party[1] and so an opponent, while kOtherMonster is a fellow monster.
enum Who { kSelf, kAlly, kMonster, kOtherMonster };

struct ValidRow {
    const char* name;
    u16 flags;
    bool monsterUser;
    Who who;
    s32 condition;  // -1 none
    s32 battleFlag;  // -1 none
    bool anySide;
    bool expected;
};

TEST_F(TargetTest, IsValidTargetTruthTable)
{
    // Flag 0x10 admits the user itself; 0x20, 0x40 or 0x100 another fighter of the user's side;
    // 0x02, 0x04 or 0x100 one of the other side. The any-side argument lifts the side check alone:
    // a dead monster stays refused to a party user, and so does a fighter with battle flag 54.
    // Flag 0x200 admits a stopped target. Death and stone count here just for a party user aiming
    // at a monster, so a monster user may still get a dead party member as valid.
    const ValidRow rows[] = {
        {"self with 0x10", 0x0010, false, kSelf, -1, -1, false, true},
        {"self without 0x10", 0x0060, false, kSelf, -1, -1, false, false},
        {"ally with 0x20", 0x0020, false, kAlly, -1, -1, false, true},
        {"ally with 0x40", 0x0040, false, kAlly, -1, -1, false, true},
        {"ally with 0x100", 0x0100, false, kAlly, -1, -1, false, true},
        {"ally with other-side flags", 0x0006, false, kAlly, -1, -1, false, false},
        {"ally with other-side flags, any side", 0x0006, false, kAlly, -1, -1, true, true},
        {"monster with 0x02", 0x0002, false, kMonster, -1, -1, false, true},
        {"monster with 0x04", 0x0004, false, kMonster, -1, -1, false, true},
        {"monster with 0x100", 0x0100, false, kMonster, -1, -1, false, true},
        {"monster with own-side flags", 0x0060, false, kMonster, -1, -1, false, false},
        {"dead monster, party user", 0x0002, false, kMonster, kDeath, -1, false, false},
        {"stoned monster, party user", 0x0002, false, kMonster, kStone, -1, false, false},
        {"dead monster, party user, any side", 0x0002, false, kMonster, kDeath, -1, true, false},
        {"dead ally, party user", 0x0020, false, kAlly, kDeath, -1, false, true},
        {"dead party member, monster user", 0x0002, true, kAlly, kDeath, -1, false, true},
        {"stoned party member, monster user", 0x0004, true, kAlly, kStone, -1, false, true},
        {"fellow monster, monster user, 0x20", 0x0020, true, kOtherMonster, -1, -1, false, true},
        {"fellow monster, monster user, 0x02", 0x0002, true, kOtherMonster, -1, -1, false, false},
        {"dead fellow monster, monster user", 0x0020, true, kOtherMonster, kDeath, -1, false, true},
        {"stopped ally", 0x0020, false, kAlly, kStop, -1, false, false},
        {"stopped ally with 0x200", 0x0220, false, kAlly, kStop, -1, false, true},
        {"stopped self with 0x210", 0x0210, false, kSelf, kStop, -1, false, true},
        {"ally with battle flag 21", 0x0020, false, kAlly, -1, btl::flag::kJumping, false, false},
        {"ally with battle flag 54", 0x0120, false, kAlly, -1, btl::flag::kTimeFrozen, true, false},
    };
    for (const ValidRow& r : rows) {
        SCOPED_TRACE(r.name);
        Fighter& user = r.monsterUser ? monsters[0] : party[0];
        Fighter* target = r.who == kSelf           ? &user
                          : r.who == kAlly         ? &party[1]
                          : r.who == kMonster      ? &monsters[1]
                                                   : &monsters[2];
        if (r.monsterUser && r.who == kMonster) target = &party[1];
        // Cleared before and after the row, since the same fighter may be the target, or the user,
        // of the next one.
        target->conditions = {};
        if (r.condition >= 0) target->conditions.set(r.condition);
        target->clearAllBattleFlags();
        if (r.battleFlag >= 0) target->setBattleFlag(r.battleFlag);
        EXPECT_EQ(BattleTargetRules::isValidTarget(user, *target, Flags(r.flags), r.anySide), r.expected);
        target->conditions = {};
        target->clearAllBattleFlags();
    }
    // 0x0170 holds 0x10, 0x20, 0x40 and 0x100, and any side is allowed, so the missing active mark
    // is all that can refuse this target.
    party[1].active = 0;
    EXPECT_FALSE(BattleTargetRules::isValidTarget(party[0], party[1], Flags(0x0170), true)) << "an absent fighter";
}

struct AllowedRow {
    const char* name;
    s32 effect;  // 0 none, 1 spell of kind 1, 2 spell of kind 0, 3 consumable of kind 1, 4 both (spell kind 0)
    std::initializer_list<s32> set;
    u32 command;
    s32 condition;
    bool expected;
};

TEST_F(TargetTest, IsTargetAllowedTruthTable)
{
    // Without a condition effect, death and stone both bar a target, and command 63 lifts the bar
    // for death but not for stone. With a record of kind 1 its condition set decides instead: the
    // dead or stoned are accepted if the set holds their condition, and command 63 no longer
    // helps. A spell is looked at before a consumable, so in the last row the spell of kind 0
    // hides the reviving item.
    const AllowedRow rows[] = {
        {"plain action, healthy", 0, {}, 1, -1, true},
        {"plain action, dead", 0, {}, 1, kDeath, false},
        {"command 63, dead", 0, {}, 63, kDeath, true},
        {"plain action, stoned", 0, {}, 1, kStone, false},
        {"command 63, stoned", 0, {}, 63, kStone, false},
        {"reviving spell, dead", 1, {kDeath}, 6, kDeath, true},
        {"reviving spell, stoned", 1, {kDeath}, 6, kStone, false},
        {"stone cure, stoned", 1, {kStone}, 6, kStone, true},
        {"stone cure, dead", 1, {kStone}, 6, kDeath, false},
        {"stone cure, dead, command 63: the set decides", 1, {kStone}, 63, kDeath, false},
        {"poison cure, dead", 1, {8}, 6, kDeath, false},
        {"poison cure, poisoned", 1, {8}, 6, 8, true},
        {"both cures, stoned", 1, {kStone, kDeath}, 6, kStone, true},
        {"spell of kind 0 with death in its set, dead", 2, {kDeath}, 6, kDeath, false},
        {"reviving consumable, dead", 3, {kDeath}, 4, kDeath, true},
        {"consumable of kind 1 beside a spell of kind 0", 4, {kDeath}, 4, kDeath, false},
    };
    for (const AllowedRow& r : rows) {
        SCOPED_TRACE(r.name);
        btl::TargetRecords rec = Flags(0x0020, r.command);
        // Effects 2 and 4 get kind 0 here. Both records are built for every row, but they count
        // only if the next lines point rec at them; rec keeps pointers, so they must live until
        // the call is done.
        MagicRecord spell = Spell(r.effect == 1 ? 1 : 0, r.set);
        ConsumableRecord item = Consumable(1, r.set);
        if (r.effect == 1 || r.effect == 2 || r.effect == 4) rec.magic = &spell;
        if (r.effect == 3 || r.effect == 4) rec.consumable = &item;
        party[1].conditions = {};
        if (r.condition >= 0) party[1].conditions.set(r.condition);
        EXPECT_EQ(BattleTargetRules::isTargetAllowed(party[0], party[1], rec, false), r.expected);
    }
    // Member 1 is still dead from the last row, which command 63 would permit; 0x0002 has no
    // own-side flag, and that refuses it first.
    EXPECT_FALSE(BattleTargetRules::isTargetAllowed(party[0], party[1], Flags(0x0002, 63), false))
        << "the basic test comes first";
}

// The ids are in the order of the target slots, party before monsters when both sides are hit. The
// side is compared for successful rows alone.
struct TypeRow {
    s32 type;
    bool monsterUser;
    u16 flags;
    bool ok;
    std::vector<s32> ids;
    s32 side;
};

TEST_F(TargetTest, FillTargetsByTypePerTypeAndSide)
{
    // HP ratios: party 1 0.5, party 2 0.15 (the lowest), party 3 without a maximum;
    // monsters 5 0.8, 6 0.9, 7 0.2. MP ratios: party 1 0.5 (the lowest), party 3 none.
    party[1].hp = {50, 100};
    party[2].hp = {30, 200};
    party[3].hp = {0, 0};
    party[0].mpValue = {10, 10};
    party[1].mpValue = {5, 10};
    party[2].mpValue = {9, 10};
    party[3].mpValue = {0, 0};
    monsters[0].hp = {80, 100};
    monsters[1].hp = {90, 100};
    monsters[2].hp = {20, 100};
    // Types 0, 1, 5 and 9 aim at the user's opponents, 2, 3, 4, 6, 10 and 11 at its own side, and
    // 8 at both, which is reported as side 0. For a monster user the sides swap: type 5 lists the
    // party and type 6 the monsters. Each listed fighter still has to pass the flags, so monster 5
    // drops out of its own type 6 and 8 lists for want of 0x10.
    const TypeRow rows[] = {
        {0, false, 0x0002, true, {6}, 1},         // the first monster whose placement is not 1
        {1, false, 0x0002, true, {6}, 1},
        {9, false, 0x0002, true, {5}, 1},         // the first whose placement is not 0
        {2, false, 0x0010, true, {0}, 0},         // the user itself
        {2, false, 0x0002, false, {}, -1},        // no own-side flag: none
        {3, false, 0x0020, true, {1}, 0},         // the first valid member (not the user)
        {4, false, 0x0030, true, {0}, 0},
        {10, false, 0x0030, true, {2}, 0},        // lowest HP, the member without a maximum passed over
        {11, false, 0x0030, true, {1}, 0},        // lowest MP
        {5, false, 0x0004, true, {5, 6, 7}, 1},
        {6, false, 0x0050, true, {0, 1, 2, 3}, 0},
        {6, false, 0x0040, true, {1, 2, 3}, 0},   // the user needs 0x10
        {8, false, 0x0110, true, {0, 1, 2, 3, 5, 6, 7}, 0},
        {12, false, 0x0002, true, {}, -1},        // above 11: no target, success
        {0, true, 0x0002, true, {0}, 0},          // a monster's opponent is the party
        {9, true, 0x0002, true, {0}, 0},
        {2, true, 0x0020, true, {6}, 1},          // own side: monster default, not the user
        {3, true, 0x0030, true, {6}, 1},
        {10, true, 0x0020, true, {7}, 1},         // lowest HP monster
        {5, true, 0x0004, true, {0, 1, 2, 3}, 0},
        {6, true, 0x0040, true, {6, 7}, 1},
        {8, true, 0x0100, true, {0, 1, 2, 3, 6, 7}, 0},
    };
    for (const TypeRow& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + (r.monsterUser ? " monster user" : " party user"));
        Fighter& user = r.monsterUser ? monsters[0] : party[0];
        btl::BattleAction action;
        // A leftover target that must be gone after the call. Every row would otherwise list a 9,
        // including the one that fails and the one that succeeds with no target.
        action.targets[4] = 9;
        const btl::TargetRecords rec = Flags(r.flags);
        EXPECT_EQ(BattleTargetRules::fillTargetsByType(roster, user, action, rec, r.type), r.ok);
        EXPECT_EQ(targetsOf(action), r.ids);
        if (r.ok) {
            EXPECT_EQ(action.targetSide, r.side);
        }
    }
}

TEST_F(TargetTest, FillTargetsByTypeEdges)
{
    btl::BattleAction action;
    for (auto& m : monsters) m.conditions.set(kDeath);
    EXPECT_FALSE(BattleTargetRules::fillTargetsByType(roster, party[0], action, Flags(0x0002), 0)) << "no monster alive";
    for (auto& m : monsters) m.conditions = {};

    // A condition effect takes the first member meeting its set, a dead one for revival.
    MagicRecord revive = Spell(1, {kDeath});
    btl::TargetRecords rec = Flags(0x0030, 6);
    rec.magic = &revive;
    party[2].conditions.set(kDeath);
    // Member 0 is valid under 0x0030 and comes first, but is not dead, so the revival passes on to
    // member 2.
    ASSERT_TRUE(BattleTargetRules::fillTargetsByType(roster, party[0], action, rec, 3));
    EXPECT_EQ(targetsOf(action), std::vector<s32>{2});
    // The effect goes before the user of a self type, and after the lowest-HP search.
    ASSERT_TRUE(BattleTargetRules::fillTargetsByType(roster, party[0], action, rec, 2));
    EXPECT_EQ(targetsOf(action), std::vector<s32>{2});
    // Member 1 now has ratio 0.1 against 1.0 for the others. Type 10 settles on it before the
    // revival set is looked at, although member 2 is still dead.
    party[1].hp = {10, 100};
    ASSERT_TRUE(BattleTargetRules::fillTargetsByType(roster, party[0], action, rec, 10));
    EXPECT_EQ(targetsOf(action), std::vector<s32>{1});
    party[1].hp = {100, 100};
    // Nobody meets it: the ordinary default.
    party[2].conditions = {};
    // With member 2 alive again no one matches the set, and type 3 returns to the first valid
    // member, here the user.
    ASSERT_TRUE(BattleTargetRules::fillTargetsByType(roster, party[0], action, rec, 3));
    EXPECT_EQ(targetsOf(action), std::vector<s32>{0});

    // Lowest HP with every maximum 0 falls back to the user.
    for (auto& p : party) p.hp = {0, 0};
    // The flags lack 0x10, so member 1 is no valid target of its own action, yet the fallback
    // names it. An ordinary default would have given member 0.
    ASSERT_TRUE(BattleTargetRules::fillTargetsByType(roster, party[1], action, Flags(0x0020), 10));
    EXPECT_EQ(targetsOf(action), std::vector<s32>{1});
}

// When no valid monster stands where the type looks first (type 9: placement not 0; the
// others: placement not 1), the first valid monster is taken.
TEST_F(TargetTest, AMonsterDefaultFallsBackToTheFirstValidMonsterWhenNoPlacementFits)
{
    const struct {
        s32 type;
        s32 placement;  // every monster's
        bool firstStopped;
        s32 id;
    } cases[] = {
        {0, 1, false, 5},
        {9, 0, false, 5},
        {9, 0, true, 6},  // a stopped monster is no valid target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.firstStopped ? ", first stopped" : ""));
        for (Fighter& m : monsters) m.placement = c.placement;
        // The monsters outlive the row, so a stop set by one case must not reach the next.
        monsters[0].conditions = {};
        if (c.firstStopped) monsters[0].conditions.set(kStop);
        btl::BattleAction action;
        ASSERT_TRUE(BattleTargetRules::fillTargetsByType(roster, party[0], action, Flags(0x0002), c.type));
        EXPECT_EQ(targetsOf(action), std::vector<s32>{c.id});
        EXPECT_EQ(action.targetSide, 1);
    }
}

// For a party user types 11 and 12 succeed, so the user's side decides whether a type is invalid.
// Flags 0x0022 admit fighters of both sides, which leaves the type as the cause. EXPECT_DEATH runs
// the call in a child process, so the loop goes on after each abort.
TEST_F(TargetTest, MonsterUserInvalidTypesAreFatal)
{
    btl::BattleAction action;
    for (s32 type : {7, 11, 12, -1}) {
        SCOPED_TRACE(type);
        EXPECT_DEATH(BattleTargetRules::fillTargetsByType(roster, monsters[0], action, Flags(0x0022), type),
                     "invalid default target type.");
    }
}

TEST_F(TargetTest, LowestHpSearchesKeepTheFirstOnTiesAndSeeAllSixSlots)
{
    Fighter extra[3] = {{8, 1}, {9, 1}, {10, 1}};
    // Fills slots 3 to 5, so that a search stopping after the fixture's three monsters would miss
    // the lowest one in the last slot.
    for (s32 i = 0; i < 3; ++i) roster.monsters[3 + i] = &extra[i];
    for (auto& m : monsters) m.hp = {50, 100};
    extra[0].hp = {50, 100};
    extra[1].hp = {0, 0};  // no maximum: passed over
    extra[2].hp = {10, 100};
    EXPECT_EQ(BattleTargetRules::findLowestHpMonster(roster, monsters[0], Flags(0x0020)), &extra[2]);
    extra[2].hp = {50, 100};
    // All ratios are now 0.5, apart from the monster without a maximum, so slot order decides.
    // With 0x10 the user in slot 0 is first; without it the tie goes to slot 1.
    EXPECT_EQ(BattleTargetRules::findLowestHpMonster(roster, monsters[0], Flags(0x0030)), &monsters[0]);
    EXPECT_EQ(BattleTargetRules::findLowestHpMonster(roster, monsters[0], Flags(0x0020)), &monsters[1]);
    monsters[1].conditions.set(kDeath);
    EXPECT_EQ(BattleTargetRules::findLowestHpMonster(roster, monsters[0], Flags(0x0020)), &monsters[2])
        << "the dead are passed over";
}

TEST_F(TargetTest, RandomPicksLeaveTheIdWhenNobodyQualifies)
{
    // No fighter has id 42, so a failed pick that still wrote the id would show.
    s32 id = 42;
    for (auto& m : monsters) m.conditions.set(kStone);
    EXPECT_FALSE(BattleTargetRules::pickRandomMonster(roster, party[0], Flags(0x0002), &id, false));
    EXPECT_EQ(id, 42);
    // One monster is left to pick, which makes the result certain despite the random draw. The
    // repeats give a wrong candidate more chances to turn up.
    monsters[1].conditions = {};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(BattleTargetRules::pickRandomMonster(roster, party[0], Flags(0x0002), &id, false));
        EXPECT_EQ(id, 6);
    }
    // Party picks use isTargetAllowed: the dead are never picked by a plain action.
    party[1].conditions.set(kDeath);
    party[2].conditions.set(kDeath);
    party[3].conditions.set(kDeath);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(BattleTargetRules::pickRandomPartyMember(roster, monsters[0], Flags(0x0002), &id, false));
        EXPECT_EQ(id, 0);
    }
}

TEST_F(TargetTest, CountsAndModes)
{
    // The dead member is counted: 0x0020 gives members 1, 2 and 3, and 0x10 adds the user for 4.
    // The count therefore follows the basic validity test, not the stricter one, which would leave
    // the dead member out.
    party[3].conditions.set(kDeath);
    EXPECT_EQ(BattleTargetRules::countValidPartyTargets(roster, party[0], Flags(0x0020)), 3);
    EXPECT_EQ(BattleTargetRules::countValidPartyTargets(roster, party[0], Flags(0x0030)), 4);
    // Indexed by type. Types for one opponent (0, 1, 9) give mode 2 and those for one fighter of
    // the user's side (2, 3, 4, 10, 11) mode 0; the group types 5, 6 and 8 give 3, 1 and 5. A new
    // type needs its entry here and a higher loop bound.
    const s32 modes[] = {2, 2, 0, 0, 0, 3, 1, 4, 5, 2, 0, 0};
    for (s32 t = 0; t <= 11; ++t) EXPECT_EQ(btl::target::modeOfType(t), modes[t]) << "type " << t;
}

}  // namespace
}  // namespace targettest
