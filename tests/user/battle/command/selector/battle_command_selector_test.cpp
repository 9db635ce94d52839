#include "user/battle/command/selector/battle_command_selector.h"

#include <gtest/gtest.h>

#include "tests/user/battle/command/command_doubles.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleCommandSelector;
using btl::CommandTargets;
using cmdtest::TestPlayer;

constexpr s32 kFight = 1, kItem = 4, kBlack = 6, kDouble = 17, kPowerUp = 21;
constexpr s32 kFire = 300, kBlizzard = 301, kPotion = 5001, kEther = 5002;

class SelectorTest : public ::testing::Test {
protected:
    SelectorTest() : player(0, 0), selector(services())
    {
        battle.add(player);
        player.actionState = BaseBattleCharacter::kAwaitingCommand;
        for (s32 c : {kFight, kItem, kBlack, kDouble, kPowerUp, 3, 10, 48, 65}) data.abilities[c] = 1;
        data.slots = {kFight, kBlack, kItem, kDouble, kPowerUp, 48, 0};
        data.spells = {{kFire, 0}, {kBlizzard, 0}};
        data.costs = {{kFire, 30}, {kBlizzard, 40}};
        data.books[0] = {kFire, kBlizzard};
        data.learned = {6};
        data.items[kPotion] = {};
        data.items[kEther] = {};
        data.bag = {{kPotion, 2}, {kEther, 5}};
    }

    btl::CommandServices services()
    {
        btl::CommandServices s;
        s.battle = &battle;
        s.hud = &hud;
        s.lists = &lists;
        s.status = &status;
        s.sounds = &sounds;
        s.targets = &targets;
        s.data = &data;
        s.body = &body;
        return s;
    }

    // Begins the player's selection and runs the two warm-up frames.
    void startSelection()
    {
        ASSERT_TRUE(selector.begin(player));
        selector.update();
        selector.update();
        ASSERT_TRUE(selector.isReady());
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) selector.update();
    }

    cmdtest::FakeBattle battle;
    cmdtest::FakeHud hud;
    cmdtest::FakeListHud lists;
    cmdtest::FakeStatus status;
    cmdtest::FakeSounds sounds;
    cmdtest::FakeTargets targets;
    cmdtest::FakeData data;
    cmdtest::FakeBody body;
    TestPlayer player;
    BattleCommandSelector selector;
};

TEST_F(SelectorTest, FightOnAMonsterLeavesCommandOneAndTheTargetInTheActionRecord)
{
    startSelection();
    EXPECT_EQ(hud.shownIds, (std::vector<s32>{kFight, kBlack, kItem, kDouble, kPowerUp, 48}));
    hud.picked = kFight;  // the pad confirms the first command
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(targets.begun, (std::vector<s32>{kFight}));
    targets.target = 7;
    targets.script = {CommandTargets::kRunning, CommandTargets::kSettled};
    selector.update();
    EXPECT_FALSE(selector.isFinished());
    selector.update();
    EXPECT_TRUE(selector.isFinished());
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(kFight));
    EXPECT_EQ(player.getAction(0)->targets[0], 7);
    EXPECT_NE(player.actionState, BaseBattleCharacter::kAwaitingCommand);
    EXPECT_EQ(sounds.system, (std::vector<s32>{btl::CommandSounds::kConfirm}));
}

