// What the running battle's rules learn about its members through the battle's own adapters:
// a weapon used as an item must be in one of the actor's hands (else battle flag 59, its
// targets cleared), and the shared save block's cover count rises by one in a battle however
// many covers happen, never above 99; pair magic takes its spell from the record of the two
// members' characters; a member with the automatic-item ability who takes HP damage from a
// monster reserves a tonic on itself when it may use one now.
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/character/player/player.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/param/character_record.h"

namespace {

using battletest::BattleRunTest;

// The sample sword bought and put in the first active member's hand (-1: kept in the bag).
bool giveLeaderSword(s32 hand)
{
    pl::addItem(orvtool::kSampleSword, 1);
    for (u8 order = 0; order < 5; ++order) {
        pl::Player* p = pl::PlayerParty::instance().getMember(order);
        if (p && p->isActive()) return hand < 0 || p->equipItem(static_cast<u32>(hand), orvtool::kSampleSword, false);
    }
    return false;
}

// Character 2 joins at the first free order.
bool joinSecond()
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u8 order = 0; order < 5; ++order) {
        pl::Player* p = party.getMember(order);
        if (!p || !p->isActive()) return party.join(2, order) != nullptr;
    }
    return false;
}

btl::BattlePlayer* firstMember(btl::BattleRun& run, const btl::BattlePlayer* other = nullptr)
{
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        btl::BattlePlayer* p = run.party.getPlayer(s);
        if (p && p->active && p != other) return p;
    }
    return nullptr;
}

