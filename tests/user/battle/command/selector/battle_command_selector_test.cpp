#include "user/battle/command/selector/battle_command_selector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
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
    EXPECT_EQ(selector.getPendingSpellMpCost(), 0) << "only while the second spell is chosen";
    EXPECT_EQ(selector.getCursorAbilityId(false), kDouble) << "the second record's command";
    targets.target = 8;
    targets.script = {CommandTargets::kSettled};
    selector.update();
    EXPECT_TRUE(selector.isFinished());
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(kDouble));
    EXPECT_EQ(player.getAction(0)->ability, static_cast<u32>(kFire));
    EXPECT_EQ(player.getAction(1)->ability, static_cast<u32>(kFire));
    EXPECT_EQ(player.getAction(1)->targets[0], 8);
}

// In the spell list a usable spell is taken with the confirm sound, and back leaves the list
// with the back sound.
TEST_F(SelectorTest, TheSpellListConfirmsAndBacksOutWithTheirSounds)
{
    data.mp = 69;
    startSelection();
    hud.picked = kDouble;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kMagicList);
    frames(1);
    sounds.system.clear();
    hud.subPick = 0;  // Fire
    selector.update();
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kConfirm});
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    targets.script = {CommandTargets::kSettled};
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kSecondMagicList);
    frames(1);
    sounds.system.clear();
    hud.triggered.insert(btl::CommandHud::kButtonBack);
    selector.update();
    hud.triggered.clear();
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kBack});
}

// On the item list an entry taken for its target gives the confirm sound; one whose target the
// selector refuses gives the refusal sound and the list stays; back leaves the list with the
// back sound and forgets the item.
TEST_F(SelectorTest, TheItemListConfirmsRefusesAndBacksOutWithTheirSounds)
{
    startSelection();
    hud.picked = kItem;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kItemList);
    frames(2);
    targets.refused = {kItem};
    sounds.system.clear();
    lists.select = 1;  // the potion: entry 0 is the weapon page
    lists.confirm = true;
    selector.update();
    lists.confirm = false;
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kRefuse});
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kItemList);

    sounds.system.clear();
    lists.back = true;
    selector.update();
    lists.back = false;
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kBack});
    EXPECT_EQ(selector.getRecord(0).item, 0u);
    frames(2);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);

    frames(2);  // the warm-up again
    targets.refused.clear();
    hud.picked = kItem;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kItemList);
    frames(2);
    sounds.system.clear();
    lists.select = 1;
    lists.confirm = true;
    selector.update();
    lists.confirm = false;
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kConfirm});
    frames(2);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
}

// Backing out of a sub-list (here the kind 2 items) gives the back sound; the record returns to
// command 1 without an item.
TEST_F(SelectorTest, TheSubListBacksOutWithTheBackSound)
{
    data.items[kEther].consumableFlags = 0x42;  // a kind 2 item
    startSelection();
    hud.picked = 54;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kSubList);
    frames(1);
    selector.getRecord(0).item = kEther;
    sounds.system.clear();
    hud.triggered.insert(btl::CommandHud::kButtonBack);
    selector.update();
    hud.triggered.clear();
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kBack});
    EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(kFight));
    EXPECT_EQ(selector.getRecord(0).item, 0u);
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
    sounds.system.clear();
    selector.update();
    lists.confirm = false;
    EXPECT_EQ(body.weaponChanges, (std::vector<std::pair<s32, s32>>{{0, 700}}));
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kConfirm});
    EXPECT_FALSE(selector.isFinished());
    frames(2);  // the player's record is refreshed, the list closes and the turn is used
    EXPECT_TRUE(selector.isFinished());
    EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(btl::command::kEquipChanged));
    EXPECT_TRUE(targets.begun.empty());
}

