// The party actions' world reads the fight's records: the hit-timing records of the player
// data by motion, the hit-sound rows of the battle parameters by weapon kind (chosen by the
// attribute bits and the three flags in their fixed order) and the built-in hit-effect rows;
// the commands' presentation records of the battle parameters; the weapons' attribute words
// and the member's forced attribute; whether a fighter's model is still being loaded; and the
// status row redrawn through the battle's hook.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/character/player/player.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/state/param/game_parameter.h"
#include "user/battle/player_action/game/battle_player_action_world.h"
#include "user/character/player/player_party.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using btl::BattlePlayerActionWorld;
using btl::SoundId;

// The presentation record of command 77: a different value in every field.
constexpr s16 kPresented = 77;
constexpr s16 kWrappedKey = -2;  // a record whose key a command id must not wrap onto
orvtool::CommandPresentationDesc presentedRecord()
{
    orvtool::CommandPresentationDesc d;
    d.command = kPresented;
    for (s16 n = 0; n < 15; ++n) d.preparation[static_cast<std::size_t>(n)] = static_cast<s16>(4000 + n);
    d.followUp = 9999;
    d.package = 286;
    d.effect = 3;
    d.anchor = 2;
    d.seGroup = 158;
    d.seId = 5;
    return d;
}

// Weapons of the item table: one with attribute bits, one without.
constexpr s16 kBell = 7302, kStaff = 6100;
constexpr u16 kBellAttribute = 0x0128;

// Hit-sound row 1 holds a different pair in every column; row 0 only its plain pair.
constexpr s16 kPairs[11][2] = {{100, 0}, {101, 1}, {102, 2}, {103, 3}, {104, 4}, {105, 5},
                               {106, 6}, {107, 7}, {108, 8}, {109, 9}, {110, 10}};

class PlayerActionWorldTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
        chain.presentationIds = {77};  // a record of the same table that is not a motion's
        orvtool::HitTimingDesc twoHands;
        twoHands.motion = 36;
        twoHands.hand[0] = 1;
        twoHands.hand[1] = 0;
        twoHands.frame[0] = 4;
        twoHands.frame[1] = 9;
        twoHands.soundFrame[0] = 5;
        twoHands.soundFrame[1] = 10;
        orvtool::HitTimingDesc oneHit;
        oneHit.motion = 1;
        oneHit.frame[0] = 6;
        oneHit.soundFrame[0] = 7;
        chain.hitTimings = {twoHands, oneHit};
        put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
        ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());

        orvtool::BattleParamDesc param;
        orvtool::EffectPairDesc plain;
        for (auto& p : plain.pairs) p[0] = p[1] = -1;
        plain.pairs[0][0] = 50;
        plain.pairs[0][1] = 2;
        orvtool::EffectPairDesc full;
        for (int i = 0; i < 11; ++i) {
            full.pairs[i][0] = kPairs[i][0];
            full.pairs[i][1] = kPairs[i][1];
        }
        param.effectPairs = {plain, full};
        orvtool::CommandPresentationDesc wrapped;
        wrapped.command = kWrappedKey;
        param.abilityStaging = {orvtool::CommandPresentationRecord(wrapped),
                                orvtool::CommandPresentationRecord(presentedRecord())};
        put("battle_parameter.chain.lz", orvtool::WriteBattleParamFile(param));
        btl::BattleParameter::instance().load();
    }
    void TearDown() override
    {
        common::AbilityData::instance().unload();
        ItemManager::instance().unload();
        btl::BattleParameter::instance().unload();
        pl::PlayerParty::instance().unloadChainData();
        ScratchDataTreeTest::TearDown();
    }
    btl::PlayerActionGame game;
    btl::BattlePlayer member;
};

TEST_F(PlayerActionWorldTest, HitTimingRecordsAreFoundByTheMotionWithEveryField)
{
    BattlePlayerActionWorld world(game);
    btl::HitTiming r;
    ASSERT_TRUE(world.hitTiming(member, 36, &r));
    EXPECT_EQ(r.id, 36);
    EXPECT_EQ(r.hand[0], 1);
    EXPECT_EQ(r.hand[1], 0);
    EXPECT_EQ(r.frame[0], 4);
    EXPECT_EQ(r.frame[1], 9);
    EXPECT_EQ(r.soundFrame[0], 5);
    EXPECT_EQ(r.soundFrame[1], 10);
    ASSERT_TRUE(world.hitTiming(member, 1, &r));
    EXPECT_EQ(r.frame[0], 6);
    EXPECT_EQ(r.frame[1], -1);
    EXPECT_EQ(r.soundFrame[0], 7);
    EXPECT_EQ(r.soundFrame[1], -1);
    // A motion without a record, and one the table holds only as another record's id.
    EXPECT_FALSE(world.hitTiming(member, 2, &r));
    EXPECT_FALSE(world.hitTiming(member, 78, &r));
}

