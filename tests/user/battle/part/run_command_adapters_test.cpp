// The command selection's links to the running battle: its game data over the item, ability
// and magic tables and the member's record, its body calls on the battle player, its battle
// facts over the fighters and its default targets through the target rules. The sample's items
// are replaced by a small set of hands: the sword, a weapon of the kind that does not attack,
// a throwing blade and a rod that casts a spell.
#include <gtest/gtest.h>

#include <optional>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/command/adapters/fighter_command_body.h"
#include "user/battle/command/adapters/game_command_data.h"
#include "user/battle/command/adapters/roster_command_battle.h"
#include "user/battle/command/adapters/selector_command_targets.h"
#include "user/battle/hud/core/hud_battle_roster.h"
#include "user/battle/hud/core/hud_game.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/target/hud_link/battle_2d_target_hud.h"
#include "user/character/player/ability_flags.h"
#include "user/character/player/equipment.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/state/param/game_parameter.h"

namespace {

using battletest::BattleRunTest;
using Hands = pl::Equipment;

constexpr s16 kBareHand = 6000, kNoAttackWeapon = 6002, kThrowingBlade = 6003, kRod = 6004;
constexpr u8 kSwordKind = 2, kNoAttackKind = btl::FighterCommandBody::kWeaponKindNoAttack;
constexpr u8 kThrowable = 1u << 0;
constexpr s32 kSecondCharacter = 2;

class CommandAdaptersTest : public BattleRunTest {
protected:
    void writeData() override
    {
        std::vector<orvtool::ItemDesc> items[4];
        items[0].push_back({});
        orvtool::ItemDesc tonic;
        tonic.id = static_cast<s16>(orvtool::kSampleTonic);
        tonic.flags = 1;
        tonic.nameMessage = 62017;  // past 32767
        items[0].push_back(tonic);
        const auto weapon = [&](s16 id, u8 kind, u8 weaponFlags, s16 spell) {
            orvtool::ItemDesc w;
            w.kind = kind;
            w.id = id;
            w.characterMask = 0x7FFF;
            w.slotMask = 1u << 0;
            w.attack = 10;
            w.hitRate = 90;
            w.weaponFlags = weaponFlags;
            w.spellId = spell;
            items[1].push_back(w);
        };
        weapon(kBareHand, 1, 0, 0);
        weapon(static_cast<s16>(orvtool::kSampleSword), kSwordKind, 0, 0);
        weapon(kNoAttackWeapon, kNoAttackKind, 0, 0);
        weapon(kThrowingBlade, kSwordKind, kThrowable, 0);
        weapon(kRod, kSwordKind, 0, orvtool::kSampleFire);
        orvtool::ItemDesc helmet;
        helmet.kind = 24;
        helmet.id = static_cast<s16>(orvtool::kSampleHelmet);
        helmet.characterMask = 0x7FFF;
        helmet.slotMask = 1u << 2;
        items[2].push_back(helmet);
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
    }

    void SetUp() override
    {
        BattleRunTest::SetUp();
        if (HasFatalFailure()) return;
        // Character 2 joins the new game's leader, so that two members can pair up.
        ASSERT_NE(pl::PlayerParty::instance().join(kSecondCharacter, 1), nullptr);
        run.emplace();
        run->start();
        hero = run->party.findById(0);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->partyData, nullptr);
    }
    void TearDown() override
    {
        if (run) run->end();
        run.reset();
        BattleRunTest::TearDown();
    }

    void hold(s32 right, s32 left)
    {
        Hands& e = hero->partyData->getEquipment();
        e.take(Hands::kRightHand);
        e.take(Hands::kLeftHand);
        if (right > 0) e.put(Hands::kRightHand, static_cast<u16>(right));
        if (left > 0) e.put(Hands::kLeftHand, static_cast<u16>(left));
    }

    std::optional<btl::BattleRun> run;
    btl::BattlePlayer* hero = nullptr;
};