// Choosing the weapon the second hand holds uses it as the item; backing out of its target
// reopens the item list on the weapon page of that hand, not of the attacking hand.
TEST_F(SelectorTest, BackingOutOfAHeldWeaponsTargetReopensItsHandsWeaponPage)
{
    constexpr s32 kFirstHandWeapon = 702, kSecondHandWeapon = 704;
    data.items[kFirstHandWeapon] = {false, true, true, false, 0};
    data.items[kSecondHandWeapon] = {false, true, true, false, 0};
    data.hands[0] = kFirstHandWeapon;
    data.hands[1] = kSecondHandWeapon;
    body.hand = 0;  // the first hand attacks
    startSelection();
    hud.picked = kItem;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kItemList);
    frames(2);
    lists.select = 0;
    lists.confirm = true;  // the leading entry: the weapon page of the attacking hand
    selector.update();
    lists.confirm = false;
    ASSERT_EQ(selector.itemList().page(), btl::BattleItemDrawer::kWeaponPage);
    ASSERT_EQ(selector.itemList().listHand(), 0);
    lists.chosen = btl::BattleItemDrawer::kHandWidget[1];  // the second hand's band
    selector.update();
    ASSERT_EQ(selector.itemList().listHand(), 1);
    sounds.system.clear();
    selector.update();  // the same hand again: its held weapon is chosen
    lists.chosen = 0;
    for (int i = 0; i < 3 && selector.mode() != BattleCommandSelector::kTarget; ++i) selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kConfirm});
    ASSERT_FALSE(targets.begun.empty());
    EXPECT_EQ(targets.begun.back(), static_cast<s32>(btl::command::kItem));

    targets.script = {CommandTargets::kBackedOut};
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kItemList);
    frames(2);
    EXPECT_EQ(selector.itemList().page(), btl::BattleItemDrawer::kWeaponPage);
    EXPECT_EQ(selector.itemList().listHand(), 1);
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

