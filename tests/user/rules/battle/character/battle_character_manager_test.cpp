/*
 * Checks how the battle character manager finds, counts and steps the fighters of a party and a
 * monster side. The fixture fills slots of two fake sides with test fighters, and the manager
 * under test works on those same sides, so a test changes a fighter and then asks the manager
 * again. The fakes log each step called on them, and a recorder keeps the calls for the countdown
 * marks, which lets the tests compare whole call sequences. Only one manager may exist at a time,
 * so tests that build their own do not use the fixture.
 */
#include "user/rules/battle/character/battle_character_manager.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/user/rules/battle/character/fake_sides.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleCharacterManager;
using chartest::FakeMonsterParty;
using chartest::FakePlayerParty;
using chartest::SideFighter;

// Turns each mark call into one string with its arguments, so a single vector comparison checks
// the calls, their values and their order; an extra or missing call fails it too.
class RecordingMarks : public btl::CountdownMarks {
public:
    void setPosition(s32 id, s32 x, s32 y) override { calls.push_back("pos " + n(id) + " " + n(x) + " " + n(y)); }
    void setShown(s32 id, bool shown) override { calls.push_back((shown ? "show " : "hide ") + n(id)); }
    void setNumber(s32 id, s32 v) override { calls.push_back("number " + n(id) + " " + n(v)); }
    static std::string n(s32 v) { return std::to_string(v); }
    std::vector<std::string> calls;
};

// The manager is declared last because it is built from both sides: they exist before it and are
// destroyed after it.
class CharacterManagerTest : public ::testing::Test {
protected:
    // The slot and the id are separate: the slot picks the place in the party's array and is also
    // handed to the fighter, while the id is what lookups and target lists use.
    SideFighter& addMember(u32 slot, s32 id)
    {
        SideFighter& f = fighters.emplace_back(id, BaseBattleCharacter::kSideParty, static_cast<s32>(slot));
        party.members[slot] = &f;
        return f;
    }
    // Monsters have no party slot, so the fighter is given -1; the slot here is only the index in
    // the monster array.
    SideFighter& addMonster(u32 slot, s32 id)
    {
        SideFighter& f = fighters.emplace_back(id, BaseBattleCharacter::kSideMonster, -1);
        monsters.monsters[slot] = &f;
        return f;
    }

    // A deque keeps references to its elements valid when emplace_back adds more. The sides hold
    // raw pointers to these fighters, and tests keep references to them, which a growing vector
    // would leave dangling.
    std::deque<SideFighter> fighters;
    FakePlayerParty party;
    FakeMonsterParty monsters;
    BattleCharacterManager manager{party, monsters};
};

TEST_F(CharacterManagerTest, FindsPresentFightersByIdOnBothSides)
{
    SideFighter& a = addMember(0, 0);
    SideFighter& gone = addMember(1, 1);
    gone.deactivate();
    SideFighter& m = addMonster(3, 2);  // monsters may hold ids below 5
    EXPECT_EQ(manager.findCharacter(0), &a);
    EXPECT_EQ(manager.findCharacter(2), &m);
    EXPECT_EQ(manager.findCharacter(1), nullptr);  // not present although it exists
    EXPECT_EQ(manager.findCharacter(-1), nullptr);
    // 0xFFFF arrives as 65535 in 32 bits and must find nobody, just as -1 does.
    EXPECT_EQ(manager.findCharacter(0xFFFF), nullptr);  // -1 as 16 bits
    EXPECT_EQ(manager.findCharacter(7), nullptr);
    EXPECT_EQ(manager.countFighters(), 2);
    // Starts at a value that is no side id, so the check below passes only if findSide really
    // wrote the side.
    s32 side = -5;
    EXPECT_TRUE(manager.findSide(2, &side));
    EXPECT_EQ(side, BaseBattleCharacter::kSideMonster);
    EXPECT_FALSE(manager.findSide(1, &side));
}

