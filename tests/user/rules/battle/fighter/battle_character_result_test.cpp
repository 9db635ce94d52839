// Hit results on a fighter, its targets, death, reserved items and effect reservations.
#include "platform/nitro/math/random.h"
#include "platform/nitro/math/vector.h"
#include "tests/user/rules/battle/fighter/fighter_fixture.h"

namespace fightertest {
namespace {

using btl::ActionResult;

// Runs a battle fighter through the outcome of an action and checks the state it leaves behind.
// Many tests fill the fighter's result slots through Damage and Heal, call applyActionResult, and
// read back HP, MP, conditions, battle flags and the counts of deaths and refreshes. Others call
// one operation directly, such as die, reserveItem or getHitPoint. The fixture's bag, rules,
// effects, view and models sit around the fighter, and tests set them up or read them too.
// Switches live in singletons and random draws follow the last seed, so the order of setup and
// call matters.
void Damage(ActionResult& r, s32 amount, bool mp = false)
{
    r.amount = amount;
    r.isRecovery = 0;
    r.isMp = mp ? 1 : 0;
}

// The amount is a size, and isRecovery alone turns it into a gain. All three fields are written,
// as in Damage, so a slot can be refilled between two applyActionResult calls without keeping the
// kind of its former result.
void Heal(ActionResult& r, s32 amount, bool mp = false)
{
    r.amount = amount;
    r.isRecovery = 1;
    r.isMp = mp ? 1 : 0;
}

TEST_F(FighterTest, NearDeathAtAQuarter)
{
    // The limit is inclusive: with a maximum of 100, 75 damage leaves 25, exactly a quarter, and
    // sets condition 10, while 74 damage leaves 26 and does not.
    for (auto [left, nearDeath] : std::vector<std::pair<s32, bool>>{{25, true}, {26, false}, {1, true}}) {
        // A new fighter for each row keeps the condition 10 set by the first row from showing up
        // in the second.
        TestFighter f(5, 1);
        f.setHpAll(100);
        Damage(f.results[0], 100 - left);
        EXPECT_FALSE(f.applyActionResult());
        EXPECT_EQ(f.hp.current, left);
        EXPECT_EQ(f.conditions.test(10), nearDeath) << left;
        EXPECT_EQ(f.refreshes, 1);
    }
}

TEST_F(FighterTest, Flag12KeepsOneHp)
{
    TestFighter f(5, 1);
    f.setHpAll(10);
    f.setBattleFlag(12);
    Damage(f.results[0], 50);
    // The return value tells whether the fighter fell. Here 10 - 50 would end it, but flag 12
    // leaves 1 HP, so the result is false, die is not run, and 1 of 10 still counts as near death.
    EXPECT_FALSE(f.applyActionResult());
    EXPECT_EQ(f.hp.current, 1);
    EXPECT_EQ(f.deaths, 0);
    EXPECT_TRUE(f.conditions.test(10));
}

// Flag 12 lifts an HP of 0 to min(maximum, 1): a fighter whose maximum is 0 still falls, and
// the same holds for the fighter's own HP cost.
TEST_F(FighterTest, Flag12KeepsOneHpOnlyUpToTheMaximum)
{
    TestFighter empty(5, 1);
    empty.setHpAll(0);
    empty.setBattleFlag(12);
    Damage(empty.results[0], 5);
    EXPECT_TRUE(empty.applyActionResult());
    EXPECT_EQ(empty.hp.current, 0);

    TestFighter self(6, 1);
    self.setHpAll(20);
    self.setBattleFlag(12);
    // The cost exceeds the 20 HP left, so this path too has to pass through the flag 12 rule, and
    // it sets condition 10 just as a hit does.
    self.selfDamage = 50;
    self.applySelfDamage();
    EXPECT_EQ(self.hp.current, 1);
    EXPECT_EQ(self.deaths, 0);
    EXPECT_TRUE(self.conditions.test(10));
}

TEST_F(FighterTest, DeathRunsAfterEachResultThatLeavesZero)
{
    TestFighter f(5, 1);
    f.setHpAll(30);
    Damage(f.results[0], 40);
    // This result takes nothing, but it finds the HP still at 0 and so runs the death again.
    // Whatever die does must therefore bear being repeated within one applyActionResult call.
    Damage(f.results[1], 0);
    EXPECT_TRUE(f.applyActionResult());
    EXPECT_EQ(f.deaths, 2);
    EXPECT_TRUE(f.conditions.test(9));
    EXPECT_TRUE(f.isBattleFlag(7));
}

TEST_F(FighterTest, RecoveryIsCappedAndMpNeedsAnMpValue)
{
    TestFighter f(0, 0);
    f.setHpAll(100);
    f.hp.current = 60;
    // The fighter's mp pointer is not yet set to this value, so the MP recovery in the second slot
    // has nowhere to go during the first pass and is passed over, while the HP recovery stops at
    // 100 instead of 130.
    CurMaxValue mp{5, 20};
    Heal(f.results[0], 70);
    Heal(f.results[1], 30, true);
    f.applyActionResult();
    EXPECT_EQ(f.hp.current, 100);
    f.mp = &mp;
    // Only the first slot is refilled. Applying results does not empty the slots, so the 30 MP
    // recovery from before is still in the second one and now takes effect.
    Damage(f.results[0], 3, true);
    f.applyActionResult();
    EXPECT_EQ(mp.current, 20);  // 5 - 3 + 30, capped
    // HP stands at its maximum, so a negative recovery treated as a loss would show up as 90.
    Heal(f.results[0], -10);    // a negative amount adds nothing
    Heal(f.results[1], 0);
    f.applyActionResult();
    EXPECT_EQ(f.hp.current, 100);
}

TEST_F(FighterTest, CuresUnlessTheSameActionInflictedThem)
{
    struct Case {
        // A flag of 0 means that no battle flag is set for the row, which shows that the condition
        // survives a hit when nothing asks for the cure.
        s32 flag, condition;
        bool inflictedByAction;
        bool stays;
    };
    const Case cases[] = {{52, 1, false, false}, {52, 1, true, true}, {53, 2, false, false},
                          {53, 2, true, true},   {0, 1, false, true}, {0, 2, false, true},
                          {53, 1, false, true},  {52, 2, false, true}};  // each flag cures only its own
    for (const Case& c : cases) {
        TestFighter f(5, 1);
        f.setHpAll(100);
        f.conditions.set(c.condition);
        if (c.flag) f.setBattleFlag(c.flag);
        // actionConditions holds what the current action itself inflicted. The cure skips a
        // condition recorded there, otherwise a hit that puts its target to sleep would wake it at
        // once.
        if (c.inflictedByAction) f.actionConditions.set(c.condition);
        Damage(f.results[0], 0);  // a zero hit still cures
        f.applyActionResult();
        EXPECT_EQ(f.conditions.test(c.condition), c.stays) << c.flag << " " << c.condition;
    }
}

// The cures belong to damage: a recovery result leaves sleep and confusion, an MP hit cures.
TEST_F(FighterTest, OnlyDamageResultsCure)
{
    TestFighter f(5, 1);
    f.setHpAll(100);
    f.hp.current = 50;
    f.conditions.set(1);
    f.conditions.set(2);
    // Both cure flags are on throughout, so the kind of result is the only thing that differs
    // between the two passes.
    f.setBattleFlag(52);
    f.setBattleFlag(53);
    Heal(f.results[0], 10);
    Heal(f.results[1], 5, true);
    f.applyActionResult();
    EXPECT_EQ(f.hp.current, 60);
    EXPECT_TRUE(f.conditions.test(1));
    EXPECT_TRUE(f.conditions.test(2));
    // The fighter has no MP value and the amount is 0, yet the cures still run: they depend on the
    // result being damage, not on anything being lost.
    Damage(f.results[0], 0, true);
    // Replaces the MP recovery left in the second slot, so the first slot is the only one that can
    // account for the cures.
    Heal(f.results[1], 0);
    f.applyActionResult();
    EXPECT_FALSE(f.conditions.test(1));
    EXPECT_FALSE(f.conditions.test(2));
}

TEST_F(FighterTest, DamageEndsAHoldButAZeroHitDoesNot)
{
    TestFighter f(0, 0);
    f.setHpAll(100);
    f.holding = 4805;
    f.actionState = BaseBattleCharacter::kActing;
    // The zero hit comes first, while the hold is intact. The following hit of 1 then proves that
    // the smallest real loss is enough to set holding and the action state back to 0.
    Damage(f.results[0], 0);
    f.applyActionResult();
    EXPECT_EQ(f.holding, 4805);
    Damage(f.results[0], 1);
    f.applyActionResult();
    EXPECT_EQ(f.holding, 0);
    EXPECT_EQ(f.actionState, 0);
}

// Damage during a hold resets only a fighter that is queued or acting (states 3 and 4); a pair
// spell's partner is reset with it and the link cleared.
TEST_F(FighterTest, DamageDuringAHoldResetsOnlyAQueuedOrActingFighter)
{
    // One row for each way the reset can go. The last row keeps the fighter acting but changes the
    // command, so the fighter is reset while its partner and the link to it stay as they were.
    struct Row {
        s32 state;
        u32 command;
        bool reset, partnerReset;
    };
    const Row rows[] = {{BaseBattleCharacter::kWaiting, btl::BattleAction::kCommandPairMagic, false, false},
                        {BaseBattleCharacter::kReady, btl::BattleAction::kCommandPairMagic, true, true},
                        {BaseBattleCharacter::kActing, btl::BattleAction::kCommandPairMagic, true, true},
                        {BaseBattleCharacter::kActing, 64, true, false}};  // not a pair spell
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        TestFighter f(0, 0), partner(1, 0);
        f.setHpAll(100);
        f.holding = 4804;
        f.gauge = 409600;
        f.actionState = r.state;
        f.currentAction.command = r.command;
        // The partner is looked up through currentAction here, whereas the death test below links
        // it through actions[0].
        f.currentAction.partner = &partner;
        partner.actionState = BaseBattleCharacter::kActing;
        // The partner starts out acting with a gauge above 0, so that a reset reaching it by
        // mistake would be visible in its state.
        partner.gauge = 409600;
        Damage(f.results[0], 10);
        f.applyActionResult();
        EXPECT_EQ(f.hp.current, 90);
        EXPECT_EQ(f.actionState, r.reset ? 0 : r.state);
        EXPECT_EQ(f.gauge, r.reset ? 0 : 409600);
        EXPECT_EQ(partner.actionState, r.partnerReset ? 0 : BaseBattleCharacter::kActing);
        EXPECT_EQ(f.currentAction.partner, r.partnerReset ? nullptr : &partner);
    }
}

TEST_F(FighterTest, InvincibleSwitchesProtectTheirSide)
{
    TestFighter member(0, 0), monster(5, 1);
    member.setHpAll(50);
    monster.setHpAll(50);
    btl::FlagBits32::instance().set(btl::FlagBits32::kFriendInvincible);
    member.loseHp(10);
    monster.loseHp(10);
    EXPECT_EQ(member.hp.current, 50);
    EXPECT_EQ(monster.hp.current, 40);
    // Assigning the whole word, rather than calling set, also turns the friend switch off, so
    // exactly one side is protected in each half of the test.
    btl::FlagBits32::instance().word = 1u << btl::FlagBits32::kEnemyInvincible;
    member.loseHp(100);  // clamped to the maximum
    monster.loseHp(10);
    EXPECT_EQ(member.hp.current, 0);
    EXPECT_EQ(monster.hp.current, 40);
    // The member's mp pointer was not set in this test. The call has to return without touching
    // it.
    member.loseMp(5);  // no MP: nothing
}

// The invincible switches cover MP as well, each for its own side.
TEST_F(FighterTest, InvincibleSwitchesProtectMp)
{
    TestFighter member(0, 0), monster(5, 1);
    CurMaxValue memberMp{30, 40}, monsterMp{30, 40};
    member.mp = &memberMp;
    monster.mp = &monsterMp;
    // One switch at a time: the monster pays 10 of its 30 MP and the member pays nothing, then the
    // roles are swapped and both end at 20.
    btl::FlagBits32::instance().word = 1u << btl::FlagBits32::kFriendInvincible;
    member.loseMp(10);
    monster.loseMp(10);
    EXPECT_EQ(memberMp.current, 30);
    EXPECT_EQ(monsterMp.current, 20);
    btl::FlagBits32::instance().word = 1u << btl::FlagBits32::kEnemyInvincible;
    member.loseMp(10);
    monster.loseMp(10);
    EXPECT_EQ(memberMp.current, 20);
    EXPECT_EQ(monsterMp.current, 20);
}

TEST_F(FighterTest, SelfDamageAndRegen)
{
    TestFighter f(0, 0);
    f.setHpAll(40);
    f.selfDamage = 30;
    f.applySelfDamage();
    EXPECT_EQ(f.hp.current, 10);
    EXPECT_TRUE(f.conditions.test(10));
    f.conditions.set(38);
    // selfDamage is not used up by being applied, so the same 30 counts again. Condition 38 turns
    // it into a gain: 10 + 30 = 40.
    f.applySelfDamage();
    EXPECT_EQ(f.hp.current, 40);
    // Without this the next 100 would be gained as well and the fighter could not fall.
    f.conditions.clear(38);
    f.selfDamage = 100;
    f.applySelfDamage();
    EXPECT_EQ(f.deaths, 1);
    // One refresh for each of the three applySelfDamage calls, whether it lost HP, gained HP or
    // fell.
    EXPECT_EQ(f.refreshes, 3);
}

TEST_F(FighterTest, NearDeathRoll)
{
    TestFighter f(0, 0);
    f.setHpAll(100);
    // A tenth of 5 is 0 in whole numbers, which would leave no range to roll in. The lower bound
    // of 1 makes the outcome certain without a seed.
    f.hp.current = 5;
    f.rollNearDeathHp();
    EXPECT_EQ(f.hp.current, 1);
    // No seed is set in this loop, so only the bounds can be checked: a tenth of 95 is 9, giving a
    // roll from 1 to 9.
    for (int i = 0; i < 50; ++i) {
        f.hp.current = 95;
        f.rollNearDeathHp();
        EXPECT_GE(f.hp.current, 1);
        EXPECT_LE(f.hp.current, 9);
    }
    f.hp.maximum = 3;
    f.hp.current = 95;
    f.rollNearDeathHp();
    EXPECT_LE(f.hp.current, 3);

    // The highest and lowest draws: a tenth of the HP, held to 1..9, bounds the roll.
    u32 high = 0, low = 0;
    // Looks for two seeds whose first draw falls in the top and the bottom hundredth of the 15-bit
    // range, that is from 32440 up and below 327. Zero means not found yet, which is why the
    // search starts at 1.
    for (u32 seed = 1; seed < 100000 && (high == 0 || low == 0); ++seed) {
        RandomSeed(seed);
        const u32 r = RandomDraw15();
        if (r >= 32768u * 99 / 100 && high == 0) high = seed;
        if (r < 32768u / 100 && low == 0) low = seed;
    }
    struct Row {
        s32 hp;
        u32 seed;
        s32 expected;
    };
    // A tenth of 500 is 50, held to 9, so the high draw gives 9 and the low one 1. For 35 the
    // tenth is 3 and for 19 it is 1, and the high draw reaches just that.
    const Row rows[] = {{500, high, 9}, {500, low, 1}, {35, high, 3}, {19, high, 1}};
    // Raises the maximum again. It was lowered to 3 above and would otherwise cap the first row's
    // 9.
    f.setHpAll(1000);
    for (const Row& r : rows) {
        f.hp.current = r.hp;
        RandomSeed(r.seed);
        f.rollNearDeathHp();
        EXPECT_EQ(f.hp.current, r.expected) << r.hp;
    }
    // The roll is held to the maximum: 9 drawn, 4 kept.
    f.hp.maximum = 4;
    f.hp.current = 500;
    RandomSeed(high);
    f.rollNearDeathHp();
    EXPECT_EQ(f.hp.current, 4);
}

TEST_F(FighterTest, TargetsOfTheCurrentAction)
{
    TestFighter f(6, 1);
    f.setTargetedBy(2, 6);
    // The fighter already stands in slot 2, so that slot is returned and no second entry is made.
    EXPECT_EQ(f.addSelfAsTarget(), 2u);
    EXPECT_EQ(f.countCurrentTargets(), 1);
    f.clearCurrentTargets();
    f.setTargetedBy(0, 1);
    // Slot 0 is taken by another target, so the fighter goes into the next free slot, 1.
    EXPECT_EQ(f.addSelfAsTarget(), 1u);
    EXPECT_TRUE(f.isTargetedBy(6));
    // Fills slots 0 to 10 with a different target, which also overwrites the fighter's own entry.
    // With neither an entry nor a free slot, adding itself ends the program.
    for (u32 i = 0; i < 11; ++i) f.setTargetedBy(i, 1);
    EXPECT_EXIT(f.addSelfAsTarget(), testing::ExitedWithCode(1), "ターゲットが設定できません");
    // EXPECT_EXIT runs its statement in a child process, so these calls leave the fighter here
    // unchanged. Actions and results come in pairs, with indexes 0 and 1, and target slots and
    // target ids stop at 10.
    EXPECT_EXIT(f.getAction(2), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(f.getResult(2), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(f.setTargetedBy(11, 0), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(f.setTargetedBy(0, 11), testing::ExitedWithCode(1), "targetId is illegal param\\[ 11 \\]\\.");
    EXPECT_EQ(f.getAction(1), &f.actions[1]);
}

TEST_F(FighterTest, DeathReleasesThePartnerAndClearsByTheDeathRecord)
{
    TestFighter f(0, 0), partner(1, 0);
    f.setHpAll(30);
    f.conditions.set(8);   // in death's removal mask
    f.conditions.set(15);  // float: removed after the position is grounded
    f.conditions.set(2);   // not in the mask
    f.position = {10, 20, 30};
    // die has to undo the pairing from both ends: it clears this link, and it also resets the
    // partner's pair ability and state and sets flag 34 on it.
    f.actions[0].partner = &partner;
    partner.pairAbility = 9;
    partner.actionState = BaseBattleCharacter::kPairWait;
    f.pairAbility = 3;
    f.intellectBoost = 1;
    f.setBattleFlag(18);
    f.gauge = 409600;
    f.die();
    EXPECT_FALSE(f.conditions.test(8));
    EXPECT_FALSE(f.conditions.test(15));
    EXPECT_TRUE(f.conditions.test(2));
    EXPECT_TRUE(f.conditions.test(9));
    EXPECT_EQ(f.position.y, 0);
    // Only the height is brought to the ground, the place on the map is kept.
    EXPECT_EQ(f.position.x, 10);
    EXPECT_EQ(partner.pairAbility, 0u);
    EXPECT_EQ(partner.actionState, 0);
    EXPECT_TRUE(partner.isBattleFlag(34));
    EXPECT_EQ(f.actions[0].partner, nullptr);
    EXPECT_EQ(f.actionBlocked, 1);
    EXPECT_TRUE(f.isBattleFlag(7));
    EXPECT_FALSE(f.isBattleFlag(18));
    EXPECT_EQ(f.hp.current, 0);
    EXPECT_EQ(f.gauge, 0);
    EXPECT_EQ(f.pairAbility, 0u);
    EXPECT_EQ(f.intellectBoost, 0);
    // The partner is dropped twice (its reset and the release), the fighter twice (its
    // reset and its own request).
    EXPECT_EQ(rules.removed, (std::vector<s16>{1, 1, 0, 0}));
}

TEST_F(FighterTest, ReservedItems)
{
    bag.add(kPotion, 5);
    bag.add(kEther, 4);
    bag.add(kBomb, 2);
    TestFighter f(0, 0);
    // Reserving moves items from the bag's count to its reserved number, here 5 into 2 and 3, and
    // notes the fighter's share in its own entry.
    f.reserveItem(kPotion, 3);
    f.reserveItem(kEther, 2);
    EXPECT_EQ(bag.find(kPotion)->count, 2);
    EXPECT_EQ(bag.find(kPotion)->reserved, 3);
    f.reserveItem(kPotion, 1);  // adds to its own entry
    EXPECT_EQ(f.reservedItems[0].itemId, kPotion);
    EXPECT_EQ(f.reservedItems[0].count, 4);
    EXPECT_EQ(f.reservedItems[1].count, 2);
    f.reserveItem(999, 1);  // not in the bag: nothing
    // A fighter has two entries, one for each kind of item. Potions and ether hold both, so a
    // third kind ends the program although the bag has bombs to give.
    EXPECT_EXIT(f.reserveItem(kBomb, 1), testing::ExitedWithCode(1), "item reserve max over\\.");

    f.cancelItemReserve(kEther, 2);  // the whole count frees the entry
    EXPECT_EQ(f.reservedItems[1].itemId, -1);
    EXPECT_EQ(bag.find(kEther)->count, 4);
    f.cancelItemReserve(kBomb, 1);  // nothing of it is reserved: nothing
    TestFighter other(1, 0);           // the potions are reserved, but not by this fighter
    // The bag's reserved number covers all fighters, while the entries belong to one. The bag
    // shows reserved potions, but this fighter has no entry for them, and that mismatch ends the
    // program instead of being passed over.
    EXPECT_EXIT(other.cancelItemReserve(kPotion, 1), testing::ExitedWithCode(1), "item reserve max over\\.");
}

// Once every item of a kind is set aside, a further reservation takes nothing and no entry.
TEST_F(FighterTest, NoReservationWhenTheBagHasNoneLeft)
{
    bag.add(kPotion, 2);
    TestFighter first(0, 0), second(1, 0);
    first.reserveItem(kPotion, 2);
    // The bag keeps its entry at a count of 0. This has to hold before going on, because with a
    // potion left the second reservation would rightly succeed.
    ASSERT_EQ(bag.find(kPotion)->count, 0);
    second.reserveItem(kPotion, 1);
    EXPECT_EQ(second.reservedItems[0].itemId, -1);
    EXPECT_EQ(bag.find(kPotion)->reserved, 2);
}

TEST_F(FighterTest, ReservedItemsUsedAndReleased)
{
    bag.add(kPotion, 5);
    bag.add(kEther, 1);
    TestFighter f(0, 0);
    f.reserveItem(kPotion, 2);
    EXPECT_FALSE(f.consumeReservedItem(kEther, 1));  // not reserved by this fighter
    EXPECT_FALSE(f.consumeReservedItem(999, 1));
    // Using a reserved item lowers the reserved number and the fighter's entry, but not the bag's
    // count, which already dropped when the item was reserved.
    EXPECT_TRUE(f.consumeReservedItem(kPotion, 1));
    EXPECT_EQ(bag.find(kPotion)->count, 3);
    EXPECT_EQ(bag.find(kPotion)->reserved, 1);
    EXPECT_EQ(f.reservedItems[0].count, 1);
    f.reserveItem(kEther, 1);
    // Gives back only what was not used: 3 potions plus the 1 still reserved make 4, so of the
    // first 5 just the used one is gone.
    f.releaseReservedItems();
    EXPECT_EQ(bag.find(kPotion)->count, 4);
    EXPECT_EQ(bag.find(kEther)->count, 1);
    EXPECT_EQ(f.reservedItems[0].itemId, -1);
    EXPECT_EQ(f.reservedItems[1].itemId, -1);

    f.reserveItem(kEther, 1);
    // Empties the bag while an ether is still reserved. Release then finds no bag entry to return
    // it to and ends the program, so reservations must be released before their items leave the
    // bag.
    bag.clear();
    EXPECT_EXIT(f.releaseReservedItems(), testing::ExitedWithCode(1), "this item is not haved\\.");
}

TEST_F(FighterTest, EffectReservationsFollowTheLiveEffects)
{
    TestFighter f(0, 0);
    EXPECT_EQ(f.findFreeReserve(), 0);
    f.setReserve(0, 4);
    f.setReserve(5, 9);
    // The lowest free slot is returned. Slot 5 being taken makes no difference, and -1 marks a
    // slot as free.
    EXPECT_EQ(f.findFreeReserve(), 1);
    effects.alive = {4, 9};
    EXPECT_FALSE(f.isEffectDone());
    effects.alive = {9};
    // Frees the slots whose effect is no longer alive: 4 has ended and goes, 9 still runs and
    // stays.
    f.pruneReservations();
    EXPECT_EQ(f.reservations[0], -1);
    EXPECT_EQ(f.reservations[5], 9);
    effects.alive = {};
    // Slot 5 still names effect 9 when this is called, yet the answer is true, so what counts is
    // whether the effect is alive and not whether a slot is filled.
    EXPECT_TRUE(f.isEffectDone());
    f.clearReservations();
    EXPECT_EQ(f.reservations[5], -1);
    EXPECT_EXIT(f.setReserve(13, 0), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(f.setCharacterVariable(5, 0), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(f.setId(11), testing::ExitedWithCode(1), "id is illegal param\\[ 11 \\]\\.");
}

TEST_F(FighterTest, HitPointMovesTowardTheCamera)
{
    TestFighter f(0, 0);
    f.position = {4096, 3 * 4096, 0};
    // In this fixed-point format 4096 is 1.0. The camera shares the fighter's x and lies at ground
    // height, so once the point is grounded the direction to it runs along z alone and the
    // expected values are exact.
    view.camera = {4096, 0, 20 * 4096};
    FixedVec3 p{};
    f.getHitPoint(&p, false);
    EXPECT_EQ(p.x, 4096);
    EXPECT_EQ(p.y, 5 * 4096);       // grounded, then raised 5.0
    EXPECT_EQ(p.z, 9 * 4096);       // 9 units toward the camera
    s16 x = 0, y = 0;
    f.getScreenPosition(&x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, static_cast<s16>(0x2345 + 5));
    f.modelIndex = -1;              // no model and no home: from the origin
    f.getHitPoint(&p, false);
    // From the origin the direction to the camera is (1, 0, 20), so 9 units along it give about
    // 0.45 in x and 8.99 in z.
    EXPECT_LT(p.x, 4096);
    EXPECT_GT(p.z, 8 * 4096);
}

// With jitter the point keeps its height and moves by whole units drawn in the order x, y, z:
// x and z by -4..3, y by 0..3; then 9 toward the camera and 5.0 up as without jitter.
TEST_F(FighterTest, HitPointJitterDrawsXYAndZ)
{
    TestFighter f(0, 0);
    f.position = {4096, 3 * 4096, 2 * 4096};
    // The camera is off to one side on every axis, so each component of the direction takes part
    // in the result.
    view.camera = {-30 * 4096, 10 * 4096, 60 * 4096};
    RandomSeed(4242);
    // Declarators in one declaration are evaluated from left to right, so the three draws are
    // certain to be taken in the order x, y, z.
    const s32 rx = RandomDraw15(), ry = RandomDraw15(), rz = RandomDraw15();
    // The division by 32768 comes before the scaling by 4096, which is what keeps the steps whole.
    // A draw of 20000 gives 4 - 4 = 0 units for x or z and 2 units for y.
    FixedVec3 jittered{4096 + (rx * 8 / 32768 - 4) * 4096, 3 * 4096 + ry * 4 / 32768 * 4096,
                       2 * 4096 + (rz * 8 / 32768 - 4) * 4096};
    // If x and z drew the same step, swapping their order would go unnoticed, so the seed has to
    // give different ones.
    ASSERT_NE(rx * 8 / 32768, rz * 8 / 32768);
    // The direction is taken from the point after the jitter, not from the fighter's position.
    FixedVec3 toCamera{view.camera.x - jittered.x, view.camera.y - jittered.y, view.camera.z - jittered.z};
    FixedVec3 unit{};
    VectorNormalize(&toCamera, &unit);
    // Starts the same sequence again, so getHitPoint takes the three draws predicted above.
    RandomSeed(4242);
    FixedVec3 p{};
    f.getHitPoint(&p, true);
    EXPECT_EQ(p.x, jittered.x + 9 * unit.x);
    EXPECT_EQ(p.y, jittered.y + 9 * unit.y + 5 * 4096);
    EXPECT_EQ(p.z, jittered.z + 9 * unit.z);
}

TEST_F(FighterTest, ValueSetters)
{
    TestFighter f(0, 0);
    // The angle wraps to 16 bits, so -1 reads back as 65535.
    f.setAngle(-1);
    EXPECT_EQ(f.getAngle(), 65535u);
    f.setHpAll(-5);
    EXPECT_EQ(f.hp.current, 0);
    EXPECT_EQ(f.hp.maximum, 0);
    EXPECT_EQ(f.baseMaxHp, 0);
    // Current, maximum and base maximum HP are all held to the range 0 to 999999.
    f.setHpAll(1500000);
    EXPECT_EQ(f.hp.current, 999999);
    EXPECT_EQ(f.hp.maximum, 999999);
    EXPECT_EQ(f.baseMaxHp, 999999);
    f.setHpPair({30, 80});
    EXPECT_EQ(f.baseMaxHp, 80);
    f.setCharacterVariable(4, -7);
    EXPECT_EQ(f.getCharacterVariable(4), -7);
}

TEST_F(FighterTest, ModelCallsAndHighlights)
{
    TestFighter f(0, 0);
    FixedVec3 out{1, 2, 3};
    f.modelIndex = -1;
    EXPECT_FALSE(f.getPosition(&out));
    EXPECT_EQ(out.x, 1);  // untouched
    f.modelIndex = 7;
    // Of the three startMotion calls only the last reaches the model: flag 50 blocks the first,
    // and the second asks for a motion the model does not have.
    f.setBattleFlag(50);
    f.startMotion(3, true, 4);
    f.clearBattleFlag(50);
    models.missingMotion = 9;
    f.startMotion(9, true, 4);
    f.startMotion(3, true, 4);
    EXPECT_EQ(models.calls, std::vector<std::string>{"motion 7 3 1 4"});
    models.calls.clear();

    f.startHitFlash();
    EXPECT_TRUE(f.isBattleFlag(43));
    int frames = 0;
    // The limit of 30 frames makes a flash that never ends fail the test instead of hanging it.
    for (; frames < 30 && f.isBattleFlag(43); ++frames) f.updateVisuals();
    EXPECT_EQ(frames, 15);
    EXPECT_FALSE(f.isBattleFlag(43));
    std::vector<std::string> lights;
    for (const std::string& c : models.calls) {
        if (c.rfind("polygon", 0) == 0) lights.push_back(c);
    }
    // Three lit phases, each ended by a dark one.
    EXPECT_EQ(lights, (std::vector<std::string>{"polygon 7 2", "polygon 7 0", "polygon 7 2", "polygon 7 0",
                                                "polygon 7 2", "polygon 7 0", "polygon 7 0"}));
    models.calls.clear();
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kDarkMap);
    // On a dark map the flash does not start. The recorded calls were cleared just before, so any
    // it made would also upset the full list compared below.
    f.startHitFlash();
    EXPECT_FALSE(f.isBattleFlag(43));

    f.shownCondition = 4;
    f.colourIndex = 5;
    f.applyConditionColour();
    EXPECT_EQ(models.calls, (std::vector<std::string>{"lights 7 1", "material 7 0 0", "polygon 7 0",
                                                      "emission 7 32767"}));
    btl::BattleParameter::instance().clearStateFlag(btl::BattleParameter::kDarkMap);
    models.calls.clear();
    f.colourIndex = 3;
    f.refreshConditionColour();
    EXPECT_EQ(models.calls.back(), "emission 7 16063");  // 0x3EBF
}

// A fighter already at 0 HP takes no self-damage and, under condition 38, gains nothing from
// it either: it only dies.
TEST_F(FighterTest, SelfDamageOnAFallenFighterOnlyKills)
{
    TestFighter f(0, 0);
    f.setHpAll(40);
    f.hp.current = 0;
    f.conditions.set(38);
    // Without the check for 0 HP, condition 38 would turn this into a gain and bring the fallen
    // fighter back with 30 HP.
    f.selfDamage = 30;
    f.applySelfDamage();
    EXPECT_EQ(f.hp.current, 0);
    EXPECT_EQ(f.deaths, 1);
}

// Damage resets a queued or acting fighter only while it holds an ability.
TEST_F(FighterTest, DamageWithoutAHoldLeavesTheActionAlone)
{
    TestFighter f(0, 0);
    f.setHpAll(100);
    f.actionState = BaseBattleCharacter::kActing;
    f.gauge = 409600;
    Damage(f.results[0], 10);
    f.applyActionResult();
    EXPECT_EQ(f.hp.current, 90);
    EXPECT_EQ(f.actionState, BaseBattleCharacter::kActing);
    EXPECT_EQ(f.gauge, 409600);
    // An empty list shows that no removal was requested from the manager.
    EXPECT_TRUE(rules.removed.empty());
}

// A frog's point starts on the ground even with jitter, and a frog monster takes a party
// member's 9 toward the camera and 5.0 up instead of its display record's.
TEST_F(FighterTest, AFrogsJitteredHitPointStartsOnTheGround)
{
    TestFighter f(5, 1);  // a monster without a display record
    f.conditions.set(4);
    f.position = {4096, 3 * 4096, 2 * 4096};
    view.camera = {-30 * 4096, 10 * 4096, 60 * 4096};
    RandomSeed(4242);
    const s32 rx = RandomDraw15(), ry = RandomDraw15(), rz = RandomDraw15();
    // The fighter's height of 3.0 is left out here: the y value is the jitter alone, counted from
    // the ground.
    FixedVec3 jittered{4096 + (rx * 8 / 32768 - 4) * 4096, ry * 4 / 32768 * 4096,
                       2 * 4096 + (rz * 8 / 32768 - 4) * 4096};
    FixedVec3 toCamera{view.camera.x - jittered.x, view.camera.y - jittered.y, view.camera.z - jittered.z};
    FixedVec3 unit{};
    VectorNormalize(&toCamera, &unit);
    RandomSeed(4242);
    FixedVec3 p{};
    f.getHitPoint(&p, true);
    EXPECT_EQ(p.x, jittered.x + 9 * unit.x);
    EXPECT_EQ(p.y, jittered.y + 9 * unit.y + 5 * 4096);
    EXPECT_EQ(p.z, jittered.z + 9 * unit.z);
}

}  // namespace
}  // namespace fightertest