// The command window starts on the first of the first five slots that holds a command; with
// those five empty it starts on row 0.
TEST_F(SelectorTest, TheCursorStartsOnTheFirstFilledSlotOfTheFirstFive)
{
    const struct {
        std::vector<s32> slots;
        s32 row;
    } cases[] = {
        {{0, 0, kFight, kBlack, 0, 0, 0}, 2},
        {{0, 0, 0, 0, kFight, 0, 0}, 4},
        {{0, 0, 0, 0, 0, kFight, kBlack}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        data.slots = c.slots;
        selector.close();
        ASSERT_TRUE(selector.begin(player));
        EXPECT_EQ(data.startRow, c.row);
    }
}

// A tap on the list takes the command under the cursor the same way as the pad.
TEST_F(SelectorTest, ATapTakesTheCommandUnderTheCursor)
{
    startSelection();
    hud.tapped = kFight;
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(targets.begun, (std::vector<s32>{kFight}));
}

// Commands 2, 3, 27 and 46 commit at once with the hand cursors hidden; 52 and 65 commit at
// once with the record's targets cleared and the hand cursors left alone.
TEST_F(SelectorTest, CommandsThatCommitAtOnce)
{
    const struct {
        s32 command;
        bool handsHidden;
        s16 target;
    } cases[] = {{2, true, 7}, {3, true, 7}, {27, true, 7}, {46, true, 7}, {52, false, -1}, {65, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        selector.close();
        player.actionState = BaseBattleCharacter::kAwaitingCommand;
        startSelection();
        selector.getRecord(0).setTarget(0, 7);
        hud.handHides = 0;
        hud.picked = c.command;
        selector.update();
        EXPECT_TRUE(selector.isFinished());
        EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(c.command));
        EXPECT_EQ(player.getAction(0)->targets[0], c.target);
        EXPECT_EQ(hud.handHides > 0, c.handsHidden);
        EXPECT_TRUE(targets.begun.empty());
    }
}

// Command 45 only clears the record's targets; 19 becomes 20 under condition 25 before its
// target choice.
TEST_F(SelectorTest, CommandsWithTheirOwnSmallRules)
{
    startSelection();
    selector.getRecord(0).setTarget(0, 7);
    hud.picked = 45;
    selector.update();
    EXPECT_EQ(selector.getRecord(0).targets[0], -1);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    EXPECT_FALSE(selector.isFinished());
    EXPECT_TRUE(targets.begun.empty());

    const struct {
        bool stopped;
        s32 command;
    } cases[] = {{false, 19}, {true, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        selector.close();
        targets.begun.clear();
        player.conditions = common::ConditionSet();
        startSelection();
        if (c.stopped) player.conditions.set(25);
        hud.picked = 19;
        selector.update();
        EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
        EXPECT_EQ(targets.begun, std::vector<s32>{c.command});
    }
}

// Each magic command opens its own book, and a spell chosen there takes the command of its
// magic type as chosen from a list (type 5 becomes 6 there, not 9).
TEST_F(SelectorTest, EachMagicCommandOpensItsBookAndASpellTakesItsTypesListCommand)
{
    constexpr s32 kWhite = 5, kSummon = 13, kDark = 83;
    for (s32 c : {kWhite, kSummon, kDark}) data.abilities[c] = 1;
    data.spells = {{310, 1}, {320, 0}, {330, 2}, {340, 5}, {350, 6}};
    data.books = {{1, {310}}, {0, {320}}, {2, {330}}, {6, {340, 350}}};
    const struct {
        s32 command;
        s32 entry;
        s32 spell, recordCommand;
    } cases[] = {
        {kWhite, 0, 310, 5}, {kBlack, 0, 320, 6}, {kSummon, 0, 330, 13}, {kDark, 0, 340, 6}, {kDark, 1, 350, 83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.spell);
        selector.close();
        startSelection();
        hud.picked = c.command;
        selector.update();
        ASSERT_EQ(selector.mode(), BattleCommandSelector::kMagicList);
        frames(1);
        hud.subPick = c.entry;
        selector.update();
        frames(2);
        ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
        EXPECT_EQ(selector.getRecord(0).ability, static_cast<u32>(c.spell));
        EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(c.recordCommand));
    }
}

// A spell put straight in a command slot takes its type's direct command: type 5 gives 9.
TEST_F(SelectorTest, ASpellInACommandSlotTakesItsTypesDirectCommand)
{
    data.spells = {{340, 5}, {320, 0}};
    const struct {
        s32 spell, command;
    } cases[] = {{340, 9}, {320, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        selector.close();
        targets.begun.clear();
        startSelection();
        hud.picked = c.spell;
        selector.update();
        ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
        EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(c.command));
        EXPECT_EQ(selector.getRecord(0).ability, static_cast<u32>(c.spell));
    }
}

// The item commands of the sub-list open its kinds: songs 0, throwing weapons 1, item
// command 54's items 2 and power-up items 3.
TEST_F(SelectorTest, SubListCommandsOpenTheirKinds)
{
    const struct {
        s32 command, kind;
    } cases[] = {{18, 0}, {42, 1}, {54, 2}, {kPowerUp, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        selector.close();
        startSelection();
        hud.picked = c.command;
        selector.update();
        ASSERT_EQ(selector.mode(), BattleCommandSelector::kSubList);
        EXPECT_EQ(selector.subList().kind(), c.kind);
    }
}

// An item in a command slot: one that is not a consumable goes to the target choice with none
// in the bag; one without its battle-use flag is refused whatever the bag holds.
TEST_F(SelectorTest, AnItemInASlotByItsKindAndBattleUse)
{
    const struct {
        const char* what;
        bool consumable, battleUsable;
        s32 count;
        bool target;
    } cases[] = {
        {"equipment, none in the bag", false, true, 0, true},
        {"consumable without battle use", true, false, 2, false},
        {"consumable with battle use", true, true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data.items[kPotion].consumable = c.consumable;
        data.items[kPotion].battleUsable = c.battleUsable;
        data.bag = {{kPotion, c.count}};
        data.slots = {kPotion, kFight, 0, 0, 0, 0, 0};
        selector.close();
        sounds.system.clear();
        startSelection();
        hud.picked = kPotion;
        selector.update();
        EXPECT_EQ(selector.mode() == BattleCommandSelector::kTarget, c.target);
        ASSERT_EQ(sounds.system.size(), 1u);
        EXPECT_EQ(sounds.system[0], c.target ? btl::CommandSounds::kConfirm : btl::CommandSounds::kRefuse);
    }
}

// The automatic action: 19 becomes 20 under condition 25 and 10 becomes 63 while guarding;
// confusion or berserk turn any command into 1; a spell is tested for use by itself, not by
// its command; a weapon counts only when equipped for use; an id of magic type 4 is no spell
// here; a command 1 that cannot be used leaves no action (0).
TEST_F(SelectorTest, TheAutomaticActionByItsRules)
{
    data.spells = {{320, 0}, {360, 4}};
    data.items[702] = {false, true, true, false, 0};
    data.bag = {{702, 1}};
    const struct {
        const char* what;
        s32 autoCommand;
        s32 condition, flag;
        std::set<s32> unusable, equipped;
        u32 command, ability, item;
    } cases[] = {
        {"19 under condition 25", 19, 25, -1, {}, {}, 20, 0, 0},
        {"19 without", 19, -1, -1, {}, {}, 19, 0, 0},
        {"10 while guarding", 10, -1, 5, {}, {}, 63, 0, 0},
        {"berserk", 19, 14, -1, {}, {}, 1, 0, 0},
        {"confusion", 19, 2, -1, {}, {}, 1, 0, 0},
        {"a spell whose command cannot be used", 320, -1, -1, {6}, {}, 6, 320, 0},
        {"a weapon not equipped for use", 702, -1, -1, {}, {}, 1, 0, 0},
        {"a weapon equipped for use", 702, -1, -1, {}, {702}, 4, 0, 702},
        {"an id of magic type 4", 360, -1, -1, {}, {}, 360, 0, 0},
        {"nothing usable", 19, -1, -1, {19, 1}, {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player.conditions = common::ConditionSet();
        if (c.condition >= 0) player.conditions.set(c.condition);
        player.clearBattleFlag(5);
        if (c.flag >= 0) player.setBattleFlag(c.flag);
        player.actionState = BaseBattleCharacter::kAwaitingCommand;
        data.unusable = c.unusable;
        data.equippedForUse = c.equipped;
        data.autoCommand = c.autoCommand;
        selector.applyAutoAction(player);
        EXPECT_EQ(player.getAction(0)->command, c.command);
        if (c.command != 0) {
            EXPECT_EQ(player.getAction(0)->ability, c.ability);
            EXPECT_EQ(player.getAction(0)->item, c.item);
        }
    }
}

// The random command of an automatic player: one of the usable commands of its list, in list
// order, by the first draw of rand16 over their count; 19 becomes 20 under condition 25.
TEST_F(SelectorTest, TheRandomCommandDrawsAmongTheUsableInListOrder)
{
    data.slots = {1, 3, 10, 18, 19, 27, 46};
    data.unusable = {3, 18};
    const s32 usable[5] = {1, 10, 19, 27, 46};
    for (u32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        RandomSeed(seed);
        const s32 drawn = usable[ds::rand16(5)];
        RandomSeed(seed);
        player.actionState = BaseBattleCharacter::kAwaitingCommand;
        player.clearBattleFlag(5);
        selector.applyRandomCommand(player);
        EXPECT_EQ(player.getAction(0)->command, static_cast<u32>(drawn));
    }
    data.slots = {19, 0, 0, 0, 0, 0, 0};
    data.unusable = {0};
    player.conditions.set(25);
    player.actionState = BaseBattleCharacter::kAwaitingCommand;
    selector.applyRandomCommand(player);
    EXPECT_EQ(player.getAction(0)->command, 20u);
}

// What the status display describes: nothing before the warm-up is over (unless forced); while
// a target is chosen, the item of command 4 or 21, the spell of a magic command, else the
// command; during the second target of a pair, record 1's command.
TEST_F(SelectorTest, TheDescribedAbilityFollowsTheModeAndTheCommand)
{
    ASSERT_TRUE(selector.begin(player));
    EXPECT_EQ(selector.getCursorAbilityId(false), 0) << "warming up";
    EXPECT_EQ(selector.getCursorAbilityId(true), kFight);
    selector.update();
    selector.update();
    data.items[kEther].consumableFlags = 0x82;
    battle.partyCount = 2;
    hud.picked = kPowerUp;
    selector.update();
    frames(1);
    hud.subPick = 0;
    selector.update();
    frames(2);
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(kPowerUp));
    EXPECT_EQ(selector.getCursorAbilityId(false), kEther);
}

// Backing out of a list returns to the command list: the record loses its targets and, for
// the magic and sub-lists, its command becomes 1; the status row is highlighted again and the
// HUD selects the command that opened the list.
TEST_F(SelectorTest, BackingOutOfAListReturnsToTheCommandListWithACleanRecord)
{
    data.items[kEther].consumableFlags = 0x42;  // a kind 2 item
    for (s32 c : {kBlack, 54}) {
        SCOPED_TRACE(c);
        selector.close();
        hud.calls.clear();
        startSelection();
        hud.picked = c;
        selector.update();
        ASSERT_NE(selector.mode(), BattleCommandSelector::kCommandList);
        selector.getRecord(0).setTarget(0, 7);
        frames(1);
        hud.triggered.insert(btl::CommandHud::kButtonBack);
        selector.update();
        hud.triggered.clear();
        frames(2);
        EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
        EXPECT_EQ(selector.getRecord(0).targets[0], -1);
        EXPECT_EQ(selector.getRecord(0).command, static_cast<u32>(kFight));
        EXPECT_EQ(hud.selected, c);
        EXPECT_NE(std::find(hud.calls.begin(), hud.calls.end(), "highlight 0"), hud.calls.end());
    }
}

// Picking a command that leaves the command list clears the status row highlight; one that
// stays does not. Every pick has the status display describe afresh.
TEST_F(SelectorTest, LeavingTheCommandListClearsTheRowHighlight)
{
    startSelection();
    hud.picked = 45;
    selector.update();
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "clearRows"), 0);
    EXPECT_EQ(status.describedResets, 1);
    hud.picked = kFight;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "clearRows"), 1);
    EXPECT_EQ(status.describedResets, 2);
}

