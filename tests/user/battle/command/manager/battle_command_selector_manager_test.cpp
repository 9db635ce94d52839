#include "user/battle/command/manager/battle_command_selector_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/user/battle/command/command_doubles.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleCommandSelectorManager;
using btl::BattlePlayer;
using cmdtest::TestPlayer;

// A selector that records whom it serves; a test finishes or readies it by hand.
class FakeChooser : public btl::CommandChooser {
public:
    bool begin(BattlePlayer& p) override
    {
        begun.push_back(p.getId());
        if (refuse) return false;
        current = &p;
        finished = false;
        ready = false;
        return true;
    }
    void update() override
    {
        ++updates;
        ready = true;
    }
    void close() override
    {
        ++closes;
        current = nullptr;
        finished = true;
    }
    bool isFinished() const override { return finished; }
    bool isReady() const override { return ready; }
    s32 mode() const override { return m_mode; }
    void setMode(s32 m) override { m_mode = m; }
    BattlePlayer* currentPlayer() const override { return current; }
    void applyAutoAction(BattlePlayer& p) override { autoActions.push_back(p.getId()); }
    void applyRandomCommand(BattlePlayer& p) override { randomActions.push_back(p.getId()); }
    void commitAction(BattlePlayer& p, const btl::BattleAction& r) override
    {
        committed.push_back(p.getId());
        lastRecord = r;
    }
    void prepareSprites() override { ++prepares; }
    void releaseSprites() override { ++releases; }

    bool finished = true, ready = false, refuse = false;
    s32 m_mode = 0;
    BattlePlayer* current = nullptr;
    int updates = 0, closes = 0, prepares = 0, releases = 0;
    std::vector<s32> begun, autoActions, randomActions, committed;
    btl::BattleAction lastRecord;
};

class ManagerTest : public ::testing::Test {
protected:
    ManagerTest() : manager(chooser, services())
    {
        for (s32 i = 0; i < 5; ++i) {
            players.push_back(std::make_unique<TestPlayer>(i, i));
            battle.add(*players.back());
        }
        manager.start();
    }

    btl::CommandServices services()
    {
        btl::CommandServices s;
        s.battle = &battle;
        s.hud = &hud;
        s.status = &status;
        s.sounds = &sounds;
        s.body = &body;
        return s;
    }

    TestPlayer& player(s32 i) { return *players[static_cast<size_t>(i)]; }
    void makeReady(s32 i) { player(i).actionState = BaseBattleCharacter::kAwaitingCommand; }
    std::vector<s32> queueIds() const
    {
        std::vector<s32> out;
        for (u32 i = 0; i < manager.queue().count(); ++i) out.push_back(manager.queue()[i]->getId());
        return out;
    }

    cmdtest::FakeBattle battle;
    cmdtest::FakeHud hud;
    cmdtest::FakeStatus status;
    cmdtest::FakeSounds sounds;
    cmdtest::FakeBody body;
    FakeChooser chooser;
    std::vector<std::unique_ptr<TestPlayer>> players;
    BattleCommandSelectorManager manager;
};

TEST_F(ManagerTest, ReadyPlayersAreQueuedByRankAndTheFirstChooses)
{
    makeReady(0);
    makeReady(2);
    makeReady(4);
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{4, 0, 2}));
    EXPECT_EQ(chooser.begun, (std::vector<s32>{4}));
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kChoosing);

    // All five together: positions 4, 0, 3, 1, 2.
    manager.end();
    manager.start();
    for (s32 i = 0; i < 5; ++i) makeReady(i);
    manager.queueReadyPlayers();
    EXPECT_EQ(queueIds(), (std::vector<s32>{4, 0, 3, 1, 2}));
}

TEST_F(ManagerTest, CommitMovesOnToTheNextAndIdlesWhenTheQueueRunsDry)
{
    makeReady(0);
    makeReady(2);
    manager.update();  // 0 chooses
    player(0).actionState = BaseBattleCharacter::kReady;
    chooser.finished = true;  // committed during its update
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{2}));
    ASSERT_FALSE(chooser.begun.empty());
    EXPECT_EQ(chooser.begun.back(), 2);
    player(2).actionState = BaseBattleCharacter::kReady;
    chooser.finished = true;
    manager.update();
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kIdle);
    ASSERT_FALSE(hud.calls.empty());
    EXPECT_EQ(hud.calls.back(), "clearRows all");
}

