// The sample tree's boss of three parts (monster party 30) fought through the running battle:
// the bosses' model work, the performers, the event output, the skipped scenes' texture
// transfers and the members' forms installed for the battle and taken out at its end; the
// shared model's look follows the parts as they fall, and the battle is won once all three are
// down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_special.h"
#include "user/battle/battle_cast.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/part/run_special.h"
#include "user/battle/performer/performer.h"
#include "user/battle/player_model/player_model.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/special/arm_parts.h"
#include "user/rules/battle/special/enemy_player.h"
#include "user/rules/battle/special/special_model_ops.h"
#include "user/rules/battle/special/special_monsters.h"

namespace {

using battletest::BattleRunTest;
using btl::BattleMotherHalbrick;

class SpecialRunTest : public BattleRunTest {
public:
    void SetUp() override
    {
        BattleRunTest::SetUp();
        btl::BattleOutsideData::instance().encounterId = orvtool::kSampleBossParty;
        m_makerBefore = btl::setMonsterClassMaker(btl::makeSpecialMonster);
    }
    void TearDown() override
    {
        btl::setMonsterClassMaker(m_makerBefore);
        BattleRunTest::TearDown();
    }

    static BattleMotherHalbrick* findBody(btl::BattleRun& run)
    {
        for (u8 slot = 0; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
            if (auto* body = dynamic_cast<BattleMotherHalbrick*>(run.monsters.getSlot(slot))) return body;
        }
        return nullptr;
    }

private:
    btl::MonsterClassMaker m_makerBefore = nullptr;
};

// The look frame of texture animation 3 for the parts standing, as the boss's table gives it
// (-1: the model is gone).
s32 expectedLook(bool arm1, bool arm2, bool body)
{
    struct Row {
        bool arm1, arm2, body;
        s32 frame;
    };
    static constexpr Row kTable[] = {
        {true, true, true, 0},   {true, false, true, 1},   {false, true, true, 2},   {false, false, true, 3},
        {true, true, false, 4},  {true, false, false, 5},  {false, true, false, 6},  {false, false, false, -1},
    };
    for (const Row& r : kTable) {
        if (r.arm1 == arm1 && r.arm2 == arm2 && r.body == body) return r.frame;
    }
    return -2;
}

TEST_F(SpecialRunTest, TheSpecialInstallsLastForTheBattle)
{
    btl::BattleRun run;
    btl::RunPresentation& shown = *run.presentation;
    run.start();
    btl::RunSpecial& special = shown.special();
    EXPECT_TRUE(special.started());
    EXPECT_NE(btl::specialModelOps(), nullptr);
    EXPECT_EQ(btl::fighterServices().formChanges, &special.playerForms());
    // The battle-event sound calls reach the battle sound's output.
    btl::BattleEventOutput* output = btl::btlSetEventOutput(nullptr);
    EXPECT_NE(dynamic_cast<btl::RunCastOutput*>(output), nullptr);
    btl::btlSetEventOutput(output);
    // The performers draw in scene 0.
    ds::sys3d::Scene* scene = shown.display().scene(0);
    ASSERT_NE(scene, nullptr);
    bool drawn = false;
    for (u32 i = 0; i < scene->getLayerSize(btl::RunSpecial::kPerformerLayer); ++i) {
        drawn = drawn || scene->getRenderObject(btl::RunSpecial::kPerformerLayer, i) == &btl::BattlePerformer::instance();
    }
    EXPECT_TRUE(drawn);
    // A skipped scene's frames complete the texture transfers queued between them.
    const btl::BattleCastSkipFrameHook skipFrame = btl::btlSetCastSkipFrameHook(nullptr);
    btl::btlSetCastSkipFrameHook(skipFrame);
    ASSERT_NE(skipFrame, nullptr);
    static const u8 texels[64] = {};
    TexDivideLoader::instance().tdlLoadTexRequest(texels, 0, sizeof texels, nullptr);
    ASSERT_FALSE(TexDivideLoader::instance().tdlIsEmpty());
    skipFrame();
    EXPECT_TRUE(TexDivideLoader::instance().tdlIsEmpty());

    run.end();
    EXPECT_EQ(btl::btlSetCastSkipFrameHook(nullptr), nullptr);
    EXPECT_FALSE(special.started());
    EXPECT_EQ(btl::specialModelOps(), nullptr);
    EXPECT_EQ(btl::fighterServices().formChanges, nullptr);
    EXPECT_EQ(btl::btlSetEventOutput(nullptr), nullptr);
}

TEST_F(SpecialRunTest, TheBossShowsItsStandingPartsAsTheyFallAndTheBattleIsWon)
{
    btl::BattleRun run;
    run.start();
    BattleMotherHalbrick* body = findBody(run);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->arm1, nullptr);
    ASSERT_NE(body->arm2, nullptr);
    EXPECT_EQ(body->arm1->getMonsterId(), orvtool::kSampleBossArm1);
    EXPECT_EQ(body->arm2->getMonsterId(), orvtool::kSampleBossArm2);
    ASSERT_GE(body->modelIndex, 0) << "the main body loads the shared model";
    EXPECT_EQ(body->arm1->modelIndex, -1) << "the arms load none";
    EXPECT_EQ(body->shownFrame, 0);