// On the item list the player's wait base is held at 0, an entry chosen refreshes the player's
// record once before the list closes, and the target choice remembers its target.
TEST_F(SelectorTest, TheItemListHoldsTheWaitAndRefreshesThePlayerBeforeTheTarget)
{
    startSelection();
    hud.picked = kItem;
    selector.update();
    frames(2);
    body.waitBase[&player] = 9;
    const int refreshes = body.refreshes;
    selector.update();
    EXPECT_EQ(body.waitBase[&player], 0);
    lists.select = 1;  // the potion: entry 0 is the weapon page
    lists.confirm = true;
    selector.update();
    lists.confirm = false;
    EXPECT_EQ(body.refreshes, refreshes);
    selector.update();
    EXPECT_EQ(body.refreshes, refreshes + 1);
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    EXPECT_EQ(selector.getRecord(0).item, static_cast<u32>(kPotion));
    EXPECT_TRUE(targets.remembered);
}

// Abilities below 256 are listed only with bit 0 of their flag byte; from 256 on the flag byte
// is not asked.
TEST_F(SelectorTest, OnlyAbilitiesBelow256NeedTheirListedFlag)
{
    data.abilities[255] = 0;
    data.abilities[256] = 0;
    data.slots = {255, 256, kFight, 0, 0, 0, 0};
    startSelection();
    EXPECT_EQ(hud.shownIds, (std::vector<s32>{256, kFight}));
}