TEST_F(SelectorTest, CommitActionTable)
{
    struct Row {
        s32 command;
        s32 abilityFlags;
        s32 state;
        s32 flag3, flag5;
        s32 waitBase;
        bool weapons;
    };
    const Row rows[] = {
        {3, 0x20, BaseBattleCharacter::kGaugeFilling, 1, 1, 0, true},
        {10, 0x40, BaseBattleCharacter::kGaugeFilling, 0, 1, 1, false},
        {63, 0x60, BaseBattleCharacter::kGaugeFilling, 0, 0, 1, true},
        {kFight, 0x00, BaseBattleCharacter::kReady, 0, 1, 0, false},
        {65, 0x00, BaseBattleCharacter::kPairWait, 0, 1, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        data.abilities[row.command] = row.abilityFlags;
        player.actionState = BaseBattleCharacter::kAwaitingCommand;
        player.gauge = 1000;
        player.setBattleFlag(3);
        if (row.command != 10) player.setBattleFlag(5);
        btl::BattleAction rec;
        rec.init();
        rec.command = static_cast<u32>(row.command);
        rec.setTarget(0, 2);
        selector.commitAction(player, rec);
        EXPECT_EQ(player.actionState, row.state);
        EXPECT_EQ(player.isBattleFlag(3), row.flag3 == 1);
        EXPECT_EQ(player.isBattleFlag(5), row.flag5 == 1);
        EXPECT_EQ(body.waitBase[&player], row.waitBase);
        EXPECT_EQ(body.weaponsShown[&player], row.weapons);
        EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(row.command));
        if (row.state == BaseBattleCharacter::kGaugeFilling) {
            EXPECT_EQ(player.gauge, 0);
        }
    }
    EXPECT_EQ(player.coverTargetId, 2);
    EXPECT_EQ(battle.pairLinks, 1);

    // Command 0 only resets the action.
    player.actionState = BaseBattleCharacter::kAwaitingCommand;
    btl::BattleAction none;
    none.init();
    selector.commitAction(player, none);
    EXPECT_EQ(player.actionState, BaseBattleCharacter::kGaugeFilling);
    EXPECT_EQ(player.getAction(0)->command, 65u);

    // Command 17 writes both records; command 21 sets aside one item per party member.
    player.actionState = BaseBattleCharacter::kAwaitingCommand;
    selector.getRecord(1).command = kDouble;
    selector.getRecord(1).ability = kBlizzard;
    btl::BattleAction dbl;
    dbl.init();
    dbl.command = kDouble;
    dbl.ability = kFire;
    selector.commitAction(player, dbl);
    EXPECT_EQ(player.getAction(0)->ability, static_cast<u32>(kFire));
    EXPECT_EQ(player.getAction(1)->ability, static_cast<u32>(kBlizzard));
    btl::BattleAction power;
    power.init();
    power.command = kPowerUp;
    power.item = kEther;
    battle.partyCount = 4;
    selector.commitAction(player, power);
    EXPECT_EQ(data.reserved[kEther], 4);
}

TEST_F(SelectorTest, CommandListEntries)
{
    // Empty slots and unlisted abilities are left out; 10 turns into 63 while guarding (greyed
    // when it cannot be aimed), 19 into 20 under condition 25; unusable commands are greyed.
    data.abilities[10] = 1;
    data.abilities[19] = 1;
    data.abilities[3] = 0;  // not listed
    data.slots = {0, 10, 3, 19, kBlack, kFight, -1};
    data.unusable = {kBlack};
    player.setBattleFlag(5);
    player.conditions.set(25);
    targets.refused = {63};
    startSelection();
    EXPECT_EQ(hud.shownIds, (std::vector<s32>{63, 20, kBlack, kFight}));
    EXPECT_EQ(hud.shownFlags, (std::vector<s32>{0, 1, 0, 1}));
    EXPECT_EQ(data.startRow, 1);
    // A flag that changes is pushed to the HUD on the next frame.
    data.unusable.clear();
    selector.update();
    EXPECT_EQ(hud.shownFlags, (std::vector<s32>{0, 1, 1, 1}));
    EXPECT_EQ(hud.freshBuilds, 1);
}

TEST_F(SelectorTest, ARefusedCommandKeepsTheCommandList)
{
    startSelection();
    data.unusable.insert(kBlack);
    hud.picked = kBlack;
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    EXPECT_EQ(sounds.system, (std::vector<s32>{btl::CommandSounds::kRefuse}));
    // The unsettled magic command 48 opens no list: refused too.
    hud.picked = 48;
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    ASSERT_FALSE(sounds.system.empty());
    EXPECT_EQ(sounds.system.back(), btl::CommandSounds::kRefuse);
}