// The sword used as an item on the first monster: held in hand 0 it goes on to the item's
// targets; merely owned, it ends the action with flag 59 and no target; a monster never holds it.
TEST_F(BattleRunTest, AWeaponUsedAsAnItemMustBeInTheActorsHand)
{
    struct Case {
        const char* name;
        s32 hand;
        bool monsterActor;
        bool notInHand;
    };
    const Case cases[] = {
        {"held in hand 0", 0, false, false},
        {"owned, not held", -1, false, true},
        {"a monster's", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pl::PlayerParty::instance().setupNewGame(false);
        ASSERT_TRUE(giveLeaderSword(c.hand));
        btl::BattleRun run;
        run.start();
        btl::BattlePlayer* member = firstMember(run);
        ASSERT_NE(member, nullptr);
        btl::BaseBattleCharacter* monster = run.monsters.getSlot(0);
        ASSERT_NE(monster, nullptr);
        for (s32 hand = 0; hand < 2; ++hand) {
            EXPECT_EQ(member->getEquippedItem(static_cast<u32>(hand)) == orvtool::kSampleSword, hand == c.hand);
        }
        btl::BaseBattleCharacter& actor = c.monsterActor ? *monster : *member;
        btl::BaseBattleCharacter& target = c.monsterActor ? static_cast<btl::BaseBattleCharacter&>(*member) : *monster;
        actor.currentAction.init();
        actor.currentAction.command = btl::BattleAction::kCommandItem;
        actor.currentAction.item = orvtool::kSampleSword;
        actor.currentAction.setTarget(0, target.getId());
        actor.clearBattleFlag(btl::flag::kNotInHand);
        run.behaviors->useItem(actor);
        EXPECT_EQ(actor.isBattleFlag(btl::flag::kNotInHand), c.notInHand);
        EXPECT_EQ(actor.currentAction.hasNoTarget(), c.notInHand);
        run.end();
    }
}

// Two covers in one battle raise the saved count once; a count at 99 stays there; a new battle
// raises it again.
TEST_F(BattleRunTest, TheCoverCountRisesOncePerBattleUpTo99)
{
    ASSERT_TRUE(joinSecond());
    struct Case {
        u16 before;
        u16 after;
    };
    const Case cases[] = {{5, 6}, {98, 99}, {99, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CommonRomSaveData::setCoverNumber(c.before);
        btl::BattleRun run;
        run.start();
        btl::BattlePlayer* guarded = firstMember(run);
        ASSERT_NE(guarded, nullptr);
        btl::BattlePlayer* guard = firstMember(run, guarded);
        ASSERT_NE(guard, nullptr);
        // A guard order on the guarded member (who is not near death).
        guard->coverTargetId = static_cast<u16>(guarded->getId());
        guard->setBattleFlag(btl::BattlePlayer::kFlagGuardOrder);
        EXPECT_EQ(run.party.chooseCover(guarded), guard);
        EXPECT_EQ(CommonRomSaveData::getCoverNumber(), c.after);
        EXPECT_EQ(run.party.chooseCover(guarded), guard);
        EXPECT_EQ(CommonRomSaveData::getCoverNumber(), c.after);
        run.end();
    }
    CommonRomSaveData::setCoverNumber(0);
}

// The sample's pair records plus one for characters 0 and 2 (the leader and the member who
// joins), a spell and MP cost per sync level.
class PairMagicRunTest : public BattleRunTest {
public:
    static constexpr s16 kSpells[3] = {4611, 4622, 4633};
    void writeData() override
    {
        orvtool::BattleParamDesc d = orvtool::SampleBattleParamDesc();
        orvtool::PairDesc pair;
        pair.a = 0;
        pair.b = 2;
        const u16 costs[3] = {7, 8, 9};
        for (s32 level = 0; level < 3; ++level) {
            for (u16 v : {static_cast<u16>(kSpells[level]), costs[level]}) {
                pair.rest.push_back(static_cast<u8>(v & 0xFF));
                pair.rest.push_back(static_cast<u8>(v >> 8));
            }
        }
        d.pairs.push_back(pair);
        put("battle_parameter.chain.lz", orvtool::WriteBattleParamFile(d));
    }
};

// The action's ability becomes the pair record's spell for the sync level: both members at
// full HP and MP sync at level 2; one at half HP drops it to 1; one at half HP and MP to 0.
TEST_F(PairMagicRunTest, PairMagicTakesTheSpellOfTheTwoCharactersRecordForTheSyncLevel)
{
    ASSERT_TRUE(joinSecond());
    struct Case {
        bool halfHp;
        bool halfMp;
        s32 level;
    };
    const Case cases[] = {{false, false, 2}, {true, false, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        btl::BattleRun run;
        run.start();
        btl::BattlePlayer* player = firstMember(run);
        ASSERT_NE(player, nullptr);
        btl::BattlePlayer* partner = firstMember(run, player);
        ASSERT_NE(partner, nullptr);
        ASSERT_EQ(player->getCharacterId() + partner->getCharacterId(), 2);
        CurMaxValue* mp[2] = {player->getMpPair(), partner->getMpPair()};
        ASSERT_TRUE(mp[0] && mp[1] && mp[0]->maximum > 1 && mp[1]->maximum > 1);
        player->getHp()->set(player->getHp()->maximum);
        partner->getHp()->set(c.halfHp ? partner->getHp()->maximum / 2 : partner->getHp()->maximum);
        mp[0]->set(mp[0]->maximum);
        mp[1]->set(c.halfMp ? mp[1]->maximum / 2 : mp[1]->maximum);
        player->currentAction.init();
        player->currentAction.command = btl::BattleAction::kCommandPairMagic;
        player->currentAction.partner = partner;
        player->currentAction.setTarget(0, run.monsters.getSlot(0)->getId());
        partner->actions[0].partner = player;
        EXPECT_TRUE(run.behaviors->pairMagic(0, player));
        EXPECT_EQ(player->currentAction.ability, static_cast<u32>(kSpells[c.level]));
        run.end();
    }
}

// A monster's blow of 30 HP on a member with the automatic-item ability: with tonics in the bag
// the member's first reaction becomes the tonic on itself and one tonic is reserved; without
// one, or when the member is knocked out, nothing is reserved.
TEST_F(BattleRunTest, AMemberHitWithTheAutomaticItemAbilityReservesATonicWhenItMayUseOne)
{
    constexpr u32 kAutoItemAbility = 166;
    constexpr u32 kAutoItemCommand = 166;
    struct Case {
        const char* name;
        u8 tonics;
        bool knockedOut;
        bool reserved;
    };
    const Case cases[] = {
        {"tonics in the bag", 3, false, true},
        {"no tonic", 0, false, false},
        {"knocked out", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pl::PlayerParty::instance().setupNewGame(false);
        if (c.tonics > 0) pl::addItem(orvtool::kSampleTonic, c.tonics);
        btl::BattleRun run;
        run.start();
        btl::BattlePlayer* member = firstMember(run);
        ASSERT_NE(member, nullptr);
        ASSERT_NE(member->partyData, nullptr);
        member->partyData->getRecord()->currentAbilities[0] = kAutoItemAbility;
        if (c.knockedOut) member->die();
        btl::BaseBattleCharacter* monster = run.monsters.getSlot(0);
        ASSERT_NE(monster, nullptr);
        monster->currentAction.init();
        monster->currentAction.setTarget(0, member->getId());
        member->results[0] = btl::ActionResult{};
        member->results[0].amount = 30;
        member->reserveActions[0].init();
        run.behaviors->request().actor = monster;
        run.behaviors->setupAutoItem(0);
        const btl::BattleAction& reserve = member->reserveActions[0];
        if (c.reserved) {
            EXPECT_EQ(reserve.command, kAutoItemCommand);
            EXPECT_EQ(reserve.item, static_cast<u32>(orvtool::kSampleTonic));
            EXPECT_EQ(reserve.targets[0], member->getId());
            const ItemBagEntry* entry = btl::fighterServices().bag->find(orvtool::kSampleTonic);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->reserved, 1u);
        } else {
            EXPECT_EQ(reserve.command, 0u);
        }
        run.end();
    }
}

}  // namespace