TEST_F(CharacterManagerTest, FirstFreeIdIsTheLowestNotHeldByAPresentFighter)
{
    addMember(0, 0);
    addMember(1, 1);
    addMonster(0, 5);
    // Ids 0, 1 and 5 are held, so 2 is the lowest gap; the search runs over both sides together,
    // not one range for each.
    EXPECT_EQ(manager.firstFreeId(), 2);
    addMonster(1, 2);
    addMonster(2, 3);
    EXPECT_EQ(manager.firstFreeId(), 4);
    manager.findCharacter(2)->deactivate();  // a monster that left frees its id
    EXPECT_EQ(manager.firstFreeId(), 2);
}

// Five members and six monsters hold the ids 0 to 10 without a gap, which leaves no id to give
// out.
TEST_F(CharacterManagerTest, FirstFreeIdIsMinusOneWithElevenFighters)
{
    for (u32 s = 0; s < 5; ++s) addMember(s, static_cast<s32>(s));
    for (u32 s = 0; s < 6; ++s) addMonster(s, static_cast<s32>(s + 5));
    EXPECT_EQ(manager.firstFreeId(), -1);
    EXPECT_EQ(manager.countFighters(), 11);
}

TEST_F(CharacterManagerTest, IsFighterCountsMembersMonstersAndTheDefaultMonster)
{
    SideFighter& a = addMember(2, 0);
    a.deactivate();  // a member's object counts even when not present
    SideFighter& m = addMonster(0, 5);
    // This fighter is built like a monster but placed in no slot, so belonging depends on the
    // object being held by a side, not on its side value.
    SideFighter outsider(9, BaseBattleCharacter::kSideMonster, -1);
    SideFighter def(-1, BaseBattleCharacter::kSideMonster, -1);
    monsters.defaultOne = &def;
    EXPECT_TRUE(manager.isFighter(&a));
    EXPECT_TRUE(manager.isFighter(&m));
    EXPECT_TRUE(manager.isFighter(&def));
    EXPECT_FALSE(manager.isFighter(&outsider));
    EXPECT_FALSE(manager.isFighter(nullptr));
}

// A plain test without the fixture, whose own manager would already be the one instance. The death
// check runs its statement in a child process, so the first manager here stays intact and its end
// can be tested afterwards.
TEST(CharacterManagerInstance, SecondManagerIsFatalAndTheInstanceGoesWithTheFirst)
{
    FakePlayerParty party;
    FakeMonsterParty monsters;
    {
        BattleCharacterManager manager(party, monsters);
        EXPECT_EQ(BattleCharacterManager::instance(), &manager);
        EXPECT_DEATH(BattleCharacterManager second(party, monsters), "BCM is created\\.");
    }
    EXPECT_EQ(BattleCharacterManager::instance(), nullptr);
}

TEST_F(CharacterManagerTest, ExperienceShareBoostsInSinglePrecisionAndDividesAmongTakers)
{
    SideFighter& a = addMember(0, 0);
    addMember(1, 1);
    addMember(2, 2).deactivate();
    addMember(3, 3);
    party.noExperience = {3};
    monsters.exp = 1001;
    // Of four members, 2 is not present and 3 may take no experience, which leaves 0 and 1 to
    // share: 1001 / 2 gives 500.
    EXPECT_EQ(manager.countExperienceTakers(), 2u);
    EXPECT_EQ(manager.experienceShare(), 500u);
    a.setAbilities = {BattleCharacterManager::kExperienceBoostAbility};
    EXPECT_EQ(manager.experienceShare(), 750u);  // 1501.5 truncated, halved
    party.noExperience = {1, 3};
    // With only member 0 left to take it, the share is the whole boosted total: 16777216 * 1.5 =
    // 25165824. A boost computed in double precision would give 25165825 after truncation.
    monsters.exp = 16777217;  // 2^24 + 1 narrows to 2^24 before the boost
    EXPECT_EQ(manager.experienceShare(), 25165824u);
    party.noExperience = {0, 1, 3};
    EXPECT_EQ(manager.experienceShare(), 0u);  // nobody can take it: no division
}