    // Every change of the look, with the parts standing when it changed.
    struct Change {
        s32 frame;
        bool arm1, arm2, body;
    };
    std::vector<Change> changes;
    s32 shown = body->shownFrame;
    int frame = 0;
    for (; frame < 9000 && !run.system.isHalted(); ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        if (body->shownFrame != shown) {
            shown = body->shownFrame;
            changes.push_back({shown, body->arm1->canAct(), body->arm2->canAct(), body->canAct()});
        }
        // Until every part is down, the shared model stays.
        if (body->arm1->canAct() || body->arm2->canAct() || body->canAct()) {
            ASSERT_GE(body->modelIndex, 0) << "frame " << frame;
        }
    }
    ASSERT_TRUE(run.system.isHalted());
    EXPECT_EQ(LastBattleResult, 0u) << "won";

    // The arms fell one after the other, each showing the frame of the parts still standing;
    // the last part to fall takes the shared model with it (its look is not redrawn).
    ASSERT_EQ(changes.size(), 2u);
    for (const Change& c : changes) {
        EXPECT_EQ(c.frame, expectedLook(c.arm1, c.arm2, c.body)) << c.arm1 << c.arm2 << c.body;
    }
    EXPECT_EQ(changes.back().frame, 3) << "both arms down, the main body standing";
    EXPECT_EQ(body->modelIndex, -1);
    EXPECT_TRUE(body->allPartsDown());
    run.end();
}

// The sample's enemy player (monster party 32, a monster of class 3): it stands on the
// monster side with the party member's model, takes its turns with the monster's action list
// and falls to the party; the battle is won.
TEST_F(SpecialRunTest, AnEnemyPlayerFightsOnTheMonsterSideWithAMembersModel)
{
    btl::BattleOutsideData::instance().encounterId = orvtool::kSampleEnemyPlayerParty;
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = run.monsters.getSlot(0);
    ASSERT_NE(m, nullptr);
    btl::BattleEnemyPlayer* person = dynamic_cast<btl::BattleEnemyPlayer*>(m);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->getMonsterId(), orvtool::kSampleEnemyPlayer);
    EXPECT_EQ(person->getCharacterId(), orvtool::kSampleEnemyPlayerCharacter);
    EXPECT_TRUE(person->isMonster()) << "it fights on the monster side";
    EXPECT_GE(person->modelIndex, 0) << "drawn with the member's model";

    bool acted = false;
    int frame = 0;
    for (; frame < 9000 && !run.system.isHalted(); ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        acted = acted || run.behaviors->request().actor == static_cast<btl::BaseBattleCharacter*>(person);
    }
    ASSERT_TRUE(run.system.isHalted());
    EXPECT_TRUE(acted) << "it took a turn";
    EXPECT_EQ(LastBattleResult, 0u) << "won";
    run.end();
}