TEST_F(PlayerActionWorldTest, HitSoundRowsChooseTheFlagsThenTheAttributeBitsInTheirOrder)
{
    BattlePlayerActionWorld world(game);
    struct Case {
        u32 attribute;
        bool flag15, flag57, flag56;
        SoundId expected;
    };
    const Case cases[] = {
        {0, false, false, false, {100, 0}},
        {0x20, false, false, false, {101, 1}},
        {0x10, false, false, false, {102, 2}},
        {0x08, false, false, false, {103, 3}},
        {0x100, false, false, false, {104, 4}},
        {0x400, false, false, false, {105, 5}},
        {0x200, false, false, false, {106, 6}},
        {0x80, false, false, false, {107, 7}},
        {0, true, false, false, {108, 8}},
        {0, false, true, false, {109, 9}},
        {0, false, false, true, {110, 10}},
        // The order: flag 56, flag 57, the critical flag, then 0x400 before 0x100 before 0x20,
        // 0x10, 0x08, 0x200 and 0x80.
        {0xFFFF, true, true, true, {110, 10}},
        {0xFFFF, true, true, false, {109, 9}},
        {0xFFFF, true, false, false, {108, 8}},
        {0x520, false, false, false, {105, 5}},
        {0x138, false, false, false, {104, 4}},
        {0x38, false, false, false, {101, 1}},
        {0x18, false, false, false, {102, 2}},
        {0x288, false, false, false, {103, 3}},
        {0x280, false, false, false, {106, 6}},
        {0x1, false, false, false, {100, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.hitSound(1, c.attribute, c.flag15, c.flag57, c.flag56), c.expected)
            << std::hex << c.attribute << " " << c.flag15 << c.flag57 << c.flag56;
    }
    // A column that names none falls back to the plain pair; a kind without a row has none.
    EXPECT_EQ(world.hitSound(0, 0x20, true, true, true), (SoundId{50, 2}));
    EXPECT_EQ(world.hitSound(2, 0, false, false, false).group, -1);
    EXPECT_EQ(world.hitSound(-1, 0, false, false, false).group, -1);
}

TEST_F(PlayerActionWorldTest, EveryWeaponKindStrikesWithThePlainHitOfTheBuiltInRows)
{
    BattlePlayerActionWorld world(game);
    for (s32 kind = 0; kind < BattlePlayerActionWorld::kHitEffectKinds; ++kind) {
        EXPECT_EQ(world.hitEffectPackage(kind, 0, false, false), BattlePlayerActionWorld::kPlainHitPackage) << kind;
        EXPECT_EQ(world.hitEffectPackage(kind, 0xFFFF, true, true), BattlePlayerActionWorld::kPlainHitPackage) << kind;
    }
    EXPECT_EQ(world.hitEffectPackage(BattlePlayerActionWorld::kHitEffectKinds, 0, false, false), 0);
    EXPECT_EQ(world.hitEffectPackage(-1, 0, false, false), 0);
}

TEST_F(PlayerActionWorldTest, WhatActionsLeaveWithAMemberIsKeptByItsPartyPositionUntilTheBattleStarts)
{
    BattlePlayerActionWorld world(game);
    btl::BattlePlayer first, fourth, outside;
    first.partyPosition = 0;
    fourth.partyPosition = 3;
    world.setStolenItem(first, 5001);
    world.setLandingDistance(first, 16 * 4096);
    world.setLeapWord(first, 2);
    world.setFollowUp(fourth, 4804, 450 * 4096);
    world.setStolenItem(outside, 7);
    EXPECT_EQ(world.member(first).stolenItem, 5001);
    EXPECT_EQ(world.member(first).landingDistance, 16 * 4096);
    EXPECT_EQ(world.member(first).leapWord, 2);
    EXPECT_FALSE(world.hasFollowUp(first));
    EXPECT_TRUE(world.hasFollowUp(fourth));
    EXPECT_EQ(world.member(fourth).followUpWait, 450 * 4096);
    EXPECT_EQ(world.member(fourth).stolenItem, -1);
    EXPECT_EQ(world.member(outside).stolenItem, 7);

    world.member(fourth).formCounter = 3;
    world.member(fourth).formBytes[0] = world.member(fourth).formBytes[1] = 1;
    world.clearFormState(fourth, false);
    EXPECT_EQ(world.formCounter(fourth), 3);
    EXPECT_EQ(world.member(fourth).formBytes[0] + world.member(fourth).formBytes[1], 0);
    world.clearFormState(fourth, true);
    EXPECT_EQ(world.formCounter(fourth), 0);

    world.resetMembers();
    EXPECT_EQ(world.member(first).stolenItem, -1);
    EXPECT_FALSE(world.hasFollowUp(fourth));
    EXPECT_EQ(world.member(outside).stolenItem, -1);
}

TEST_F(PlayerActionWorldTest, CommandPresentationRecordsAreReadFieldByFieldByTheCommand)
{
    BattlePlayerActionWorld world(game);
    btl::CommandPresentation r;
    ASSERT_TRUE(world.commandPresentation(kPresented, &r));
    const orvtool::CommandPresentationDesc d = presentedRecord();
    EXPECT_EQ(r.id, kPresented);
    for (s32 n = 0; n < btl::CommandPresentation::kPlayerNumbers; ++n) EXPECT_EQ(r.preparation[n], 4000 + n) << n;
    EXPECT_EQ(r.followUp, d.followUp);
    EXPECT_EQ(r.package, d.package);
    EXPECT_EQ(r.effect, d.effect);
    EXPECT_EQ(r.anchor, d.anchor);
    EXPECT_EQ(r.seGroup, d.seGroup);
    EXPECT_EQ(r.seId, d.seId);
    // A command without a record; one whose id would wrap onto a negative key.
    EXPECT_FALSE(world.commandPresentation(78, &r));
    EXPECT_FALSE(world.commandPresentation(static_cast<u32>(kWrappedKey), &r));
    EXPECT_FALSE(world.commandPresentation(0x10000u + kPresented, &r));
}

TEST_F(PlayerActionWorldTest, AHandsAttributeWordIsItsWeaponsAndTheForcedOneIsTheElementOverride)
{
    std::vector<orvtool::ItemDesc> categories[4];
    orvtool::ItemDesc bell;
    bell.kind = 13;
    bell.id = kBell;
    bell.elementBits = kBellAttribute;
    orvtool::ItemDesc staff = bell;
    staff.kind = 4;
    staff.id = kStaff;
    staff.elementBits = 0;
    categories[1] = {bell, staff};
    put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
    ItemManager::instance().unload();
    ItemManager::instance().load();
    pl::Player owner;
    owner.getEquipment().put(pl::Equipment::kRightHand, static_cast<u16>(kBell));
    owner.getEquipment().put(pl::Equipment::kLeftHand, static_cast<u16>(kStaff));
    member.partyData = &owner;

    BattlePlayerActionWorld world(game);
    const btl::HandWeapon right = world.handWeapon(member, 0), left = world.handWeapon(member, 1);
    ASSERT_TRUE(right.held);
    EXPECT_EQ(right.item, kBell);
    EXPECT_EQ(right.kindIndex, 11);
    EXPECT_EQ(right.attribute, kBellAttribute);
    ASSERT_TRUE(left.held);
    EXPECT_EQ(left.kindIndex, 2);
    EXPECT_EQ(left.attribute, 0u);

    EXPECT_EQ(world.forcedAttribute(member), 0xFFFFu);  // no override
    member.attackElementOverride = 0x0220;
    EXPECT_EQ(world.forcedAttribute(member), 0x0220u);
    member.partyData = nullptr;
}

TEST_F(PlayerActionWorldTest, AMonsterHoldsSomethingToStealWhileAnyOfItsThreeStealSlotsNamesAnItem)
{
    BattlePlayerActionWorld world(game);
    btl::BattleMonster monster;
    EXPECT_FALSE(world.hasStealItem(monster));  // no record
    MonsterParameter record{};
    for (auto& pair : record.pairs) pair.a = -1;
    monster.record = &record;
    EXPECT_FALSE(world.hasStealItem(monster));
    for (u8 slot = 0; slot < MonsterParameter::kPairCount; ++slot) {
        for (auto& pair : record.pairs) pair.a = -1;
        record.pairs[slot].a = 0;  // item 0 is an item
        EXPECT_TRUE(world.hasStealItem(monster)) << int{slot};
    }
    monster.record = nullptr;
}

TEST_F(PlayerActionWorldTest, SilenceIsPermittedByTheAbilitysAllowedSetAndKindSevenByTheEquipmentsSpell)
{
    // Abilities 4001 (allows condition 5 only) and 4002 (every condition but 5); spells 4001
    // of kind 7 and 4002 of kind 6.
    orvtool::AbilityDesc allows, forbids;
    allows.id = 4001;
    allows.allowed = u64{1} << 5;
    forbids.id = 4002;
    forbids.allowed = ~(u64{1} << 5);
    put("ability.bbd", orvtool::WriteAbilityTable({allows, forbids}));
    orvtool::MagicDesc seven, six;
    seven.id = 4001;
    seven.school = 7;
    six.id = 4002;
    six.school = 6;
    put("magic_parameter.bbd", orvtool::WriteMagicTable({seven, six}));
    common::AbilityData::instance().unload();
    common::AbilityData::instance().load();
    // A weapon and a protection casting the kind-7 spell, a weapon casting the other, and a
    // consumable casting the kind-7 spell.
    std::vector<orvtool::ItemDesc> categories[4];
    auto item = [](u8 kind, s16 id, s16 spell) {
        orvtool::ItemDesc d;
        d.kind = kind;
        d.id = id;
        d.spellId = spell;
        return d;
    };
    categories[0] = {item(0, 5001, 4001)};
    categories[1] = {item(13, kBell, 4001), item(4, kStaff, 4002)};
    categories[2] = {item(24, 8100, 4001)};
    put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
    ItemManager::instance().unload();
    ItemManager::instance().load();

    BattlePlayerActionWorld world(game);
    EXPECT_TRUE(world.abilityAllowsSilence(4001));
    EXPECT_FALSE(world.abilityAllowsSilence(4002));
    EXPECT_FALSE(world.abilityAllowsSilence(4003));  // no record
    EXPECT_TRUE(world.itemIsKind7Equipment(kBell));
    EXPECT_TRUE(world.itemIsKind7Equipment(8100));
    EXPECT_FALSE(world.itemIsKind7Equipment(kStaff));
    EXPECT_FALSE(world.itemIsKind7Equipment(5001));  // not equipment
    EXPECT_FALSE(world.itemIsKind7Equipment(9999));  // no record
}

TEST_F(PlayerActionWorldTest, TheFormationChangeFlipsTheGamesFormation)
{
    GameParameter params;
    game.game = &params;
    BattlePlayerActionWorld world(game);
    const u8 before = params.getFormation();
    world.toggleFormation();
    EXPECT_NE(params.getFormation(), before);
    world.toggleFormation();
    EXPECT_EQ(params.getFormation(), before);
}

// The battle's fighters as the world finds them: id 0-10, null for an empty one.
class Fighters final : public btl::FighterRoster {
public:
    btl::BaseBattleCharacter* findCharacter(s32 id) const override
    {
        return id >= 0 && id < 11 ? slots[id] : nullptr;
    }
    btl::BaseBattleCharacter* partySlot(s32) const override { return nullptr; }
    btl::BaseBattleCharacter* monsterSlot(s32) const override { return nullptr; }
    btl::BaseBattleCharacter* slots[11] = {};
};

TEST_F(PlayerActionWorldTest, AFighterIsBusyWhileItsModelIsBeingLoaded)
{
    Fighters fighters;
    btl::BattlePlayer first, last;
    fighters.slots[0] = &first;
    fighters.slots[10] = &last;
    game.fighters = &fighters;
    BattlePlayerActionWorld world(game);
    // A member's model: 0 none, 1-3 the steps of its load, 4 ready.
    struct Case {
        s32 first, last;
        bool busy;
    };
    const Case cases[] = {{0, 4, false}, {4, 0, false}, {1, 4, true}, {4, 3, true}, {0, 2, true}};
    for (const Case& c : cases) {
        first.displayState = c.first;
        last.displayState = c.last;
        EXPECT_EQ(world.anyFighterBusy(), c.busy) << c.first << " " << c.last;
    }
    // Without the battle's fighters nothing is waited for.
    BattlePlayerActionWorld alone(btl::PlayerActionGame{});
    EXPECT_FALSE(alone.anyFighterBusy());
}

// A bow's hit sound counts as its own only with arrows in a hand (kind byte 10), in either.
TEST_F(PlayerActionWorldTest, ArrowsInEitherHandCountAsTheArrowsWeapon)
{
    constexpr s16 kBow = 6200, kArrows = 6250;
    std::vector<orvtool::ItemDesc> categories[4];
    orvtool::ItemDesc bow;
    bow.kind = 9;
    bow.id = kBow;
    orvtool::ItemDesc arrows = bow;
    arrows.kind = 10;
    arrows.id = kArrows;
    categories[1] = {bow, arrows};
    put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
    ItemManager::instance().unload();
    ItemManager::instance().load();
    BattlePlayerActionWorld world(game);
    EXPECT_FALSE(world.holdsKind8Weapon(member)) << "no party record";
    struct Case {
        s16 right, left;
        bool arrows;
    };
    const Case cases[] = {{kBow, kArrows, true}, {kArrows, -99, true}, {kBow, -99, false}, {-99, -99, false},
                          {kBow, kBow, false}};
    for (const Case& c : cases) {
        pl::Player owner;
        owner.getEquipment().put(pl::Equipment::kRightHand, static_cast<u16>(c.right));
        owner.getEquipment().put(pl::Equipment::kLeftHand, static_cast<u16>(c.left));
        member.partyData = &owner;
        EXPECT_EQ(world.holdsKind8Weapon(member), c.arrows) << c.right << " " << c.left;
        member.partyData = nullptr;
    }
}

TEST_F(PlayerActionWorldTest, AMembersStatusRowIsRedrawnThroughTheBattlesStatusDisplay)
{
    std::vector<const btl::BattlePlayer*> redrawn;
    game.refreshStatusRow = [&](btl::BattlePlayer& p) { redrawn.push_back(&p); };
    BattlePlayerActionWorld world(game);
    world.refreshStatusRow(member);
    EXPECT_EQ(redrawn, (std::vector<const btl::BattlePlayer*>{&member}));
    // Without a status display there is nothing to redraw.
    BattlePlayerActionWorld alone(btl::PlayerActionGame{});
    alone.refreshStatusRow(member);
}

// The money offer and the steal reach the game's money and bag; a spell's kind is its record's
// kind byte and an item is known by its record, whose name message the steal's text shows.
// Without a game the money and the bag read as empty and nothing is written.
TEST_F(PlayerActionWorldTest, MoneyBagSpellKindsAndItemNamesComeFromTheGame)
{
    orvtool::MagicDesc white, summon;
    white.id = 4001;
    white.school = 0;
    summon.id = 4003;
    summon.school = 2;
    put("magic_parameter.bbd", orvtool::WriteMagicTable({white, summon}));
    orvtool::AbilityDesc fight;
    fight.id = 1;
    put("ability.bbd", orvtool::WriteAbilityTable({fight}));
    common::AbilityData::instance().unload();
    common::AbilityData::instance().load();
    std::vector<orvtool::ItemDesc> categories[4];
    orvtool::ItemDesc tonic;
    tonic.id = 5001;
    tonic.nameMessage = 62123;  // past 32767: read as the unsigned number it is
    categories[0] = {tonic};
    put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
    ItemManager::instance().unload();
    ItemManager::instance().load();

    GameParameter params;
    params.getItemBag()->clear();
    game.game = &params;
    BattlePlayerActionWorld world(game);
    world.setPartyMoney(4321);
    EXPECT_EQ(params.getMurnel(), 4321u);
    EXPECT_EQ(world.partyMoney(), 4321u);
    world.addItem(5001, 3);
    EXPECT_EQ(world.bagCount(5001), 3);
    world.addItem(5001, 2);
    EXPECT_EQ(world.bagCount(5001), 5);
    EXPECT_EQ(world.bagCount(5002), 0);

    EXPECT_EQ(world.magicKind(4001), 0);
    EXPECT_EQ(world.magicKind(4003), 2);
    EXPECT_EQ(world.magicKind(4999), 0);  // no record
    EXPECT_TRUE(world.itemExists(5001));
    EXPECT_FALSE(world.itemExists(5002));
    EXPECT_FALSE(world.itemExists(-1));
    EXPECT_EQ(world.itemNameMessage(5001), 62123);
    EXPECT_EQ(world.itemNameMessage(5002), 0);

    BattlePlayerActionWorld alone(btl::PlayerActionGame{});
    alone.setPartyMoney(99);
    alone.addItem(5001, 1);
    EXPECT_EQ(alone.partyMoney(), 0u);
    EXPECT_EQ(alone.bagCount(5001), 0);
    EXPECT_EQ(params.getMurnel(), 4321u);
}

}  // namespace