TEST_F(SelectorTest, PowerUpNeedsOneItemPerPartyMember)
{
    data.items[kEther].consumableFlags = 0x82;
    battle.partyCount = 6;  // 5 ethers are too few
    startSelection();
    hud.picked = kPowerUp;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kSubList);
    ASSERT_FALSE(lists.texts.empty());
    EXPECT_EQ(lists.texts.back().colour, 12);
    frames(1);
    hud.subPick = 0;
    selector.update();
    ASSERT_FALSE(sounds.system.empty());
    EXPECT_EQ(sounds.system.back(), btl::CommandSounds::kRefuse);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kSubList);
    battle.partyCount = 5;
    hud.subPick = 0;
    selector.update();
    EXPECT_EQ(sounds.system.back(), btl::CommandSounds::kConfirm);
    frames(2);  // close the list: the target choice begins
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    targets.script = {CommandTargets::kSettled};
    selector.update();
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(kPowerUp));
    EXPECT_EQ(data.reserved[kEther], 5);
}

TEST_F(SelectorTest, DoubleCastChoosesTwoSpellsUnderThePairRule)
{
    data.mp = 69;
    startSelection();
    hud.picked = kDouble;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kMagicList);
    frames(1);
    hud.subPick = 0;  // Fire
    selector.update();
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    targets.script = {CommandTargets::kSettled};
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kSecondMagicList);
    EXPECT_EQ(selector.getPendingSpellMpCost(), 30);
    frames(1);
    hud.subPick = 1;  // Blizzard: 30 + 40 > 69
    selector.update();
    ASSERT_FALSE(sounds.system.empty());
    EXPECT_EQ(sounds.system.back(), btl::CommandSounds::kRefuse);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kSecondMagicList);
    hud.subPick = 0;  // Fire again: 60
    selector.update();
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kSecondTarget);
    targets.target = 8;
    targets.script = {CommandTargets::kSettled};
    selector.update();
    EXPECT_TRUE(selector.isFinished());
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(kDouble));
    EXPECT_EQ(player.getAction(0)->ability, static_cast<u32>(kFire));
    EXPECT_EQ(player.getAction(1)->ability, static_cast<u32>(kFire));
    EXPECT_EQ(player.getAction(1)->targets[0], 8);
}

// While a target is chosen the status display describes the record's spell for a magic
// command, and the command itself for any other, double casting (17) included.
TEST_F(SelectorTest, TheDescribedAbilityWhileATargetIsChosen)
{
    startSelection();
    EXPECT_EQ(selector.getCursorAbilityId(false), kFight) << "the command under the cursor";
    hud.picked = kBlack;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kMagicList);
    frames(1);
    hud.subPick = 0;  // Fire
    selector.update();
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(kBlack));
    EXPECT_EQ(selector.getCursorAbilityId(false), kFire);
}

TEST_F(SelectorTest, TheDescribedAbilityOfADoubleCastIsTheCommand)
{
    startSelection();
    hud.picked = kDouble;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kMagicList);
    frames(1);
    hud.subPick = 0;  // Fire
    selector.update();
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(kDouble));
    EXPECT_EQ(selector.getRecord(0).ability, static_cast<u32>(kFire));
    EXPECT_EQ(selector.getCursorAbilityId(false), kDouble);
}

TEST_F(SelectorTest, BackingOutOfTheSecondListReturnsToTheFirstTarget)
{
    startSelection();
    hud.picked = kDouble;
    selector.update();
    frames(1);
    hud.subPick = 0;
    selector.update();
    frames(2);
    targets.script = {CommandTargets::kSettled};
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kSecondMagicList);
    frames(1);
    hud.triggered.insert(btl::CommandHud::kButtonBack);
    selector.update();
    hud.triggered.clear();
    frames(2);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_FALSE(targets.remembered);
    EXPECT_EQ(selector.getRecord(0).ability, static_cast<u32>(kFire));
}

