// The fighters' forms of the running battle on the sample tree, reached the way the action
// playback reaches them: pending condition changes applied to a member or a monster (frog and
// mini forms toggled on and back, the float height, the hidden body of condition 24, revival's
// condition-33 check, a stance its ability does not allow ended), a fallen member's defeat
// (its power-up level cleared, its record read again), the hit glow on and off; and the
// adapter's own calls (a monster's defeat look, weapons released, a cancelled action noted).
#include <gtest/gtest.h>

#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/battle/part/run_fighter_forms.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/player_form/player_forms.h"
#include "user/battle/player_model/player_model.h"
#include "user/common/ability/ability_record.h"
#include "user/egs/character_mng.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kFrog = 4, kMini = 6, kDeath = 9, kFloat = 15, kHidden = 24, kCondition33 = 33;
constexpr s32 kGlowFlag = 42, kHitFlashFlag = 43;
constexpr Fixed32 kFloatHeight = 12 * 4096;
constexpr int kLoadFrames = 240;

class FormsRunTest : public BattleRunTest {
public:
    void SetUp() override
    {
        BattleRunTest::SetUp();
        run.start();
        member = activeMember(nullptr);
        ASSERT_NE(member, nullptr);
        monster = run.monsters.getSlot(0);
        ASSERT_NE(monster, nullptr);
        ASSERT_TRUE(waitForModel(*member));
    }
    void TearDown() override
    {
        run.end();
        BattleRunTest::TearDown();
    }

    // The first present member other than `other`.
    btl::BattlePlayer* activeMember(const btl::BattlePlayer* other)
    {
        for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount; ++slot) {
            btl::BattlePlayer* p = run.party.getPlayer(slot);
            if (p && p->active && p != other) return p;
        }
        return nullptr;
    }
    btl::BattleBehavior& playback() { return run.presentation->playback(); }
    btl::RunFighterForms& forms() { return run.presentation->forms(); }

    // The pending change applied as a hit applies it.
    void apply(btl::BaseBattleCharacter& f, s32 condition)
    {
        f.actionConditions.clearAll();
        f.actionConditions.set(condition);
        playback().applyConditionChanges(f);
    }
    // Frames of the battle (no command is given, so only the loads move on), each with the
    // texture pieces a V-blank would transfer, until the member's model has loaded.
    bool waitForModel(btl::BattlePlayer& p)
    {
        for (int i = 0; i < kLoadFrames; ++i) {
            if (p.displayState == btl::PlayerModel::kReady && p.modelIndex >= 0) return true;
            stepFrame(run);
            TexDivideLoader::instance().tdlFlush();
        }
        return false;
    }
    static FixedVec3 scaleOf(s32 model)
    {
        FixedVec3 s{};
        CCharacterMng::instance().getScale(model, &s);
        return s;
    }

    btl::BattleRun run;
    btl::BattlePlayer* member = nullptr;
    btl::BattleMonster* monster = nullptr;
};

// Each form change loads a model anew (the member's state goes back to loading); the member
// turned back stands at its own size.
TEST_F(FormsRunTest, AFrogMemberToggledBackHasItsOwnModelAtItsOwnSize)
{
    const Fixed32 size = btl::PlayerForms::modelSize(*member);
    apply(*member, kFrog);
    ASSERT_TRUE(member->hasCondition(kFrog));
    EXPECT_EQ(member->displayState, btl::PlayerModel::kLoading) << "the frog model is asked for";
    ASSERT_TRUE(waitForModel(*member));

    apply(*member, kFrog);
    EXPECT_FALSE(member->hasCondition(kFrog)) << "a pending frog on a frog turns it back";
    EXPECT_EQ(member->displayState, btl::PlayerModel::kLoading) << "its own model is asked for";
    ASSERT_TRUE(waitForModel(*member));
    const FixedVec3 s = scaleOf(member->modelIndex);
    EXPECT_EQ(s.x, size);
    EXPECT_EQ(s.y, size);
    EXPECT_EQ(s.z, size);
}