TEST_F(ManagerTest, WaitHaltsTimeOnlyOutsideTheTopList)
{
    EXPECT_FALSE(manager.isHaltingTime());  // nobody chooses
    makeReady(1);
    manager.update();
    chooser.m_mode = 0;
    EXPECT_FALSE(manager.isHaltingTime());
    for (s32 mode = 1; mode <= 6; ++mode) {
        chooser.m_mode = mode;
        EXPECT_TRUE(manager.isHaltingTime()) << mode;
    }
}

TEST_F(ManagerTest, PlayersWhoCannotChooseActByThemselves)
{
    makeReady(0);
    makeReady(1);
    makeReady(3);
    player(0).conditions.set(14);               // berserk: automatic action at once
    player(1).setBattleFlag(51);                // fixed action: command 20 on itself,
    player(1).conditions.set(2);                // before the confusion's automatic action
    player(3).setBattleFlag(39);                // automatic player: random command
    manager.update();
    EXPECT_EQ(chooser.autoActions, (std::vector<s32>{0}));
    EXPECT_EQ(chooser.committed, (std::vector<s32>{1}));
    EXPECT_EQ(chooser.lastRecord.command, 20u);
    EXPECT_EQ(chooser.lastRecord.targets[0], 1);
    EXPECT_EQ(chooser.randomActions, (std::vector<s32>{3}));
    EXPECT_TRUE(manager.queue().empty());
}

TEST_F(ManagerTest, AutoBattleWaitsFifteenFrames)
{
    battle.autoOn = true;
    makeReady(2);
    player(2).readyFrames = 14;
    manager.update();
    EXPECT_TRUE(chooser.autoActions.empty());
    EXPECT_TRUE(manager.queue().empty());
    player(2).readyFrames = 15;
    manager.update();
    EXPECT_EQ(chooser.autoActions, (std::vector<s32>{2}));

    // Confusion does not wait.
    chooser.autoActions.clear();
    makeReady(3);
    player(3).readyFrames = 0;
    player(3).conditions.set(2);
    manager.update();
    EXPECT_EQ(chooser.autoActions, (std::vector<s32>{2, 3}));

    // A fixed action goes before the automatic one, confused or not.
    for (s32 i : {2, 3}) player(i).actionState = BaseBattleCharacter::kReady;
    chooser.autoActions.clear();
    makeReady(4);
    player(4).readyFrames = 0;
    player(4).conditions.set(2);
    player(4).setBattleFlag(51);
    manager.update();
    EXPECT_EQ(chooser.committed, (std::vector<s32>{4}));
    EXPECT_TRUE(chooser.autoActions.empty());
}

TEST_F(ManagerTest, YSwitchesAutoBattleOnInTheMiddleOfAChoice)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    player(1).readyFrames = 9;
    chooser.m_mode = 3;
    hud.triggered.insert(btl::CommandHud::kButtonAuto);
    battle.autoLocked = true;
    manager.checkAutoToggle();
    EXPECT_FALSE(battle.autoOn);  // locked by the encounter
    battle.autoLocked = false;
    manager.update();
    EXPECT_TRUE(battle.autoOn);
    EXPECT_EQ(sounds.effects, (std::vector<s32>{17}));
    EXPECT_EQ(player(1).readyFrames, 0u);
    EXPECT_EQ(chooser.m_mode, 0);
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kIdle);
    EXPECT_TRUE(manager.queue().empty());
    // Off again.
    manager.checkAutoToggle();
    EXPECT_FALSE(battle.autoOn);
    EXPECT_EQ(sounds.effects.size(), 2u);
}

