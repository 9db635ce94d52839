/*
 * Drives battle command handlers through a shared fixture and checks what they leave behind: MP,
 * the actor's current action, battle flags, result amounts, item bag counts and the no-effect bit
 * in `player.word`. A test usually builds a `BattleAction`, registers it with `setExecutingAction`
 * and then runs `execute` or calls a handler directly. A true return with the no-effect bit set
 * means the action is played but does nothing, while false means it could not be carried out.
 * Random outcomes are pinned by searching for a seed whose first draw is the wanted roll and
 * seeding again just before the handler runs.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/formula/physical_formula.h"

namespace behaviortest {
namespace {

// The tests rely on both members starting with 50 MP and on a pair spell share of 20 MP each.
class PairMagicTest : public BehaviorTest {
protected:
    // Member 0 casts with member 1 at the monsters.
    bool cast()
    {
        // The link between the two casters has to exist in both directions: the caster's action
        // names member 1, and member 1's own chosen action names the caster. No target is set,
        // only the side, so the handler has to find the monster itself.
        Fighter& a = member(0);
        BattleAction pair;
        pair.command = btl::command::kPairMagic;
        pair.targetSide = 1;
        pair.partner = &member(1);
        member(1).actions[0].partner = &a;
        EXPECT_EQ(behaviors->setExecutingAction(pair, &a), btl::kind::kPairMagic);
        return behaviors->execute(btl::kind::kPairMagic, &a);
    }
};

// A failed sync still returns true, because the turn is played out without effect. No gauge
// refresh is requested, since no MP changed.
TEST_F(PairMagicTest, FailedSyncCastsNothingAndCostsNothing)
{
    member(1).hp.current = 700;  // neither half of the sync holds: level 0, spell 0
    member(1).mpValue.current = 10;
    ASSERT_TRUE(cast());
    EXPECT_TRUE(member(0).isBattleFlag(btl::flag::kSyncFailed));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    EXPECT_EQ(member(0).mpValue.current, 50);
    EXPECT_EQ(member(1).mpValue.current, 10);
    EXPECT_TRUE(flow.refreshed.empty());
}

TEST_F(PairMagicTest, BothPayTheirSharesAndAbility81Halves)
{
    // Only member 1 has the halving ability, so the discount must stay with its owner: member 0
    // goes from 50 to 30 and member 1 from 50 to 40, paying 10 instead of 20.
    member(1).setAbilities = {btl::rule::kAbilityHalfMp};
    ASSERT_TRUE(cast());
    // The handler stores the spell it found in `ability` and leaves `command` as pair magic, so
    // later code can still tell how the spell was cast.
    EXPECT_EQ(member(0).currentAction.ability, static_cast<u32>(kPairSpell));
    EXPECT_EQ(member(0).currentAction.command, btl::command::kPairMagic);
    EXPECT_EQ(member(0).currentAction.targets[0], 5);
    EXPECT_EQ(member(0).mpValue.current, 30);
    EXPECT_EQ(member(1).mpValue.current, 40);
    // One refresh per paying member, the caster first.
    EXPECT_EQ(flow.refreshed, (std::vector<s32>{0, 1}));
    EXPECT_FALSE(player.word & BehaviorPlayer::kNoEffect);
}

TEST_F(PairMagicTest, OneMemberShortOfMpMeansNeitherPays)
{
    member(1).mpValue.current = 19;  // share 20 (level 1: only the HP half holds)
    ASSERT_TRUE(cast());
    EXPECT_TRUE(member(0).isBattleFlag(btl::flag::kNotEnoughMp));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    EXPECT_TRUE(member(0).currentAction.hasNoTarget());
    // Both balances are checked before either is charged. The caster could afford its 20, yet
    // keeps all 50 because the partner is one point short.
    EXPECT_EQ(member(0).mpValue.current, 50);
    EXPECT_EQ(member(1).mpValue.current, 19);

    // The caster still has 50 here, as the refused cast took nothing from it. A balance equal to
    // the share is enough: 20 - 20 leaves 0.
    member(1).mpValue.current = 20;  // exactly the share
    ASSERT_TRUE(cast());
    EXPECT_EQ(member(0).mpValue.current, 30);
    EXPECT_EQ(member(1).mpValue.current, 0);

    member(0).mpValue.current = 20;  // the caster at exactly its share
    member(1).mpValue.current = 20;
    ASSERT_TRUE(cast());
    // The first cast of this test raised this flag and the test never clears it, so the check also
    // shows that a later cast does not inherit it.
    EXPECT_FALSE(member(0).isBattleFlag(btl::flag::kNotEnoughMp));
    EXPECT_EQ(member(0).mpValue.current, 0);
    EXPECT_EQ(member(1).mpValue.current, 0);
}

TEST_F(PairMagicTest, GuestPaysNothingAndAPartnerWithoutPartnerFails)
{
    // A guest with 0 MP does not count as short of MP. The spell goes ahead and the caster pays
    // its usual 20, not the guest's share as well.
    member(1).setBattleFlag(btl::flag::kGuest);
    member(1).mpValue.current = 0;
    member(1).mpValue.maximum = 0;  // no MP half: level 1
    ASSERT_TRUE(cast());
    EXPECT_EQ(member(0).mpValue.current, 30);
    EXPECT_EQ(member(1).mpValue.current, 0);

    // Built by hand because `cast()` would restore the back link that this case removes. The
    // broken link gives false, unlike a failed sync or missing MP, which return true.
    Fighter& a = member(0);
    BattleAction pair;
    pair.command = btl::command::kPairMagic;
    pair.partner = &member(1);
    member(1).actions[0].partner = nullptr;
    behaviors->setExecutingAction(pair, &a);
    EXPECT_FALSE(behaviors->execute(btl::kind::kPairMagic, &a));
}

TEST_F(PairMagicTest, ActorMustBeAPartyMember)
{
    // The handler is called directly with an invalid actor. Each death statement runs in a child
    // process, so the abort leaves this test's state alone. The brackets and dots are escaped
    // because the message is matched as a regular expression.
    EXPECT_DEATH(behaviors->pairMagic(btl::kind::kPairMagic, nullptr), "argument \\[ actor \\] is NULL\\.");
    EXPECT_DEATH(behaviors->pairMagic(btl::kind::kPairMagic, &member(5)), "actor team is invalid team\\.");
}

// Reactions are prepared, not executed: the setup calls read the monster's executing action and
// write into each member's `reserveActions`, at the index passed to them. The tests fill in the
// hit results by hand, because the monster's fight itself is never run.
class ReactionTest : public BehaviorTest {
protected:
    // Monster 5 has just fought members 0 and 1.
    void monsterHit()
    {
        BattleAction fight;
        fight.command = 1;
        fight.targetSide = 0;
        fight.setTarget(0, 0);
        fight.setTarget(1, 1);
        behaviors->setExecutingAction(fight, &member(5));
    }
};

// Both members have the ability and the same amount of 120, so the recovery mark on member 1 is
// the one thing that keeps it from reacting.
TEST_F(ReactionTest, AutoItemIsReservedForAHitMemberWithAbility166)
{
    bag.add(btl::rule::kAutoItem, 3);
    member(0).setAbilities = {btl::rule::kAbilityAutoItem};
    member(0).results[0].amount = 120;
    member(1).setAbilities = {btl::rule::kAbilityAutoItem};
    member(1).results[0].amount = 120;
    member(1).results[0].isRecovery = 1;  // healed, not hit
    monsterHit();
    behaviors->setupAutoItem(0);
    const BattleAction& r = member(0).reserveActions[0];
    EXPECT_EQ(r.command, btl::command::kAutoItem);
    EXPECT_EQ(r.item, static_cast<u32>(btl::rule::kAutoItem));
    // The item is aimed at the member who was hit.
    EXPECT_EQ(r.targets[0], 0);
    EXPECT_EQ(member(1).reserveActions[0].command, 0u);
    const ItemBagEntry* entry = bag.find(btl::rule::kAutoItem);
    ASSERT_NE(entry, nullptr);
    // Reserving moves a unit out of `count` into `reserved`: 3 and 0 become 2 and 1. The unit is
    // not used up until the action runs.
    EXPECT_EQ(entry->count, 2);
    EXPECT_EQ(entry->reserved, 1);
}

// Only the first five target slots of the monster's action are looked at.
TEST_F(ReactionTest, AutoItemLooksAtTheFirstFiveTargetSlots)
{
    bag.add(btl::rule::kAutoItem, 3);
    member(1).setAbilities = {btl::rule::kAbilityAutoItem};
    member(1).results[0].amount = 120;
    for (const auto& [slot, reserved] : {std::pair{4u, true}, std::pair{5u, false}}) {
        // The first pass leaves a reaction here, which would otherwise be mistaken for the second
        // pass's result. Two units are still free by then, so an empty reaction in the second pass
        // cannot be blamed on the bag.
        member(1).reserveActions[0].init();
        BattleAction fight;
        fight.command = 1;
        fight.targetSide = 0;
        fight.setTarget(slot, 1);
        behaviors->setExecutingAction(fight, &member(5));
        behaviors->setupAutoItem(0);
        EXPECT_EQ(member(1).reserveActions[0].command, reserved ? btl::command::kAutoItem : 0u) << "slot " << slot;
    }
}

TEST_F(ReactionTest, NoAutoItemWithoutOneInTheBag)
{
    // Same ability and hit as in the successful case, with the bag left empty: the ability alone
    // must not reserve an action for an item that is not there.
    member(0).setAbilities = {btl::rule::kAbilityAutoItem};
    member(0).results[0].amount = 120;
    monsterHit();
    behaviors->setupAutoItem(0);
    EXPECT_EQ(member(0).reserveActions[0].command, 0u);
}

TEST_F(ReactionTest, CounterUsesTheAutomaticAbilityOrFallsBackToAFight)
{
    member(0).autoAbility = kCounterAbility;
    monsterHit();
    behaviors->setupCounter(1);
    EXPECT_EQ(member(0).reserveActions[1].command, static_cast<u32>(kCounterAbility));
    EXPECT_EQ(targets.defaults, (std::vector<s32>{0}));  // its flags lack 6: the default target

    // The slot is emptied so that the fallback is read from the second setup and not from the
    // first.
    member(0).reserveActions[1].init();
    targets.refusedAbilities = {kCounterAbility};  // the attacker is out of its reach
    behaviors->setupCounter(1);
    EXPECT_EQ(member(0).reserveActions[1].command, 1u);
    // The plain fight is aimed at the monster that attacked, taken from the executing action.
    EXPECT_EQ(member(0).reserveActions[1].targets[0], 5);
    EXPECT_EQ(member(1).reserveActions[1].command, 0u);  // no automatic ability
}

TEST_F(BehaviorTest, RandomSpellWalkEndsAtTheTableEnd)
{
    // Weights 30 and 30: rolls of 60 and more find no spell and play without effect.
    Fighter& a = member(0);
    // With 60 of 100 rolls casting and 40 finding nothing, 200 tries make it practically certain
    // that both outcomes occur, so no particular seed is needed.
    int cast = 0, nothing = 0;
    for (int i = 0; i < 200; ++i) {
        BattleAction random;
        random.command = btl::command::kRandomSpell;
        behaviors->setExecutingAction(random, &a);
        ASSERT_TRUE(behaviors->execute(btl::kind::kRandomSpell, &a));
        if (player.word & BehaviorPlayer::kNoEffect) {
            ++nothing;
            EXPECT_TRUE(a.currentAction.hasNoTarget());
        } else {
            ++cast;
            EXPECT_TRUE(a.isBattleFlag(btl::flag::kRandomSpellCast));
            EXPECT_EQ(a.currentAction.ability, static_cast<u32>(kFire));
        }
    }
    EXPECT_GT(cast, 0);
    EXPECT_GT(nothing, 0);
}

// A seed whose first draw of the 15-bit source, modulo `mod`, is `wanted`.
u32 SeedWithFirstDraw(u32 mod, u32 wanted)
{
    // The search leaves the generator one draw past the seed it tried last, so callers must seed
    // again with the returned value. Seed 0 is never tried, which leaves 0 free as the failure
    // result; `ADD_FAILURE` marks the test failed but lets it run on.
    for (u32 seed = 1; seed < 200000; ++seed) {
        RandomSeed(seed);
        if (RandomDraw15() % mod == wanted) return seed;
    }
    ADD_FAILURE() << "no seed draws " << wanted << " of " << mod;
    return 0;
}

// The walk moves past an entry once the roll reaches its weight: with weights 30 and 30 a
// first draw of 59 takes the second entry and one of 60 walks past the table.
TEST_F(BehaviorTest, RandomSpellRollAtTheWeightsSumFindsNoSpell)
{
    Fighter& a = member(0);
    for (const auto& [roll, cast] : {std::pair{59u, true}, std::pair{60u, false}}) {
        BattleAction random;
        random.command = btl::command::kRandomSpell;
        behaviors->setExecutingAction(random, &a);
        // The roll of 59 casts and sets this flag, so it is cleared before each pass to keep it
        // from showing up in the pass for 60.
        a.clearBattleFlag(btl::flag::kRandomSpellCast);
        // Seeding comes right before `execute`, so that the spell roll is the first number drawn.
        // Anything drawing in between would shift the roll.
        RandomSeed(SeedWithFirstDraw(100, roll));
        ASSERT_TRUE(behaviors->execute(btl::kind::kRandomSpell, &a));
        EXPECT_EQ(a.isBattleFlag(btl::flag::kRandomSpellCast), cast) << roll;
        EXPECT_EQ((player.word & BehaviorPlayer::kNoEffect) != 0, !cast) << roll;
    }
}

// A spell is paid when the MP reaches its cost exactly, and refused one point below.
TEST_F(BehaviorTest, SpellsArePaidWithMpExactlyAtTheirCost)
{
    Fighter& a = member(0);
    a.spellCost = 12;
    struct Case {
        s32 kind;
        u32 command;
        s32 mp;
        bool paid;
    };
    const Case cases[] = {
        {btl::kind::kMagic, 6, 12, true},
        {btl::kind::kMagic, 6, 11, false},
        {btl::kind::kRandomSpell, btl::command::kRandomSpell, 12, true},
        {btl::kind::kRandomSpell, btl::command::kRandomSpell, 11, false},
    };
    for (const Case& c : cases) {
        // MP is set afresh for each case, since a paid case ends at 0. With a cost of 12, a
        // balance of 12 ends at 0 and one of 11 stays at 11.
        a.mpValue.current = c.mp;
        // The flag is cleared so that a refused case cannot leak into the paid case after it.
        a.clearBattleFlag(btl::flag::kNotEnoughMp);
        BattleAction spell;
        spell.command = c.command;
        spell.ability = kFire;
        spell.targetSide = 1;
        spell.setTarget(0, 5);
        behaviors->setExecutingAction(spell, &a);
        RandomSeed(SeedWithFirstDraw(100, 0));  // the random spell's roll takes the first entry
        // Too little MP still counts as a played action, so `execute` returns true in all four
        // cases.
        ASSERT_TRUE(behaviors->execute(c.kind, &a)) << c.kind << " " << c.mp;
        EXPECT_EQ(a.mpValue.current, c.paid ? 0 : c.mp) << c.kind << " " << c.mp;
        EXPECT_EQ(a.isBattleFlag(btl::flag::kNotEnoughMp), !c.paid) << c.kind << " " << c.mp;
    }
}

// The song writes its healing into result slots, HP in slot 0 and MP in slot 1. The maxima are
// chosen so that each possible percentage gives a recognisable amount.
class PartySongTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        // One percent of these maxima is 9 HP and 1 MP, so the six possible draws give six
        // different whole amounts.
        setMaxima(member(0), 900, 100);
        setMaxima(member(1), 1200, 70);
        member(1).conditions.set(btl::cond::kDeath);  // cannot act: no share
        setMaxima(member(2), 9999, 999);
        setMaxima(member(6), 500000, 80);  // 10-15 % of it passes 16 bits
    }
    static void setMaxima(Fighter& f, s32 hp, s32 mp)
    {
        // Both places that hold the maximum HP get the same value, so the expected share does not
        // depend on which one is read. Current HP of 1 keeps the fighter alive but far from full.
        f.baseMaxHp = hp;
        f.hp = {1, hp};
        f.mpValue = {0, mp};
    }
    // The HP and MP shares of fighters with these maxima, replayed from `seed` after the
    // success roll.
    static std::vector<std::pair<s32, s32>> expectedShares(u32 seed, const std::vector<std::pair<s32, s32>>& maxima)
    {
        RandomSeed(seed);
        // Discards the draw that the song spends on its success roll. Without it every share would
        // be computed from the draw before its own.
        RandomDraw15();
        std::vector<std::pair<s32, s32>> shares;
        // The draws follow the handler's order: for each fighter first HP, then MP. Fighters who
        // get no share must be left out of `maxima`, because they use up no draws.
        for (auto [hp, mp] : maxima) {
            // The HP share alone is cut to 16 bits: 14 % of 500000 is 70000, which becomes 4464.
            // Division drops the fraction, so 5 % of 999 MP is 49.
            const s32 hpShare = static_cast<u16>((RandomDraw15() % 6 + 10) * hp / 100);
            const s32 mpShare = (RandomDraw15() % 6 + 5) * mp / 100;
            shares.emplace_back(hpShare, mpShare);
        }
        return shares;
    }
};

TEST_F(PartySongTest, ARollBelow90HealsEveryActingFighterOfTheSingersSide)
{
    const u32 seed = SeedWithFirstDraw(100, 89);
    // Member 1 is missing from the list on purpose. If the handler drew numbers for a fallen
    // member, the shares of member 2 would no longer match.
    const auto shares = expectedShares(seed, {{900, 100}, {9999, 999}});
    // Finding the seed and computing the shares both moved the generator, so it is put back before
    // the real song.
    RandomSeed(seed);
    ASSERT_TRUE(behaviors->partySong(member(0)));
    const s32 healed[] = {0, 2};
    for (u32 i = 0; i < 2; ++i) {
        const Fighter& f = member(healed[i]);
        SCOPED_TRACE(healed[i]);
        EXPECT_EQ(f.results[0].amount, shares[i].first);
        EXPECT_EQ(f.results[0].isRecovery, 1);
        EXPECT_EQ(f.results[0].isMp, 0);
        EXPECT_EQ(f.results[1].amount, shares[i].second);
        EXPECT_EQ(f.results[1].isRecovery, 1);
        EXPECT_EQ(f.results[1].isMp, 1);
    }
    // The fallen member and both monsters get nothing.
    for (s32 id : {1, 5, 6}) {
        EXPECT_EQ(member(id).results[0].amount, 0) << id;
        EXPECT_EQ(member(id).results[1].amount, 0) << id;
    }
    EXPECT_FALSE(member(0).isBattleFlag(btl::flag::kMissed));
    EXPECT_FALSE(player.word & BehaviorPlayer::kNoEffect);
}

TEST_F(PartySongTest, EveryShareStaysWithinItsPercentRange)
{
    // Over many songs each draw of 0-5 shows up: HP 10-15 %, MP 5-10 % of the maxima.
    std::set<s32> hpSeen, mpSeen;
    // Seeded once for the whole run, so the 300 songs go through one repeatable sequence of
    // different draws.
    RandomSeed(7);
    for (int i = 0; i < 300; ++i) {
        for (s32 id : {0, 2, 5}) member(id).results[0].amount = member(id).results[1].amount = 0;
        behaviors->partySong(member(0));
        if (member(0).isBattleFlag(btl::flag::kMissed)) {
            // Cleared by hand so that the next song is not taken for a failed one as well. Failed
            // songs are skipped because their zero amounts would end up in the sets.
            member(0).clearBattleFlag(btl::flag::kMissed);
            continue;
        }
        hpSeen.insert(member(0).results[0].amount);
        mpSeen.insert(member(0).results[1].amount);
        EXPECT_EQ(member(5).results[0].amount, 0);
    }
    // Comparing whole sets catches a missing percentage as well as an amount outside the range:
    // 900 HP gives 90 to 135 in steps of 9.
    EXPECT_EQ(hpSeen, (std::set<s32>{90, 99, 108, 117, 126, 135}));
    EXPECT_EQ(mpSeen, (std::set<s32>{5, 6, 7, 8, 9, 10}));
}

TEST_F(PartySongTest, ARollOf90FailsWithoutHealing)
{
    // 90 is the lowest roll that fails; the song with a roll of 89 succeeds. The failure is
    // reported through the missed flag, while the call still returns true.
    RandomSeed(SeedWithFirstDraw(100, 90));
    ASSERT_TRUE(behaviors->partySong(member(0)));
    EXPECT_TRUE(member(0).isBattleFlag(btl::flag::kMissed));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    for (s32 id : {0, 2}) {
        EXPECT_EQ(member(id).results[0].amount, 0) << id;
        EXPECT_EQ(member(id).results[1].amount, 0) << id;
    }
}

TEST_F(PartySongTest, AMonsterSingsForTheMonsters)
{
    // 10-15 % of 500000 HP is 50000-75000, kept to its low 16 bits.
    const u32 seed = SeedWithFirstDraw(100, 0);
    // 1400 and 50 must match the maxima the fixture gives monster 5, because this class's `SetUp`
    // changes only monster 6.
    const auto shares = expectedShares(seed, {{1400, 50}, {500000, 80}});
    RandomSeed(seed);
    ASSERT_TRUE(behaviors->partySong(member(5)));
    EXPECT_EQ(member(5).results[0].amount, shares[0].first);
    EXPECT_EQ(member(5).results[1].amount, shares[0].second);
    EXPECT_EQ(member(6).results[0].amount, shares[1].first);
    EXPECT_EQ(member(6).results[1].amount, shares[1].second);
    EXPECT_LE(member(6).results[0].amount, 0xFFFF);
    for (s32 id : {0, 2}) EXPECT_EQ(member(id).results[0].amount, 0) << id;

    // Every HP share of the big monster, 10 % to 15 %, as it comes out after truncation.
    std::set<s32> seen;
    RandomSeed(11);
    for (int i = 0; i < 300; ++i) {
        member(6).results[0].amount = 0;
        behaviors->partySong(member(5));
        if (member(5).isBattleFlag(btl::flag::kMissed)) {
            member(5).clearBattleFlag(btl::flag::kMissed);
            continue;
        }
        seen.insert(member(6).results[0].amount);
    }
    // 10 to 13 % fit in 16 bits. 14 and 15 % wrap to 4464 and 9464, so the highest percentages
    // heal the least.
    EXPECT_EQ(seen, (std::set<s32>{50000, 55000, 60000, 65000, 70000 - 65536, 75000 - 65536}));
}

// Each test starts with three knives, one of them reserved for member 0: the bag shows 2 free and
// 1 reserved. A throw spends the reserved one.
class ThrowTest : public BehaviorTest {
protected:
    static constexpr s16 kKnife = 400;  // attack 200: 7272-13089 before the limit

    void SetUp() override
    {
        BehaviorTest::SetUp();
        // The throw command's own record: its targets are checked.
        orvtool::AbilityDesc throwing;
        throwing.id = btl::command::kThrow;
        throwing.actionWait = 2;
        throwing.allowed = ~0ull;
        put("ability.bbd", orvtool::WriteAbilityTable({throwing}));
        // The tables are loaded after the files are put in place; the item table below follows the
        // same order.
        common::AbilityData::instance().load();
        std::vector<orvtool::ItemDesc> items[4];
        orvtool::ItemDesc knife;
        knife.id = kKnife;
        knife.attack = 200;
        knife.hitRate = 100;
        items[1].push_back(knife);
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        ItemManager::instance().load();
        // A fatal failure in `SetUp` keeps the test body from running, so the tests never start
        // without the knife's record.
        ASSERT_NE(ItemManager::instance().findWeapon(kKnife), nullptr);
        bag.add(kKnife, 3);
        member(0).reserveItem(kKnife, 1);
    }
    // Member 0 throws the knife at the fighter of that id.
    void aim(s32 targetId)
    {
        BattleAction throwing;
        throwing.command = btl::command::kThrow;
        throwing.item = static_cast<u32>(kKnife);
        throwing.targetSide = 1;
        throwing.setTarget(0, targetId);
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_EQ(behaviors->setExecutingAction(throwing, &member(0)), btl::kind::kThrow);
    }
    // The damage the formula gives after the hit roll of `seed`.
    s32 rawDamage(u32 seed)
    {
        // Replays the handler's order of draws: one for the hit, then those of the damage formula.
        // Call `aim` first, because the formula receives only the thrower and has to find the
        // knife through it.
        RandomSeed(seed);
        ds::rand32(100);
        return btl::calcThrowDamage(member(0));
    }
    void expectBag(s32 count, s32 reserved)
    {
        const ItemBagEntry* entry = bag.find(kKnife);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->count, count);
        EXPECT_EQ(entry->reserved, reserved);
    }
};

TEST_F(ThrowTest, AHitDealsTheThrowDamageCappedAtTheDamageLimit)
{
    aim(5);
    u32 below = 0, above = 0;
    // Looks for one seed on each side of the damage limit. A raw damage exactly at the limit is
    // passed over, as it could not show whether the cap was applied.
    for (u32 seed = 1; seed < 500 && (!below || !above); ++seed) {
        const s32 raw = rawDamage(seed);
        if (raw < BaseBattleCharacter::kDamageLimit && !below) below = seed;
        if (raw > BaseBattleCharacter::kDamageLimit && !above) above = seed;
    }
    ASSERT_TRUE(below && above);
    const s32 raw = rawDamage(below);
    RandomSeed(below);
    ASSERT_TRUE(behaviors->throwItem(member(0)));
    EXPECT_EQ(member(5).results[0].amount, raw);
    EXPECT_FALSE(member(5).isBattleFlag(btl::flag::kMissed));
    expectBag(2, 0);

    // The first throw used up the reservation, so another is needed: 2 free becomes 1 free and 1
    // reserved, then 1 and 0 after the throw.
    member(0).reserveItem(kKnife, 1);
    aim(5);
    RandomSeed(above);
    ASSERT_TRUE(behaviors->throwItem(member(0)));
    EXPECT_EQ(member(5).results[0].amount, 9999);
    expectBag(1, 0);
}

TEST_F(ThrowTest, ImmuneMonstersAndThrowProofTargetsTakeNothing)
{
    MonsterParameter immune{};
    immune.flags = 1u << 5;
    struct Case {
        const char* name;
        const MonsterParameter* record;
        bool throwProof;
    };
    const Case cases[] = {{"immune monster", &immune, false}, {"battle flag 30", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the knife reserved in `SetUp`; later ones need their own. Comparing
        // addresses works because the loop variable is a reference into the array.
        if (&c != cases) member(0).reserveItem(kKnife, 1);
        member(5).record = c.record;
        if (c.throwProof) member(5).setBattleFlag(btl::flag::kThrowProof);
        // A leftover amount that the throw has to overwrite, which shows that 0 is written and not
        // just left in place.
        member(5).results[0].amount = 77;
        aim(5);
        RandomSeed(1);
        ASSERT_TRUE(behaviors->throwItem(member(0)));
        EXPECT_EQ(member(5).results[0].amount, 0);
        // The knife lands but does no damage, which is kept apart from a miss.
        EXPECT_FALSE(member(5).isBattleFlag(btl::flag::kMissed));
    }
    // Two knives of three are gone: a throw without damage still costs the item.
    expectBag(1, 0);
}

TEST_F(ThrowTest, AMonsterThatEvadesPhysicalAlwaysMissesAndTheItemIsStillUsed)
{
    MonsterParameter evades{};
    evades.flags = 1u << 4;
    member(5).record = &evades;
    // Set beforehand to show that a miss takes this mark away. No seed is chosen, as the miss must
    // not depend on the roll.
    member(5).setBattleFlag(btl::flag::kResultShown13);
    aim(5);
    ASSERT_TRUE(behaviors->throwItem(member(0)));
    EXPECT_TRUE(member(5).isBattleFlag(btl::flag::kMissed));
    EXPECT_FALSE(member(5).isBattleFlag(btl::flag::kResultShown13));
    EXPECT_EQ(member(5).results[0].amount, 0);
    expectBag(2, 0);
}

TEST_F(ThrowTest, NoLivingTargetReturnsTheReservedKnifeAndNoReservationFails)
{
    // With both monsters down there is nobody to redirect the throw to. The call fails and the
    // reserved knife goes back: 2 and 1 become 3 and 0.
    for (s32 id : {5, 6}) member(id).conditions.set(btl::cond::kDeath);
    aim(5);
    EXPECT_FALSE(behaviors->throwItem(member(0)));
    expectBag(3, 0);

    for (s32 id : {5, 6}) member(id).conditions.clear(btl::cond::kDeath);
    aim(5);  // nothing reserved any more: the knife cannot be used
    // The target is alive again, so the lack of a reservation is what fails. Three free knives in
    // the bag do not help, and the target is left untouched.
    EXPECT_FALSE(behaviors->throwItem(member(0)));
    EXPECT_FALSE(member(5).isBattleFlag(btl::flag::kMissed));
    EXPECT_EQ(member(5).results[0].amount, 0);
    expectBag(3, 0);
}

// Against a monster, a counter whose target flags hold 4 but not 2 neither takes the default
// target nor strikes the attacker: the selection picks a monster for it.
TEST_F(ReactionTest, ACounterAimedAtTheMonstersPicksOneOfThem)
{
    member(0).autoAbility = 4101;  // target flags 0x0004
    BattleAction fight;
    fight.command = 1;
    fight.targetSide = 0;
    fight.setTarget(0, 0);
    // Monster 6 attacks, so that a counter landing on monster 5 can only come from the selection
    // and not from aiming at the attacker.
    behaviors->setExecutingAction(fight, &member(6));
    behaviors->setupCounter(0);
    const BattleAction& r = member(0).reserveActions[0];
    EXPECT_EQ(r.command, 4101u);
    EXPECT_EQ(r.targets[0], 5);
    EXPECT_EQ(r.countTargets(), 1);
    EXPECT_TRUE(targets.defaults.empty());
}

// A silenced caster plays its spell, random spell or pair magic without effect: no target, no
// MP paid, nothing computed. A pair magic is silenced by either member.
TEST_F(PairMagicTest, SilenceStopsEverySpellWithoutCost)
{
    Fighter& a = member(0);
    a.spellCost = 10;
    const struct {
        s32 silenced;
        u32 command;
        s32 kind;
    } cases[] = {{0, 5, btl::kind::kMagic}, {0, btl::command::kRandomSpell, btl::kind::kRandomSpell},
                 {0, btl::command::kPairMagic, btl::kind::kPairMagic}, {1, btl::command::kPairMagic, btl::kind::kPairMagic}};
    for (const auto& c : cases) {
        // Both members are cleared each time, because the case before may have silenced the other
        // one.
        member(0).conditions.clearAll();
        member(1).conditions.clearAll();
        member(c.silenced).conditions.set(btl::cond::kSilence);
        BattleAction act;
        act.command = c.command;
        act.ability = static_cast<u32>(kFire);
        act.targetSide = 1;
        // The action starts with a real target, so finding none afterwards shows that it was
        // removed.
        act.setTarget(0, 5);
        act.partner = &member(1);
        member(1).actions[0].partner = &a;
        player.word = 0;
        behaviors->setExecutingAction(act, &a);
        // A roll of 10 falls within the first entry's weight of 30. Without silence the random
        // spell would find a spell, so its lack of effect cannot come from an unlucky roll.
        RandomSeed(SeedWithFirstDraw(100, 10));
        ASSERT_TRUE(behaviors->execute(c.kind, &a)) << c.command << " " << c.silenced;
        EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect) << c.command << " " << c.silenced;
        EXPECT_TRUE(a.currentAction.hasNoTarget()) << c.command << " " << c.silenced;
        EXPECT_EQ(member(0).mpValue.current, 50) << c.command << " " << c.silenced;
        EXPECT_EQ(member(1).mpValue.current, 50) << c.command << " " << c.silenced;
        EXPECT_EQ(member(5).results[0].amount, 0) << c.command << " " << c.silenced;
    }
    // Unsilenced, the same fire is cast and paid.
    member(1).conditions.clearAll();
    // The counterpart that proves the setup: the same spell and target now work, and 50 - 10
    // leaves 40 MP. Only member 1 had to be cleared, as it was the one silenced in the last case.
    BattleAction fire;
    fire.command = 5;
    fire.ability = static_cast<u32>(kFire);
    fire.targetSide = 1;
    fire.setTarget(0, 5);
    player.word = 0;
    behaviors->setExecutingAction(fire, &a);
    ASSERT_TRUE(behaviors->execute(btl::kind::kMagic, &a));
    EXPECT_FALSE(player.word & BehaviorPlayer::kNoEffect);
    EXPECT_EQ(a.mpValue.current, 40);
}

}  // namespace
}  // namespace behaviortest