TEST_F(FormsRunTest, AMemberShrinksToHalfItsSizeAndGrowsBack)
{
    const Fixed32 size = btl::PlayerForms::modelSize(*member);
    apply(*member, kMini);
    EXPECT_TRUE(member->hasCondition(kMini));
    EXPECT_EQ(scaleOf(member->modelIndex).y, size / 2);
    apply(*member, kMini);
    EXPECT_FALSE(member->hasCondition(kMini));
    EXPECT_EQ(scaleOf(member->modelIndex).y, size);
}

// The sample monster has no display record, so its size stays at 1.0 either way: the forms
// are seen in its conditions.
TEST_F(FormsRunTest, AMonsterShrinksAndGrowsBackThroughItsOwnForms)
{
    ASSERT_GE(monster->modelIndex, 0);
    apply(*monster, kMini);
    EXPECT_TRUE(monster->hasCondition(kMini));
    apply(*monster, kMini);
    EXPECT_FALSE(monster->hasCondition(kMini));
}

TEST_F(FormsRunTest, FloatLiftsAMemberTo12AndTheCureSetsItDown)
{
    apply(*member, kFloat);
    EXPECT_TRUE(member->hasCondition(kFloat));
    EXPECT_EQ(member->floatHeight, kFloatHeight);
    apply(*member, kFloat);
    EXPECT_FALSE(member->hasCondition(kFloat));
    FixedVec3 at{};
    member->getPosition(&at);
    EXPECT_EQ(at.y, 0);
}

TEST_F(FormsRunTest, Condition24HidesTheBodyAndItsCureShowsTheMemberAgain)
{
    apply(*member, kHidden);
    EXPECT_TRUE(member->hasCondition(kHidden));
    EXPECT_EQ(member->pendingModelState, 2);
    EXPECT_TRUE(member->isBattleFlag(btl::flag::kModelStatePending));
    member->applyModelState();
    apply(*member, kHidden);
    EXPECT_FALSE(member->hasCondition(kHidden));
    EXPECT_EQ(member->pendingModelState, btl::RunFighterForms::kShownState);
    EXPECT_TRUE(member->isBattleFlag(btl::flag::kModelStatePending));
}

// Outside a battle with the magnetic situation, condition 33 does not hold: the check run on
// a revived member takes it away.
TEST_F(FormsRunTest, ARevivedMemberLosesCondition33OutsideTheMagneticBattle)
{
    common::ConditionSet* set = member->getConditionSet();
    ASSERT_NE(set, nullptr);
    member->hp.current = 0;
    set->set(kDeath);
    set->set(kCondition33);
    apply(*member, kDeath);
    EXPECT_FALSE(member->hasCondition(kDeath));
    EXPECT_FALSE(member->hasCondition(kCondition33));
}

// A held ability's record names the conditions its stance goes on under: a condition outside
// them ends the stance and drops the pending action; one inside leaves both alone. (The
// sample's ability 1 allows no condition, ability 6 every one.)
TEST_F(FormsRunTest, AStanceEndsOnlyUnderAConditionItsAbilityDoesNotAllow)
{
    const common::AbilityData& abilities = common::AbilityData::instance();
    // A condition the playback toggles plainly and that does not interrupt the action.
    constexpr s32 kSpecial[] = {3, kFrog, kMini, kDeath, 10, 12, kFloat, kHidden, 37};
    s32 plain = -1;
    for (s32 c = 0; c <= 38 && plain < 0; ++c) {
        bool special = false;
        for (s32 x : kSpecial) special = special || x == c;
        const common::ConditionRecord* r = common::ConditionParameter::instance().find(c);
        if (!special && r && (r->flags & 1u) == 0) plain = c;
    }
    ASSERT_GE(plain, 0);
    u32 refusing = 0, allowing = 0;
    for (u32 id = 1; id < 1000; ++id) {
        const AbilityRecord* a = abilities.findAbility(id);
        if (!a) continue;
        if (!a->isAllowedUnder(plain) && refusing == 0) refusing = id;
        if (a->isAllowedUnder(plain) && allowing == 0) allowing = id;
    }
    ASSERT_NE(refusing, 0u);
    ASSERT_NE(allowing, 0u);

    member->holding = static_cast<s32>(allowing);
    member->actionState = btl::BaseBattleCharacter::kReady;
    EXPECT_TRUE(forms().stanceAllows(*member, plain));
    apply(*member, plain);
    EXPECT_TRUE(member->hasCondition(plain));
    EXPECT_EQ(member->holding, static_cast<s32>(allowing));
    EXPECT_EQ(member->actionState, btl::BaseBattleCharacter::kReady);

    apply(*member, plain);  // cured again
    member->holding = static_cast<s32>(refusing);
    EXPECT_FALSE(forms().stanceAllows(*member, plain));
    apply(*member, plain);
    EXPECT_TRUE(member->hasCondition(plain));
    EXPECT_EQ(member->holding, 0);
    EXPECT_EQ(member->actionState, btl::BaseBattleCharacter::kGaugeFilling) << "the pending action is dropped";
}