TEST_F(ManagerTest, XHandsTheChoiceToTheSecondPlayer)
{
    makeReady(0);
    makeReady(1);
    manager.update();   // 0 begins (warm-up)
    hud.switchPressed = true;
    hud.weaponPageShown = true;
    manager.update();   // X belongs to the weapon page: no switch, the selector runs
    EXPECT_EQ(queueIds(), (std::vector<s32>{0, 1}));
    player(0).getAction(0)->command = 1;
    player(0).getAction(1)->command = 6;
    hud.weaponPageShown = false;
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{1, 0}));
    ASSERT_FALSE(chooser.begun.empty());
    EXPECT_EQ(chooser.begun.back(), 1);
    EXPECT_EQ(player(0).getAction(0)->command, 0u);
    EXPECT_EQ(player(0).getAction(1)->command, 0u);
    EXPECT_EQ(body.motions[&player(0)], 38);
    EXPECT_EQ(body.waitBase[&player(0)], 0);

    // Before the warm-up is over no switch happens.
    const size_t begun = chooser.begun.size();
    manager.update();
    EXPECT_EQ(chooser.begun.size(), begun);
}

TEST_F(ManagerTest, TappingAWaitingPlayerSwitchesToIt)
{
    makeReady(0);
    makeReady(1);
    makeReady(3);
    manager.update();
    chooser.ready = true;
    hud.touchedId = 1;
    hud.touchedKind = 0;
    EXPECT_TRUE(manager.switchByTouch());
    EXPECT_EQ(queueIds(), (std::vector<s32>{1, 3, 0}));
    hud.touchedKind = 1;  // a monster
    chooser.ready = true;
    EXPECT_FALSE(manager.switchByTouch());
    // The walk ends at the first waiting player who can no longer choose: one behind it is
    // not reached.
    hud.touchedKind = 0;
    hud.touchedId = 0;
    player(3).conditions.set(1);
    EXPECT_FALSE(manager.switchByTouch());
    EXPECT_EQ(queueIds(), (std::vector<s32>{1, 3, 0}));
}

TEST_F(ManagerTest, EventModeEmptiesTheQueueEveryFrame)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    battle.eventMode = true;
    manager.update();
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kIdle);
    const size_t begun = chooser.begun.size();
    manager.update();
    EXPECT_EQ(chooser.begun.size(), begun);
    battle.eventMode = false;
    manager.update();
    EXPECT_EQ(chooser.begun.size(), begun + 1);
}

TEST_F(ManagerTest, QueuedPlayersThatCannotChooseAreDropped)
{
    makeReady(0);
    makeReady(1);
    makeReady(3);
    manager.update();
    player(1).conditions.set(1);     // sleep
    battle.dead.insert(&player(3));
    manager.pruneQueue();
    EXPECT_EQ(queueIds(), (std::vector<s32>{0}));
}

TEST_F(ManagerTest, RemovingTheChooserStartsTheNext)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    player(0).getAction(0)->command = 1;
    chooser.begun.clear();
    EXPECT_TRUE(manager.removePlayer(&player(0)));
    ASSERT_FALSE(status.calls.empty());
    EXPECT_EQ(status.calls.back(), "inactive 0");
    EXPECT_EQ(player(0).getAction(0)->command, 0u);
    EXPECT_EQ(queueIds(), (std::vector<s32>{1}));
    // The removed chooser, still able to choose, leaves the queue before the next start: it is
    // not begun again, and the selection runs for the player at the queue's head.
    EXPECT_EQ(chooser.begun, (std::vector<s32>{1}));
    EXPECT_EQ(chooser.currentPlayer(), &player(1));
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kChoosing);
}

// A chooser the battle takes out when it can no longer act (it fell): the next waiting player
// starts; with nobody waiting the manager goes idle.
TEST_F(ManagerTest, RemovingAFallenChooser)
{
    makeReady(2);
    makeReady(3);
    manager.update();
    BattlePlayer* first = chooser.currentPlayer();
    ASSERT_NE(first, nullptr);
    BattlePlayer* second = first == &player(2) ? &player(3) : &player(2);
    battle.dead.insert(first);
    EXPECT_TRUE(manager.removePlayer(first));
    EXPECT_EQ(queueIds(), (std::vector<s32>{second->getId()}));
    EXPECT_EQ(chooser.currentPlayer(), second);
    battle.dead.insert(second);
    EXPECT_TRUE(manager.removePlayer(second));
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kIdle);
}

TEST_F(ManagerTest, ASummonCastClosesTheSelection)
{
    makeReady(0);
    manager.update();
    battle.summonCasting = true;
    manager.update();
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kIdle);
    EXPECT_FALSE(manager.startNext());
}