TEST_F(CharacterManagerTest, TargetAllPartyMembersSkipsJumpersAndWithoutDownAlsoDeadAndStone)
{
    addMember(0, 0);
    // Slot 1 holds id 6, so the expected lists show that the position in the target list follows
    // the party slot while the value stored is the fighter's id.
    addMember(1, 6).conditions.set(btl::cond::kDeath);
    addMember(2, 2).conditions.set(btl::cond::kStone);
    addMember(3, 3).setBattleFlag(btl::flag::kJumping);
    addMember(4, 4);
    btl::BattleAction action;
    // A leftover target in entry 7 must be gone afterwards: the call rewrites the whole list of
    // eleven and does not merely fill the first five entries.
    action.setTarget(7, 9);
    manager.targetAllPartyMembers(action, false);
    const std::vector<s16> upOnly(action.targets, action.targets + 11);
    EXPECT_EQ(upOnly, (std::vector<s16>{0, -1, -1, -1, 4, -1, -1, -1, -1, -1, -1}));
    manager.targetAllPartyMembers(action, true);
    const std::vector<s16> all(action.targets, action.targets + 11);
    EXPECT_EQ(all, (std::vector<s16>{0, 6, 2, -1, 4, -1, -1, -1, -1, -1, -1}));
}

TEST_F(CharacterManagerTest, CountdownMarkShowsWholeUnitsWhileTheConditionLasts)
{
    RecordingMarks marks;
    manager.setCountdownMarks(&marks);
    SideFighter& m = addMonster(0, 3);
    m.conditions.set(btl::cond::kCountdown);
    // The countdown counts 4096 to a unit. This value is one short of 8 units and must show 7, so
    // the part unit is dropped, not rounded.
    m.countdown = 7 * 4096 + 4095;
    m.attach = {120, 64, 0};
    addMember(0, 1);
    manager.updateCountdownMarks();
    EXPECT_EQ(marks.calls, (std::vector<std::string>{"hide 1", "pos 3 120 64", "show 3", "number 3 7"}));
    marks.calls.clear();
    // The countdown value itself is left as it was; the condition alone decides whether the mark
    // is shown, and a hidden mark gets neither a position nor a number.
    m.conditions.clear(btl::cond::kCountdown);
    manager.updateCountdownMarks();
    EXPECT_EQ(marks.calls, (std::vector<std::string>{"hide 1", "hide 3"}));
}

TEST_F(CharacterManagerTest, BattleStepsRunBothPartiesInTheirOrder)
{
    SideFighter& a = addMember(0, 0);
    SideFighter& b = addMember(1, 1);
    // An absent member beside a present one shows that the opening and the model state step pass
    // over fighters who are not in the battle.
    b.deactivate();
    SideFighter& m = addMonster(0, 2);
    manager.setup(2);
    EXPECT_EQ(party.log, (std::vector<std::string>{"party reset", "party fill", "party models", "party place"}));
    EXPECT_EQ(monsters.log, (std::vector<std::string>{"monsters reset", "monsters setup", "monsters models",
                                                      "monsters transforms"}));
    EXPECT_EQ(manager.openingKind(), 2);
    EXPECT_EQ(a.openings, 1);
    EXPECT_EQ(b.openings, 0);
    EXPECT_EQ(m.openings, 1);

    party.log.clear();
    monsters.log.clear();
    manager.preUpdate();
    EXPECT_EQ(a.modelStates, 1);
    EXPECT_EQ(b.modelStates, 0);
    EXPECT_EQ(m.modelStates, 0);  // monsters through their party
    EXPECT_EQ(monsters.log, (std::vector<std::string>{"monsters model states"}));

    monsters.log.clear();
    manager.update();
    EXPECT_EQ(party.log, (std::vector<std::string>{"party update"}));
    EXPECT_EQ(monsters.log, (std::vector<std::string>{"monsters frame"}));
    EXPECT_EQ(a.colourRefreshes, 1);
    EXPECT_EQ(m.colourRefreshes, 1);

    party.log.clear();
    monsters.log.clear();
    manager.end();
    EXPECT_EQ(party.log, (std::vector<std::string>{"party release", "party reinit"}));
    EXPECT_EQ(monsters.log, (std::vector<std::string>{"monsters release", "monsters delete", "monsters totals"}));
    EXPECT_EQ(monsters.monsters[0], nullptr);
}