TEST_F(FormsRunTest, AFallenMemberLosesItsPowerUpAndReadsItsRecordAgain)
{
    ASSERT_NE(member->partyData, nullptr);
    pl::CharacterRecord* record = member->partyData->getRecord();
    // A record whose HP growth lags its level is brought up to it when it is read again.
    record->hpLevel = static_cast<u8>(record->level - 1);
    member->chargeLevel = 2;
    member->waitBase = 1;
    member->hp.current = 0;
    member->getConditionSet()->set(kDeath);
    playback().setStateWord(0);
    playback().runDefeatSequence();
    EXPECT_EQ(member->chargeLevel, 0);
    EXPECT_EQ(member->waitBase, 0);
    EXPECT_EQ(record->hpLevel, record->level);
}

TEST_F(FormsRunTest, TheHitGlowLightsAtItsFrameAndTheDimmedStagePutsFlashesOut)
{
    EXPECT_FALSE(playback().glowAtFrame(4, 5, member));
    EXPECT_FALSE(member->isBattleFlag(kGlowFlag));
    EXPECT_TRUE(playback().glowAtFrame(5, 5, member));
    EXPECT_TRUE(member->isBattleFlag(kGlowFlag));
    // The glow goes out by itself after its frames.
    for (int i = 0; i < 4; ++i) member->updateVisuals();
    EXPECT_FALSE(member->isBattleFlag(kGlowFlag));

    member->startHitFlash();
    monster->startHitFlash();
    member->setBattleFlag(btl::BattlePlayer::kFlagSelectFlash);
    ASSERT_TRUE(member->isBattleFlag(kHitFlashFlag));
    playback().dimStage();
    EXPECT_FALSE(member->isBattleFlag(kHitFlashFlag));
    EXPECT_FALSE(monster->isBattleFlag(kHitFlashFlag));
    EXPECT_FALSE(member->isBattleFlag(btl::BattlePlayer::kFlagSelectFlash));
    playback().undimStage();
}

TEST_F(FormsRunTest, AMonsterDefeatedOnTheSpotLosesItsShadowAndModel)
{
    ASSERT_GE(monster->modelIndex, 0);
    forms().applyDefeatLook(*monster);
    EXPECT_EQ(monster->modelIndex, -1);
    EXPECT_EQ(monster->displayState, btl::BaseBattleCharacter::kNoModel);
}

TEST_F(FormsRunTest, AnInterruptedMemberReleasesTheItemsHeldForItsHands)
{
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    bag->add(orvtool::kSampleSword, 2);
    member->reserveHandItem(1, orvtool::kSampleSword);
    ASSERT_EQ(bag->find(orvtool::kSampleSword)->reserved, 1);
    forms().releaseWeapons(*member);
    EXPECT_EQ(bag->find(orvtool::kSampleSword)->reserved, 0);
    EXPECT_EQ(bag->find(orvtool::kSampleSword)->count, 2);
    EXPECT_EQ(member->handReservations[1].reserved, 0);
}

TEST_F(FormsRunTest, ACancelledActionIsDroppedFromTheManagersQueues)
{
    btl::BaseBattleCharacter* partner = monster;
    forms().noteCancelled(*partner);
    forms().noteCancelled(*partner);
    const auto& removal = run.behaviors->queues().removalList;
    int found = 0;
    for (u32 i = 0; i < removal.count(); ++i) found += removal[i] == partner ? 1 : 0;
    EXPECT_EQ(found, 1) << "noted once";
}

}  // namespace