TEST(ManagerDeathTest, ASixthQueuedPlayerIsFatal)
{
    cmdtest::FakeBattle battle;
    FakeChooser chooser;
    btl::CommandServices s;
    s.battle = &battle;
    BattleCommandSelectorManager manager(chooser, s);
    manager.start();
    std::vector<std::unique_ptr<TestPlayer>> ps;
    for (s32 i = 0; i < 6; ++i) ps.push_back(std::make_unique<TestPlayer>(i, i % 5));
    for (s32 i = 0; i < 5; ++i) manager.enqueue(*ps[static_cast<size_t>(i)]);
    EXPECT_DEATH(manager.enqueue(*ps[5]), "vector size over\\.");
}

}  // namespace

namespace {

// A player the battle had excluded gets a fresh chance once its gauge fills again: queuing it
// lifts the exclusion, so its choice starts.
TEST_F(ManagerTest, QueuingLiftsTheExclusion)
{
    player(2).setBattleFlag(34);
    makeReady(2);
    manager.update();
    EXPECT_FALSE(player(2).isBattleFlag(34));
    EXPECT_EQ(chooser.begun, (std::vector<s32>{2}));
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kChoosing);
}

// The chooser stays at the head while it chooses, even when it could no longer choose; only
// the players behind it are dropped.
TEST_F(ManagerTest, PruningKeepsTheChooser)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    ASSERT_EQ(queueIds(), (std::vector<s32>{0, 1}));
    player(0).conditions.set(1);
    manager.pruneQueue();
    EXPECT_EQ(queueIds(), (std::vector<s32>{0, 1}));
}

// A previous chooser shown apart from its normal pose keeps its pose; its wait still restarts.
TEST_F(ManagerTest, SwitchingLeavesAPlayerShownApartInItsPose)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    chooser.ready = true;
    player(0).setBattleFlag(32);
    body.waitBase[&player(0)] = 7;
    hud.calls.clear();
    EXPECT_TRUE(manager.switchTo(1));
    EXPECT_EQ(queueIds(), (std::vector<s32>{1, 0}));
    EXPECT_EQ(body.motions.count(&player(0)), 0u);
    EXPECT_EQ(body.waitBase[&player(0)], 0);
    // The command buttons and the sub-list of the previous chooser go away.
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "closeButtons"), 1);
}

// The sub-list swipe hands the choice over only from the top command list.
TEST_F(ManagerTest, TheSwipeSwitchesOnlyFromTheTopList)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    chooser.ready = true;
    hud.subListSwipe = true;
    chooser.m_mode = 2;
    const int updates = chooser.updates;
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{0, 1}));
    EXPECT_EQ(chooser.updates, updates + 1);
    chooser.m_mode = 0;
    chooser.ready = true;
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{1, 0}));
}

// Y does nothing in a wireless battle, while an event executes, or while the auto icon does not
// start to slide; switching on clears the row highlight and closes the buttons.
TEST_F(ManagerTest, YIsIgnoredWhereAutoBattleCannotChange)
{
    hud.triggered.insert(btl::CommandHud::kButtonAuto);
    battle.wireless = true;
    manager.checkAutoToggle();
    EXPECT_FALSE(battle.autoOn);
    battle.wireless = false;
    battle.eventExecuting = true;
    manager.checkAutoToggle();
    EXPECT_FALSE(battle.autoOn);
    battle.eventExecuting = false;
    hud.iconSlides = false;
    manager.checkAutoToggle();
    EXPECT_FALSE(battle.autoOn);
    EXPECT_TRUE(sounds.effects.empty());

    hud.iconSlides = true;
    hud.calls.clear();
    manager.checkAutoToggle();
    EXPECT_TRUE(battle.autoOn);
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "clearRows all"), 1);
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "closeButtons"), 1);

    hud.iconSlides = false;  // the icon is still moving: auto battle stays on, silently
    manager.checkAutoToggle();
    EXPECT_TRUE(battle.autoOn);
    EXPECT_EQ(sounds.effects.size(), 1u);
}