// Items set aside at the commit: one for command 4 with a consumable and none with equipment;
// one for commands 42 and 54.
TEST_F(SelectorTest, TheCommitSetsAsideOneItemForItsCommands)
{
    data.items[702] = {false, true, true, true, 0};
    const struct {
        s32 command, item, reserved;
    } cases[] = {{kItem, kPotion, 1}, {kItem, 702, 0}, {42, 702, 1}, {54, kEther, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.item);
        data.reserved.clear();
        player.actionState = BaseBattleCharacter::kAwaitingCommand;
        btl::BattleAction rec;
        rec.init();
        rec.command = static_cast<u32>(c.command);
        rec.item = static_cast<u32>(c.item);
        selector.commitAction(player, rec);
        EXPECT_EQ(data.reserved[c.item], c.reserved);
    }
}

// Closing hides the current-player cursor, ends the turn highlight and marks the row inactive.
TEST_F(SelectorTest, ClosingTakesDownWhatTheSelectionShowed)
{
    startSelection();
    EXPECT_TRUE(hud.cursorShown);
    EXPECT_EQ(body.turnHighlights, 1);
    selector.close();
    EXPECT_FALSE(hud.cursorShown);
    EXPECT_EQ(body.turnHighlights, 0);
    ASSERT_FALSE(status.calls.empty());
    EXPECT_EQ(status.calls.back(), "inactive 0");
}

// Backing out of a target choice opened from the command list highlights the status row again
// and goes back through the warm-up.
TEST_F(SelectorTest, BackingOutOfATargetHighlightsTheRowAgain)
{
    startSelection();
    hud.picked = kFight;
    selector.update();
    ASSERT_EQ(selector.mode(), BattleCommandSelector::kTarget);
    hud.calls.clear();
    targets.script = {CommandTargets::kBackedOut};
    selector.update();
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kCommandList);
    EXPECT_EQ(selector.playerState(), BattleCommandSelector::kWarmUp0);
    EXPECT_NE(std::find(hud.calls.begin(), hud.calls.end(), "highlight 0"), hud.calls.end());
}