TEST_F(CharacterManagerTest, LoopsVisitPresentFightersOnly)
{
    SideFighter& a = addMember(0, 0);
    SideFighter& gone = addMember(1, 1);
    gone.deactivate();
    SideFighter& m = addMonster(0, 5);
    // All three get the same values, so whatever the absent member still holds after each call
    // proves that the loop skipped it.
    for (SideFighter* f : {&a, &gone, &m}) {
        f->reserveActions[0].command = 4;
        f->reserveActions[1].command = 5;
        f->results[0].amount = 10;
        f->results[1].amount = 11;
        f->selfDamage = 3;
    }
    // Clears only the first reserved action, so command 5 in the second must survive until
    // clearReserveActions takes both.
    manager.clearReserveAction0();
    EXPECT_EQ(a.reserveActions[0].command, 0u);
    EXPECT_EQ(a.reserveActions[1].command, 5u);
    EXPECT_EQ(gone.reserveActions[0].command, 4u);
    manager.clearReserveActions();
    EXPECT_EQ(m.reserveActions[1].command, 0u);
    EXPECT_EQ(gone.reserveActions[1].command, 5u);
    manager.resetResults();
    EXPECT_EQ(a.results[1].amount, 0);
    EXPECT_EQ(m.selfDamage, 0);
    EXPECT_EQ(gone.results[0].amount, 10);

    a.setBattleFlag(btl::flag::kStoneShown);
    m.setBattleFlag(btl::flag::kStoneShown);  // a monster has no stone display
    manager.endHighlights();
    EXPECT_EQ(party.log, (std::vector<std::string>{"stone off 0"}));
}

TEST_F(CharacterManagerTest, LoadingReflectionAndSettledTests)
{
    SideFighter& a = addMember(0, 0);
    SideFighter& m = addMonster(0, 5);
    EXPECT_FALSE(manager.isAnyModelLoading());
    m.loading = true;
    EXPECT_TRUE(manager.isAnyModelLoading());
    EXPECT_FALSE(manager.hasReflectionTarget());
    m.setBattleFlag(19);
    EXPECT_TRUE(manager.hasReflectionTarget());
    a.displayState = BaseBattleCharacter::kModelReady;
    // The monster's own loading flag is still true here, yet all counts as settled: this test goes
    // by the monster side's loading state, not by the flag isAnyModelLoading reads.
    EXPECT_TRUE(manager.allSettled());
    monsters.loading = true;
    EXPECT_FALSE(manager.allSettled());
    monsters.loading = false;
    a.displayState = BaseBattleCharacter::kPlacingModel;
    EXPECT_FALSE(manager.allSettled());
}