// The sample's enemy player holds the sword in its right hand. Its fades take the hand item
// with the body at every step (the leader's own sword stays as it is); a fade-in shows the
// condition mark only once it ends opaque, and every fade-out step ends it, leaving the
// leader's own mark alone.
TEST_F(SpecialRunTest, AnEnemyPlayersFadesTakeItsHandItemAndItsConditionMark)
{
    constexpr s16 kMarks = 670, kPoisonMark = 1;
    constexpr s32 kSteps = 4;
    btl::BattleOutsideData::instance().encounterId = orvtool::kSampleEnemyPlayerParty;
    pl::addItem(orvtool::kSampleSword, 1);
    pl::Player* leader = nullptr;
    for (u8 order = 0; order < 5 && !leader; ++order) {
        pl::Player* p = pl::PlayerParty::instance().getMember(order);
        if (p && p->isActive()) leader = p;
    }
    ASSERT_NE(leader, nullptr);
    ASSERT_TRUE(leader->equipItem(0, orvtool::kSampleSword, false));

    btl::BattleRun run;
    run.start();
    auto* person = dynamic_cast<btl::BattleEnemyPlayer*>(run.monsters.getSlot(0));
    ASSERT_NE(person, nullptr);
    ASSERT_GE(person->modelIndex, 0);
    btl::BattlePlayer* member = nullptr;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount && !member; ++s) {
        if (run.party.getPlayer(s)->active) member = run.party.getPlayer(s);
    }
    ASSERT_NE(member, nullptr);
    CCharacterMng& mng = CCharacterMng::instance();
    const s32 leaderSword = leader->getWeaponModelSlot(0)->modelId();
    ASSERT_GE(leaderSword, 0) << "the leader's sword is drawn";
    // The enemy's sword: the one sword model that is not the leader's.
    s32 enemySword = -1;
    for (s32 i = 0; i < 256; ++i) {
        const char* name = mng.getName(i);
        if (name && std::string(name) == "w001" && i != leaderSword) enemySword = i;
    }
    ASSERT_GE(enemySword, 0) << "the enemy player's sword has a model of its own";

    btl::PlayerModel& models = run.presentation->playerModels();
    member->getConditionSet()->set(btl::cond::kPoison);
    models.refreshConditionMarks(*member);
    ASSERT_TRUE(models.isConditionEffect(*member, kMarks, kPoisonMark));
    person->getConditionSet()->set(btl::cond::kPoison);
    models.refreshConditionMarks(*person);
    ASSERT_GE(person->conditionEffect, 0);

    const s32 expectedOut[kSteps] = {75, 50, 25, 0};
    for (s32 i = 0; i < kSteps; ++i) {
        EXPECT_EQ(person->fadeOutStep(kSteps), i == kSteps - 1) << "step " << i;
        EXPECT_EQ(mng.getAlphaPercent(person->modelIndex), expectedOut[i]) << "step " << i;
        EXPECT_EQ(mng.getAlphaPercent(enemySword), expectedOut[i]) << "the sword fades with the body, step " << i;
        EXPECT_EQ(mng.getAlphaPercent(leaderSword), 100) << "step " << i;
        EXPECT_EQ(person->conditionEffect, -1) << "the mark ends with the fade, step " << i;
        EXPECT_TRUE(models.isConditionEffect(*member, kMarks, kPoisonMark)) << "the leader keeps its mark, step " << i;
    }

    const s32 expectedIn[kSteps] = {25, 50, 75, 100};
    for (s32 i = 0; i < kSteps; ++i) {
        EXPECT_EQ(person->fadeInStep(kSteps), i == kSteps - 1) << "step " << i;
        EXPECT_EQ(mng.getAlphaPercent(person->modelIndex), expectedIn[i]) << "step " << i;
        EXPECT_EQ(mng.getAlphaPercent(enemySword), expectedIn[i]) << "step " << i;
        if (i < kSteps - 1) {
            EXPECT_EQ(person->conditionEffect, -1) << "no mark while translucent, step " << i;
        }
    }
    EXPECT_GE(person->conditionEffect, 0) << "opaque again: the mark is back";
    EXPECT_TRUE(models.isConditionEffect(*person, kMarks, kPoisonMark));
    EXPECT_TRUE(models.isConditionEffect(*member, kMarks, kPoisonMark));
    run.end();
}

// The enemy player turned into a frog asks for its new model the way a member does, loading
// in the background (it is not built on the spot) and the frog model loads; the pending frog
// on a frog turns it back, asking for its own model again.
TEST_F(SpecialRunTest, AnEnemyPlayerTurnedIntoAFrogLoadsItsModelInTheBackground)
{
    constexpr int kLoadFrames = 240;
    btl::BattleOutsideData::instance().encounterId = orvtool::kSampleEnemyPlayerParty;
    btl::BattleRun run;
    run.start();
    auto* person = dynamic_cast<btl::BattleEnemyPlayer*>(run.monsters.getSlot(0));
    ASSERT_NE(person, nullptr);
    ASSERT_GE(person->modelIndex, 0);
    auto applyFrog = [&] {
        person->actionConditions.clearAll();
        person->actionConditions.set(btl::cond::kFrog);
        run.presentation->playback().applyConditionChanges(*person);
    };
    auto loaded = [&] {
        for (int i = 0; i < kLoadFrames; ++i) {
            if (person->displayState == btl::PlayerModel::kReady && person->modelIndex >= 0) return true;
            stepFrame(run);
            TexDivideLoader::instance().tdlFlush();
        }
        return false;
    };

    applyFrog();
    ASSERT_TRUE(person->hasCondition(btl::cond::kFrog));
    EXPECT_EQ(person->displayState, btl::PlayerModel::kLoading) << "the frog model is asked for, not built at once";
    ASSERT_GE(person->modelIndex, 0);
    EXPECT_TRUE(CCharacterMng::instance().isLoading(person->modelIndex));
    EXPECT_TRUE(loaded()) << "the frog model loads";

    applyFrog();
    EXPECT_FALSE(person->hasCondition(btl::cond::kFrog)) << "a pending frog on a frog turns it back";
    EXPECT_EQ(person->displayState, btl::PlayerModel::kLoading) << "its own model is asked for";
    run.end();
}

}  // namespace