// The hand a member attacks with: each hand that holds a weapon of an attacking kind; none in
// the alternate form or as a frog.
TEST_F(CommandAdaptersTest, TheAttackingHandIsTheOneHoldingAnAttackingWeapon)
{
    const s32 sword = orvtool::kSampleSword;
    struct Case {
        const char* name;
        s32 right, left;
        s32 hand;
    };
    const Case cases[] = {
        {"sword in the first hand", sword, 0, 0},
        {"sword in the second hand", 0, kThrowingBlade, 1},
        {"a weapon in each hand", sword, kRod, btl::FighterCommandBody::kBothHands},
        {"a weapon that does not attack beside a sword", kNoAttackWeapon, sword, 1},
        {"only a weapon that does not attack", kNoAttackWeapon, 0, btl::FighterCommandBody::kNoHand},
        {"empty hands", 0, 0, btl::FighterCommandBody::kNoHand},
    };
    btl::FighterCommandBody body;
    for (const Case& c : cases) {
        hold(c.right, c.left);
        EXPECT_EQ(body.attackHand(*hero), c.hand) << c.name;
    }
    hold(sword, 0);
    hero->partyData->getConditions().set(btl::cond::kFrog);
    EXPECT_EQ(body.attackHand(*hero), btl::FighterCommandBody::kNoHand) << "a frog";
    hero->partyData->getConditions().clear(btl::cond::kFrog);
    hero->setBattleFlag(btl::BattlePlayer::kFlagAlternateForm);
    EXPECT_EQ(body.attackHand(*hero), btl::FighterCommandBody::kNoHand) << "the alternate form";
}

// Choosing a bag weapon for a hand reserves it in the bag (taken out of the count until the
// change is carried out); no other hand reserves anything. The motion asked for is the one the
// player's motion step enters next.
TEST_F(CommandAdaptersTest, AWeaponChosenForAHandIsReservedInTheBag)
{
    hold(orvtool::kSampleSword, 0);
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    bag.add(kThrowingBlade, 2);
    const ItemBagEntry* blade = bag.find(static_cast<u16>(kThrowingBlade));
    ASSERT_NE(blade, nullptr);
    btl::FighterCommandBody body;
    body.reserveWeapon(*hero, 2, kThrowingBlade);
    body.reserveWeapon(*hero, -1, kThrowingBlade);
    EXPECT_EQ(blade->count, 2);
    EXPECT_EQ(blade->reserved, 0);
    body.reserveWeapon(*hero, 1, kThrowingBlade);
    EXPECT_EQ(blade->count, 1);
    EXPECT_EQ(blade->reserved, 1);
    body.reserveWeapon(*hero, 0, kThrowingBlade);
    EXPECT_EQ(blade->count, 0);
    EXPECT_EQ(blade->reserved, 2);

    constexpr s32 kSwitchMotion = 9;
    body.requestMotion(*hero, kSwitchMotion);
    EXPECT_EQ(hero->requestedMotionState, kSwitchMotion);
}

// An equipped item stands for the item command only when it casts a spell and sits in one of
// the member's five equipment slots; thrown are only weapons marked throwable.
TEST_F(CommandAdaptersTest, EquippedItemsAndThrowingWeaponsAsTheListsSeeThem)
{
    btl::GameCommandData data(gpGetGameParameter()->getItemBag());
    hold(kRod, orvtool::kSampleSword);
    EXPECT_TRUE(data.isWeaponEquippedForUse(*hero, kRod));
    EXPECT_FALSE(data.isWeaponEquippedForUse(*hero, orvtool::kSampleSword)) << "casts nothing";
    hold(orvtool::kSampleSword, 0);
    EXPECT_FALSE(data.isWeaponEquippedForUse(*hero, kRod)) << "not worn";
    EXPECT_FALSE(data.isWeaponEquippedForUse(*hero, -1));

    struct Case {
        s32 id;
        bool throwable;
    };
    for (const Case& c : {Case{kThrowingBlade, true}, Case{orvtool::kSampleSword, false},
                          Case{orvtool::kSampleTonic, false}, Case{0x8000, false}}) {
        EXPECT_EQ(data.isThrowable(c.id), c.throwable) << c.id;
    }
    // The lists name an item by its record's name message, an unsigned 16-bit number.
    EXPECT_EQ(data.nameMessage(orvtool::kSampleTonic), 62017);
}