TEST_F(SelectorTest, BackingOutOfATargetOpenedFromAListReopensTheList)
{
    startSelection();
    hud.picked = kBlack;
    selector.update();
    frames(1);
    hud.subPick = 1;
    selector.update();
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    targets.script = {CommandTargets::kBackedOut};
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kMagicList);
    EXPECT_EQ(lists.select, 1);  // the cursor stays on the spell
    // Backing out of the list returns to the command list and its warm-up.
    frames(1);
    hud.triggered.insert(btl::CommandHud::kButtonBack);
    selector.update();
    hud.triggered.clear();
    frames(2);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    EXPECT_EQ(selector.playerState(), BattleCommandSelector::kWarmUp0);
}

// The list row of the command picked is remembered for the player's party position and
// handed back when the choice returns to the command list, with the command to select; a
// new selection forgets it (its first row).
TEST_F(SelectorTest, BackingOutOfATargetReturnsToTheRememberedRow)
{
    data.slots = {kBlack, kItem, kDouble, kFight, 0, 0, 0};
    startSelection();
    hud.row = 3;
    hud.picked = kFight;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    hud.row = 0;  // the list was redrawn meanwhile
    targets.script = {CommandTargets::kBackedOut};
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    EXPECT_EQ(hud.selected, kFight);
    EXPECT_EQ(hud.selectedRow, 3);
    EXPECT_EQ(data.restores, 1);

    // A refused command is not remembered.
    frames(2);
    data.unusable = {kDouble};
    hud.row = 2;
    hud.picked = kDouble;
    selector.update();
    EXPECT_EQ(data.savedRow, 3);

    selector.close();
    startSelection();
    EXPECT_EQ(data.savedRow, -1);
}

TEST_F(SelectorTest, EquippingAnotherWeaponUsesTheTurn)
{
    data.items[700] = {false, true, true, false, 0};
    data.items[702] = {false, true, false, false, 0};
    data.items[6000] = {false, true, false, false, 0};  // the bare hand
    data.bag.push_back({700, 1});
    data.hands[0] = 702;
    startSelection();
    hud.picked = kItem;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kItemList);
    frames(2);  // the list is built for the player
    EXPECT_EQ(selector.itemList().itemCount(), 2);
    lists.select = 0;
    lists.confirm = true;  // the leading entry: the weapon page
    selector.update();
    lists.confirm = false;
    ASSERT_EQ(selector.itemList().page(), btl::BattleItemDrawer::kWeaponPage);
    lists.select = 0;
    lists.confirm = true;  // equip 700 in the first hand
    selector.update();
    lists.confirm = false;
    EXPECT_EQ(body.weaponChanges, (std::vector<std::pair<s32, s32>>{{0, 700}}));
    EXPECT_FALSE(selector.isFinished());
    frames(2);  // the player's record is refreshed, the list closes and the turn is used
    EXPECT_TRUE(selector.isFinished());
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(btl::command::kEquipChanged));
    EXPECT_TRUE(targets.begun.empty());
}

TEST_F(SelectorTest, AnItemInACommandSlotGoesStraightToTheTarget)
{
    data.slots = {kPotion, 0, 0, 0, 0, 0, 0};
    data.bag = {{kPotion, 0}};
    startSelection();
    EXPECT_EQ(hud.shownFlags, (std::vector<s32>{0}));  // none left: greyed
    hud.picked = kPotion;
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    data.bag = {{kPotion, 1}};
    hud.picked = kPotion;
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(kItem));
    EXPECT_EQ(selector.getCursorAbilityId(false), kPotion);
    // The potion runs out during the target choice: back to the command list.
    data.bag = {{kPotion, 0}};
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    EXPECT_EQ(selector.playerState(), BattleCommandSelector::kWarmUp0);
}