// Both parties' steps written into one journal, so the order between the two sides shows.
class JournalParty : public FakePlayerParty {
public:
    explicit JournalParty(std::vector<std::string>& j) : journal(j) {}
    void resetMembers() override { note([&] { FakePlayerParty::resetMembers(); }); }
    void fill(BattleCharacterManager& m) override { note([&] { FakePlayerParty::fill(m); }); }
    void buildAllModelsNow() override { note([&] { FakePlayerParty::buildAllModelsNow(); }); }
    void placeAll() override { note([&] { FakePlayerParty::placeAll(); }); }
    void update() override { note([&] { FakePlayerParty::update(); }); }
    void releaseModels() override { note([&] { FakePlayerParty::releaseModels(); }); }
    void reinitializeMembers() override { note([&] { FakePlayerParty::reinitializeMembers(); }); }
    template <typename F>
    void note(F step)
    {
        // The base step must run first and add its own entry to the log, because the next line
        // copies the newest entry into the shared journal. A base step that logged nothing would
        // repeat the previous entry or, on an empty log, read an element that does not exist.
        step();
        journal.push_back(log.back());
    }
    std::vector<std::string>& journal;
};

class JournalMonsters : public FakeMonsterParty {
public:
    explicit JournalMonsters(std::vector<std::string>& j) : journal(j) {}
    void reset() override { note([&] { FakeMonsterParty::reset(); }); }
    void setup(BattleCharacterManager& m) override { note([&] { FakeMonsterParty::setup(m); }); }
    void reloadModels(bool async) override { note([&] { FakeMonsterParty::reloadModels(async); }); }
    void applyTransforms() override { note([&] { FakeMonsterParty::applyTransforms(); }); }
    void updateFrame() override { note([&] { FakeMonsterParty::updateFrame(); }); }
    void releaseModels() override { note([&] { FakeMonsterParty::releaseModels(); }); }
    void deleteMonsters() override { note([&] { FakeMonsterParty::deleteMonsters(); }); }
    void resetAfterBattle() override { note([&] { FakeMonsterParty::resetAfterBattle(); }); }
    template <typename F>
    void note(F step)
    {
        // The same order as on the party side: the entry exists only once the base step has run.
        step();
        journal.push_back(log.back());
    }
    std::vector<std::string>& journal;
};

// Set-up, per-frame update and end interleave the two sides in their fixed order.
TEST(CharacterManagerSteps, BothSidesInterleaveInTheirFixedOrder)
{
    // Declared first because both sides keep a reference to it.
    std::vector<std::string> journal;
    JournalParty party{journal};
    JournalMonsters monsters{journal};
    BattleCharacterManager manager{party, monsters};
    manager.setup(1);
    // Each stage covers both sides before the next begins, party first; separate logs could not
    // show a swap between the sides.
    EXPECT_EQ(journal, (std::vector<std::string>{"party reset", "monsters reset", "party fill", "monsters setup",
                                                 "party models", "monsters models", "party place",
                                                 "monsters transforms"}));
    journal.clear();
    manager.update();
    EXPECT_EQ(journal, (std::vector<std::string>{"party update", "monsters frame"}));
    journal.clear();
    manager.end();
    EXPECT_EQ(journal, (std::vector<std::string>{"party release", "monsters release", "party reinit", "monsters delete",
                                                 "monsters totals"}));
}

// The boost of set ability 172 is applied once however many members hold it, and only for a
// member in the battle.
TEST_F(CharacterManagerTest, TheExperienceBoostCountsOnceAndOnlyForMembersInTheBattle)
{
    SideFighter& a = addMember(0, 0);
    SideFighter& b = addMember(1, 1);
    SideFighter& gone = addMember(2, 2);
    gone.deactivate();
    monsters.exp = 1000;
    gone.setAbilities = {BattleCharacterManager::kExperienceBoostAbility};
    // The absent holder neither boosts the total nor takes a share: 1000 / 2 = 500.
    EXPECT_EQ(manager.experienceShare(), 500u);
    a.setAbilities = {BattleCharacterManager::kExperienceBoostAbility};
    b.setAbilities = {BattleCharacterManager::kExperienceBoostAbility};
    // One boost gives 1500 / 2 = 750; applying it for each holder would give 2250 / 2 = 1125.
    EXPECT_EQ(manager.experienceShare(), 750u);
}

}  // namespace