// The member's learned books, the spells' MP costs for it, and whether a song may be sung under
// its conditions (an ability allowed under none of them is refused once one is set).
TEST_F(CommandAdaptersTest, LearnedBooksSpellCostsAndSongsUnderConditions)
{
    btl::GameCommandData data(gpGetGameParameter()->getItemBag());
    const s32 white = static_cast<s32>(orvtool::kSampleWhiteMagic), black = static_cast<s32>(orvtool::kSampleBlackMagic);
    pl::AbilityFlags& learned = hero->partyData->getAbilityFlags();
    learned.forget(black);
    learned.learnForced(white);
    EXPECT_TRUE(data.hasLearned(*hero, white));
    EXPECT_FALSE(data.hasLearned(*hero, black));
    EXPECT_EQ(data.mpCost(*hero, orvtool::kSampleCure), orvtool::kSampleCureCost);
    EXPECT_EQ(data.mpCost(*hero, orvtool::kSampleFire), orvtool::kSampleFireCost);
    EXPECT_EQ(data.mpCost(*hero, 0), 0);

    const s32 cure = orvtool::kSampleCure, row = static_cast<s32>(orvtool::kSampleRowCommand);
    EXPECT_TRUE(data.isSongUsable(*hero, cure));
    EXPECT_TRUE(data.isSongUsable(*hero, row));
    EXPECT_FALSE(data.isSongUsable(*hero, 999)) << "no such ability";
    hero->partyData->getConditions().set(btl::cond::kPoison);
    EXPECT_TRUE(data.isSongUsable(*hero, cure)) << "allowed under every condition";
    EXPECT_FALSE(data.isSongUsable(*hero, row)) << "allowed under none";
}

// The command cursor of a party position: the list's first row after a reset, the row saved
// for it afterwards, none for a position outside the party.
TEST_F(CommandAdaptersTest, TheCommandCursorComesBackToTheSavedRow)
{
    btl::GameCommandData data(gpGetGameParameter()->getItemBag());
    data.resetCursorMemory(2, 4);
    EXPECT_EQ(data.restoreCursorMemory(2), 0);
    data.saveCursorRow(2, 3);
    data.saveCursorRow(1, 5);
    EXPECT_EQ(data.restoreCursorMemory(2), 3);
    EXPECT_EQ(data.restoreCursorMemory(1), 5);
    data.resetCursorMemory(2, 4);
    EXPECT_EQ(data.restoreCursorMemory(2), 0);
    EXPECT_EQ(data.restoreCursorMemory(5), -1);
    EXPECT_EQ(data.restoreCursorMemory(-1), -1);
}

// The pair command links the two members waiting in the paired state to each other; with
// only one waiting nobody is linked.
TEST_F(CommandAdaptersTest, ThePairCommandLinksTheTwoWaitingMembers)
{
    btl::BaseBattleCharacter* waiting[2] = {};
    s32 n = 0;
    for (s32 slot = 0; slot < 5 && n < 2; ++slot) {
        btl::BaseBattleCharacter* f = run->characters.partySlot(slot);
        if (f && f->active) waiting[n++] = f;
    }
    ASSERT_EQ(n, 2);
    btl::RosterCommandBattle battle(run->characters);
    for (btl::BaseBattleCharacter* f : waiting) f->actions[0].partner = nullptr;
    waiting[0]->actionState = btl::BaseBattleCharacter::kPairWait;
    waiting[1]->actionState = btl::BaseBattleCharacter::kReady;
    battle.linkPairedPlayers();
    EXPECT_EQ(waiting[0]->actions[0].partner, nullptr);
    EXPECT_EQ(waiting[0]->actionState, btl::BaseBattleCharacter::kPairWait);

    waiting[1]->actionState = btl::BaseBattleCharacter::kPairWait;
    battle.linkPairedPlayers();
    EXPECT_EQ(waiting[0]->actions[0].partner, waiting[1]);
    EXPECT_EQ(waiting[1]->actions[0].partner, waiting[0]);
    for (btl::BaseBattleCharacter* f : waiting) EXPECT_NE(f->actionState, btl::BaseBattleCharacter::kPairWait);
}

// A command chosen without a target choice aims where the target rules aim it: "Fight" at a
// monster.
TEST_F(CommandAdaptersTest, DefaultTargetsComeFromTheTargetRules)
{
    btl::HudBattleRoster roster(btl::hudRunningGame());
    btl::Battle2DTargetHud hud(roster);
    btl::SelectorCommandTargets targets(run->characters, hud);
    btl::BattleAction fight;
    fight.init();
    fight.command = 1;
    ASSERT_TRUE(targets.fillDefaultTargets(*hero, fight));
    const btl::BaseBattleCharacter* target = run->characters.findCharacter(fight.targets[0]);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isMonster());
}

}  // namespace