TEST_F(SelectorTest, APlayerThatCanNoLongerChooseEndsWithoutAnAction)
{
    startSelection();
    player.conditions.set(1);
    selector.update();
    EXPECT_TRUE(selector.isFinished());
    EXPECT_EQ(player.actionState, BaseBattleCharacter::kAwaitingCommand);
}

// A selection begins by pointing at the player and highlighting its status row, and is
// refused there for a player without a game character, one not alive, one whose conditions
// stop command input and one in the air (battle flag 21): no turn start sound, finished.
TEST_F(SelectorTest, APlayerWhoMayNotChooseNowIsRefusedAtTheStart)
{
    struct Case {
        const char* what;
        void (*set)(TestPlayer&, cmdtest::FakeBattle&);
    };
    const Case cases[] = {
        {"no game character", [](TestPlayer& p, cmdtest::FakeBattle&) { p.characterId = -1; }},
        {"not alive", [](TestPlayer& p, cmdtest::FakeBattle& b) { b.dead.insert(&p); }},
        {"conditions stop command input", [](TestPlayer& p, cmdtest::FakeBattle&) { p.conditions.set(1); }},
        {"in the air", [](TestPlayer& p, cmdtest::FakeBattle&) { p.setBattleFlag(21); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.characterId = 0;
        battle.dead.clear();
        player.conditions = common::ConditionSet();
        player.clearBattleFlag(21);
        c.set(player, battle);
        status.calls.clear();
        sounds.effects.clear();
        hud.cursorShown = false;
        EXPECT_FALSE(selector.begin(player));
        EXPECT_TRUE(selector.isFinished());
        EXPECT_FALSE(selector.isReady());
        EXPECT_TRUE(hud.cursorShown) << "the player is pointed at first";
        EXPECT_EQ(status.calls, std::vector<std::string>{"row 0"});
        EXPECT_TRUE(sounds.effects.empty()) << "no turn start";
    }
    player.characterId = 0;
    battle.dead.clear();
    player.conditions = common::ConditionSet();
    player.clearBattleFlag(21);
    EXPECT_TRUE(selector.begin(player));
    EXPECT_FALSE(selector.isFinished());
    EXPECT_EQ(sounds.effects, std::vector<s32>{btl::CommandSounds::kSeTurnStart});
}

TEST_F(SelectorTest, AutomaticAndRandomActions)
{
    data.autoCommand = kFire;  // a spell: cast with its type's command
    selector.applyAutoAction(player);
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(kBlack));
    EXPECT_EQ(player.getAction(0)->ability, static_cast<u32>(kFire));
    EXPECT_EQ(targets.autoFills, 1);

    player.actionState = BaseBattleCharacter::kAwaitingCommand;
    player.setBattleFlag(51);
    data.unusable.insert(20);  // not usable: falls to Fight
    selector.applyRandomCommand(player);
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(kFight));
    EXPECT_EQ(targets.defaultFills, 1);

    player.actionState = BaseBattleCharacter::kAwaitingCommand;
    targets.fillOk = false;  // nothing to aim at: no action
    data.autoCommand = kFight;
    selector.applyAutoAction(player);
    EXPECT_EQ(player.getAction(0)->command, 0u);
}

using SelectorDeathTest = SelectorTest;

TEST_F(SelectorDeathTest, ListCommandsAsAutomaticAbilitiesAreFatal)
{
    for (s32 c : {4, 5, 6, 13}) {
        data.autoCommand = c;
        EXPECT_DEATH(selector.applyAutoAction(player), "illegal auto ability\\.") << c;
    }
    EXPECT_DEATH(BattleCommandSelector second(services()), "BCM is created\\.");
    EXPECT_DEATH(selector.getRecord(2), "index over\\.");
    EXPECT_DEATH(selector.update(), "invalid player state\\.");
}

}  // namespace