// An item entry that cannot be used now is refused and its id leaves the record.
TEST_F(SelectorTest, AnUnusableItemEntryIsRefusedAndForgotten)
{
    startSelection();
    hud.picked = kItem;
    selector.update();
    frames(2);
    data.unusable = {kPotion};
    selector.getRecord(0).item = kEther;
    sounds.system.clear();
    lists.select = 1;
    lists.confirm = true;
    selector.update();
    lists.confirm = false;
    EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kRefuse});
    EXPECT_EQ(selector.getRecord(0).item, 0u);
    EXPECT_EQ(selector.mode(), BattleCommandSelector::kItemList);
}

// A player taken out of the selection (battle flag 34) ends it at its next frame without an
// action, as one whose conditions stop command input does.
TEST_F(SelectorTest, AnExcludedPlayerEndsTheSelectionWithoutAnAction)
{
    startSelection();
    player.setBattleFlag(34);
    selector.update();
    EXPECT_TRUE(selector.isFinished());
    EXPECT_EQ(player.actionState, BaseBattleCharacter::kAwaitingCommand);
}

// The commit clears battle flag 4 whatever the command, and shows or hides the weapons only for
// a player without battle flag 32.
TEST_F(SelectorTest, TheCommitClearsFlagFourAndLeavesTheWeaponsOfAPlayerShownApart)
{
    data.abilities[kFight] = 0x20;
    const struct {
        bool shownApart;
        bool weaponsTouched;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownApart);
        body.weaponsShown.clear();
        player.actionState = BaseBattleCharacter::kAwaitingCommand;
        player.setBattleFlag(4);
        if (c.shownApart) player.setBattleFlag(32);
        btl::BattleAction rec;
        rec.init();
        rec.command = kFight;
        selector.commitAction(player, rec);
        EXPECT_FALSE(player.isBattleFlag(4));
        EXPECT_EQ(body.weaponsShown.count(&player) != 0, c.weaponsTouched);
    }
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

// A random command that names magic of type 4 stops the program.
TEST_F(SelectorDeathTest, ARandomCommandOfMagicTypeFourIsFatal)
{
    data.spells[360] = 4;
    data.slots = {360, 0, 0, 0, 0, 0, 0};
    data.unusable = {0};
    EXPECT_DEATH(selector.applyRandomCommand(player), "this is not magic\\.");
}

// Backing out of the second spell of a double cast returns to the first target only when the
// target selector accepts the first spell again; otherwise the second spell's target is chosen.
TEST_F(SelectorTest, BackingOutOfTheSecondListReturnsToTheFirstTargetOnlyWhenAccepted)
{
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        targets.refused.clear();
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
        if (!accepted) targets.refused = {kDouble};
        hud.triggered.insert(btl::CommandHud::kButtonBack);
        selector.update();
        hud.triggered.clear();
        frames(2);
        EXPECT_EQ(selector.mode(), accepted ? BattleCommandSelector::kTarget : BattleCommandSelector::kSecondTarget);
        EXPECT_EQ(targets.remembered, !accepted);
        EXPECT_EQ(targets.current, &selector.getRecord(accepted ? 0 : 1));
        selector.close();
    }
}

// An item the bag no longer holds can still be chosen from the list while it is equipped in
// either hand; held nowhere it is refused.
TEST_F(SelectorTest, AnItemEquippedInEitherHandCountsAsHeld)
{
    data.bag = {{kPotion, 2}, {kEther, 0}};
    const struct {
        s32 hand0, hand1;
        bool taken;
    } cases[] = {{-1, kEther, true}, {kEther, -1, true}, {-1, -1, false}, {kPotion, kPotion, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand0 * 10000 + c.hand1);
        data.hands[0] = c.hand0;
        data.hands[1] = c.hand1;
        startSelection();
        hud.picked = kItem;
        selector.update();
        frames(3);
        sounds.system.clear();
        lists.select = 2;  // the ether
        lists.confirm = true;
        selector.update();
        lists.confirm = false;
        frames(2);
        if (c.taken) {
            EXPECT_EQ(selector.mode(), BattleCommandSelector::kTarget);
            EXPECT_EQ(selector.getRecord(0).item, static_cast<u32>(kEther));
        } else {
            EXPECT_EQ(selector.mode(), BattleCommandSelector::kItemList);
            EXPECT_EQ(sounds.system, std::vector<s32>{btl::CommandSounds::kRefuse});
        }
        selector.close();
    }
}

}  // namespace