// The escape keys are polled every frame, in event mode too; the monsters of a wireless battle
// think only there.
TEST_F(ManagerTest, EachFramePollsTheEscapeKeysAndWirelessMonstersThinkOnlyInWirelessBattles)
{
    manager.update();
    EXPECT_EQ(hud.escapePolls, 1);
    EXPECT_EQ(battle.wirelessThinks, 0);
    battle.wireless = true;
    manager.update();
    EXPECT_EQ(hud.escapePolls, 2);
    EXPECT_EQ(battle.wirelessThinks, 1);
    battle.eventMode = true;
    manager.update();
    EXPECT_EQ(hud.escapePolls, 3);
    EXPECT_EQ(battle.wirelessThinks, 1);
}

// After the manager ends, automatic players are left alone.
TEST_F(ManagerTest, AutomaticPlayersWaitWhileTheManagerIsEnded)
{
    manager.end();
    makeReady(3);
    player(3).setBattleFlag(39);
    manager.update();
    EXPECT_TRUE(chooser.randomActions.empty());
    manager.start();
    manager.update();
    EXPECT_EQ(chooser.randomActions, (std::vector<s32>{3}));
}

// The selector runs in the very frame its choice begins, so its warm-up counts from there.
TEST_F(ManagerTest, TheSelectorRunsInTheFrameItsChoiceBegins)
{
    makeReady(0);
    manager.update();
    EXPECT_EQ(chooser.begun, (std::vector<s32>{0}));
    EXPECT_EQ(chooser.updates, 1);
}

// In auto battle an automatic player still gets its random command and no automatic action;
// a fallen player whose gauge had filled gets neither.
TEST_F(ManagerTest, AutoBattleLeavesAutomaticAndFallenPlayersAlone)
{
    battle.autoOn = true;
    makeReady(1);
    player(1).setBattleFlag(39);
    player(1).readyFrames = 15;
    makeReady(2);
    player(2).readyFrames = 15;
    battle.dead.insert(&player(2));
    makeReady(3);
    player(3).setBattleFlag(39);
    battle.dead.insert(&player(3));
    manager.update();
    EXPECT_EQ(chooser.randomActions, (std::vector<s32>{1}));
    EXPECT_TRUE(chooser.autoActions.empty());
    EXPECT_TRUE(chooser.committed.empty());
}

// After the manager ends, a ready player is not queued and no choice begins.
TEST_F(ManagerTest, AnEndedManagerQueuesNobody)
{
    manager.end();
    makeReady(0);
    manager.update();
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_TRUE(chooser.begun.empty());
    manager.start();
    manager.update();
    EXPECT_EQ(chooser.begun, (std::vector<s32>{0}));
}

// A summon cast closes the open selector; time runs on, even though the closed selector still
// holds the target choice it was in.
TEST_F(ManagerTest, ASummonCastClosesTheSelectorAndTimeRunsOn)
{
    makeReady(0);
    manager.update();
    chooser.m_mode = 3;
    ASSERT_TRUE(manager.isHaltingTime());
    const int closes = chooser.closes;
    battle.summonCasting = true;
    manager.update();
    EXPECT_EQ(chooser.closes, closes + 1);
    EXPECT_EQ(chooser.currentPlayer(), nullptr);
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kIdle);
    EXPECT_FALSE(manager.isHaltingTime());
}

// Taking out a player who only waits leaves the running choice alone.
TEST_F(ManagerTest, RemovingAWaitingPlayerLeavesTheChoiceRunning)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    player(1).getAction(0)->command = 5;
    const int closes = chooser.closes;
    status.calls.clear();
    EXPECT_TRUE(manager.removePlayer(&player(1)));
    EXPECT_EQ(queueIds(), (std::vector<s32>{0}));
    EXPECT_EQ(chooser.closes, closes);
    EXPECT_EQ(chooser.currentPlayer(), &player(0));
    EXPECT_EQ(chooser.begun, (std::vector<s32>{0}));
    EXPECT_TRUE(status.calls.empty());
    EXPECT_EQ(player(1).getAction(0)->command, 5u);
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kChoosing);
}

// A waiting player the battle excludes from selection leaves the queue in the next frame.
TEST_F(ManagerTest, AnExcludedWaitingPlayerLeavesTheQueue)
{
    makeReady(0);
    makeReady(1);
    manager.update();
    player(1).setBattleFlag(34);
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{0}));
}

// A tap on a waiting player switches only once the selector has warmed up and only from the
// top command list.
TEST_F(ManagerTest, ATapSwitchesOnlyAfterTheWarmUpAndFromTheTopList)
{
    makeReady(0);
    makeReady(1);
    hud.touchedId = 1;
    hud.touchedKind = 0;
    manager.update();  // 0 begins: not warmed up yet
    EXPECT_EQ(queueIds(), (std::vector<s32>{0, 1}));
    EXPECT_EQ(chooser.begun, (std::vector<s32>{0}));
    chooser.m_mode = 2;  // a sub-list is open
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{0, 1}));
    chooser.m_mode = 0;
    manager.update();
    EXPECT_EQ(queueIds(), (std::vector<s32>{1, 0}));
    EXPECT_EQ(chooser.begun, (std::vector<s32>{0, 1}));
}

// Y does nothing while a summon is being cast.
TEST_F(ManagerTest, YIsIgnoredDuringASummonCast)
{
    hud.triggered.insert(btl::CommandHud::kButtonAuto);
    battle.summonCasting = true;
    manager.update();
    EXPECT_FALSE(battle.autoOn);
    EXPECT_TRUE(sounds.effects.empty());
    battle.summonCasting = false;
    manager.update();
    EXPECT_TRUE(battle.autoOn);
    EXPECT_EQ(sounds.effects, (std::vector<s32>{17}));
}

// The start builds the item lists' cursor sprites; the end closes the selector, forgets the
// queue and removes the sprites.
TEST_F(ManagerTest, StartBuildsAndEndRemovesTheCursorSprites)
{
    EXPECT_EQ(chooser.prepares, 1);
    makeReady(0);
    makeReady(1);
    manager.update();
    ASSERT_EQ(chooser.currentPlayer(), &player(0));
    manager.end();
    EXPECT_EQ(chooser.releases, 1);
    EXPECT_EQ(chooser.currentPlayer(), nullptr);
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_EQ(manager.state(), BattleCommandSelectorManager::kIdle);
}

// Event mode empties the queue but leaves the open selector as it is.
TEST_F(ManagerTest, EventModeLeavesTheOpenSelectorAlone)
{
    makeReady(0);
    manager.update();
    const int closes = chooser.closes;
    battle.eventMode = true;
    manager.update();
    EXPECT_TRUE(manager.queue().empty());
    EXPECT_EQ(chooser.closes, closes);
    EXPECT_EQ(chooser.currentPlayer(), &player(0));
}

// Switching auto battle on in the middle of a choice closes the open selector.
TEST_F(ManagerTest, AutoBattleOnClosesTheOpenSelector)
{
    makeReady(0);
    manager.update();
    ASSERT_EQ(chooser.currentPlayer(), &player(0));
    const int closes = chooser.closes;
    hud.triggered.insert(btl::CommandHud::kButtonAuto);
    manager.checkAutoToggle();
    ASSERT_TRUE(battle.autoOn);
    EXPECT_EQ(chooser.closes, closes + 1);
    EXPECT_EQ(chooser.currentPlayer(), nullptr);
}

}  // namespace

namespace {

// A switch whose new chooser cannot be started is fatal.
TEST(ManagerDeathTest, ASwitchThatCannotStartTheNewChooserIsFatal)
{
    cmdtest::FakeBattle battle;
    cmdtest::FakeHud hud;
    cmdtest::FakeStatus status;
    cmdtest::FakeSounds sounds;
    cmdtest::FakeBody body;
    FakeChooser chooser;
    btl::CommandServices s;
    s.battle = &battle;
    s.hud = &hud;
    s.status = &status;
    s.sounds = &sounds;
    s.body = &body;
    BattleCommandSelectorManager manager(chooser, s);
    std::vector<std::unique_ptr<TestPlayer>> ps;
    for (s32 i = 0; i < 2; ++i) {
        ps.push_back(std::make_unique<TestPlayer>(i, i));
        battle.add(*ps.back());
        ps.back()->actionState = BaseBattleCharacter::kAwaitingCommand;
    }
    manager.start();
    manager.update();
    ASSERT_EQ(manager.queue().count(), 2u);
    chooser.refuse = true;
    EXPECT_DEATH(manager.switchTo(1), "startup command select failed\\.");
}

}  // namespace
