// The running battle's victory camera (placed at the victory view, swung round to it from the
// side view over 55 frames) and the opening's marks over the fighters, on the sample tree.
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_victory_view.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/part/run_marks.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/part/run_victory_view.h"
#include "user/battle/stage/battle_display.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/common/condition/common_parameter.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;
using btl::BattleCamera;
using btl::CameraView;

// The sample preset's camera, read from what the writer was given.
CameraView presetView(s16 id)
{
    const orvtool::PlacementDesc d = orvtool::SampleVictoryPlacement(id);
    return {FixedVec3{d.camera[0], d.camera[1], d.camera[2]}, FixedVec3{d.target[0], d.target[1], d.target[2]}};
}

void expectView(const CameraView& got, const CameraView& want, const char* what)
{
    EXPECT_EQ(got.position.x, want.position.x) << what;
    EXPECT_EQ(got.position.y, want.position.y) << what;
    EXPECT_EQ(got.position.z, want.position.z) << what;
    EXPECT_EQ(got.target.x, want.target.x) << what;
    EXPECT_EQ(got.target.y, want.target.y) << what;
    EXPECT_EQ(got.target.z, want.target.z) << what;
}

btl::BattlePlayer* firstMember(btl::BattleRun& run)
{
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        if (run.party.getPlayer(s)->active) return run.party.getPlayer(s);
    }
    return nullptr;
}

u32 presentMembers(btl::BattleRun& run)
{
    u32 n = 0;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) n += run.party.getPlayer(s)->active ? 1 : 0;
    return n;
}

TEST_F(BattleRunTest, TheVictoryViewComesFromThePresetsOfThePresentMembersCount)
{
    btl::BattleRun run;
    run.start();
    const u32 all = presentMembers(run);
    ASSERT_GE(all, 1u);
    // From the whole party down to one member: preset n - 1 is the view, n + 4 the swing's start.
    for (u32 n = all; n >= 1; --n) {
        BattleCamera camera;
        camera.reset();
        btl::SetVictoryCamera(run.party, camera);
        expectView(camera.view(), presetView(static_cast<s16>(n - 1)), "victory view");

        btl::StartVictoryPartyView(run.party, camera);
        EXPECT_EQ(camera.mode(), BattleCamera::kPartyView);
        expectView(camera.view(), presetView(static_cast<s16>(n + 4)), "swing start");
        for (u32 f = 1; f < BattleCamera::kPartyViewFrames; ++f) {
            camera.update();
            ASSERT_FALSE(camera.partyViewFinished()) << f;
        }
        camera.update();
        EXPECT_TRUE(camera.partyViewFinished());
        EXPECT_EQ(camera.mode(), BattleCamera::kFree);
        expectView(camera.view(), presetView(static_cast<s16>(n - 1)), "swing end");

        // The last present member leaves for the next round.
        for (s32 s = btl::PlayerPartySide::kSlotCount - 1; s >= 0; --s) {
            btl::BattlePlayer* p = run.party.getPlayer(static_cast<u32>(s));
            if (p->active) {
                p->active = 0;
                break;
            }
        }
    }
    // Nobody present: the camera stays where it was.
    BattleCamera camera;
    camera.reset();
    const CameraView before = camera.view();
    btl::StartVictoryPartyView(run.party, camera);
    btl::SetVictoryCamera(run.party, camera);
    EXPECT_EQ(camera.mode(), BattleCamera::kFree);
    expectView(camera.view(), before, "nobody");
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) run.party.getPlayer(s)->active = 0;
}

TEST_F(BattleRunTest, AWonBattleEndsWithTheCameraOnTheVictoryViewAndTheMembersInPlace)
{
    btl::BattleRun run;
    run.start();
    const u32 n = presentMembers(run);
    const btl::BattleCamera& camera = run.presentation->display().camera();
    int swingFrame = -1, settledFrame = -1, haltFrame = -1;
    // Past the halt the part's fade-out frames go on, and the camera's steps with them.
    for (int i = 1; i <= 3000 && (haltFrame < 0 || (settledFrame < 0 && i < haltFrame + 60)); ++i) {
        run.touch = (i % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        if (haltFrame < 0 && run.system.isHalted()) haltFrame = i;
        if (swingFrame < 0 && camera.mode() == BattleCamera::kPartyView) swingFrame = i;
        if (swingFrame > 0 && settledFrame < 0 && camera.partyViewFinished()) settledFrame = i;
    }
    ASSERT_GT(haltFrame, 0);
    EXPECT_EQ(LastBattleResult, 0u);
    ASSERT_GT(swingFrame, 0);
    // The first frame of the swing already took one step; 54 more end it.
    EXPECT_EQ(settledFrame - swingFrame, static_cast<int>(BattleCamera::kPartyViewFrames) - 1);
    expectView(camera.view(), presetView(static_cast<s16>(n - 1)), "at the end");

    const orvtool::PlacementDesc placed = orvtool::SampleVictoryPlacement(static_cast<s16>(n - 1));
    u32 k = 0;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        btl::BattlePlayer* p = run.party.getPlayer(s);
        if (!p->active) continue;
        FixedVec3 at{};
        ASSERT_TRUE(p->getPosition(&at));
        EXPECT_EQ(at.x, placed.members[k][0]) << s;
        EXPECT_EQ(at.y, placed.members[k][1]) << s;
        EXPECT_EQ(at.z, placed.members[k][2]) << s;
        s32 rx = 0, ry = 0, rz = 0;
        p->getRotation(&rx, &ry, &rz);
        const common::PositionParameter facing{0, 0, 0, placed.members[k][3]};
        EXPECT_EQ(ry, facing.getAngle()) << s;
        ++k;
    }
}

TEST_F(BattleRunTest, TheOpeningMarksStandAboveTheFightersAndAreWaitedFor)
{
    btl::BattleRun run;
    run.start();
    run.openingStage.loadMarkEffect(false);
    btl::BattlePlayer* p = firstMember(run);
    ASSERT_NE(p, nullptr);
    FixedVec3 at{};
    ASSERT_TRUE(p->getPosition(&at));
    const FixedVec3 playerMark = btl::OpeningMarkPoint(*p);
    EXPECT_EQ(playerMark.x, at.x);
    EXPECT_EQ(playerMark.y, at.y + 18 * 4096);
    EXPECT_EQ(playerMark.z, at.z);

    btl::BattleMonster* m = run.monsters.getSlot(0);
    ASSERT_NE(m, nullptr);
    FixedVec3 mAt{};
    if (!m->getPosition(&mAt)) mAt = *m->getHomePosition();
    // The sample's monsters have no display record: the mark stands 3.0 above.
    EXPECT_EQ(btl::OpeningMarkPoint(*m).y, mAt.y + 3 * 4096);

    EXPECT_TRUE(run.openingStage.marksEnded());
    run.openingStage.markPlayers();
    run.openingStage.markMonsters();
    s32 handle = -1;
    for (s32 r : p->reservations) {
        if (r != -1) handle = r;
    }
    ASSERT_NE(handle, -1) << "the mark is kept in a reservation slot";
    bool monsterMarked = false;
    for (s32 r : m->reservations) monsterMarked = monsterMarked || r != -1;
    EXPECT_TRUE(monsterMarked);
    EXPECT_FALSE(run.openingStage.marksEnded());
    int frames = 0;
    while (!run.openingStage.marksEnded() && frames < 600) {
        run.presentation->frame();
        ++frames;
    }
    EXPECT_TRUE(run.openingStage.marksEnded());
    EXPECT_GT(frames, 1);
}

// A back attack: the members are marked, turn back to the monsters with their turn-back
// motion, and the opening hands over to the main phase once those motions have ended.
TEST_F(BattleRunTest, ABackAttacksMembersAreMarkedAndTurnBackBeforeTheBattleGoesOn)
{
    constexpr s32 kTurnBackMotion = 1132;
    btl::BattleOutsideData::instance().openingKind = btl::BattleOutsideData::kOpeningBackAttack;
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* p = firstMember(run);
    ASSERT_NE(p, nullptr);
    int markedFrame = -1, turnFrame = -1, mainFrame = -1;
    for (int i = 1; i <= 600 && mainFrame < 0; ++i) {
        run.step();
        DGSFadeUpdate();
        bool marked = false;
        for (s32 r : p->reservations) marked = marked || r != -1;
        if (markedFrame < 0 && marked) markedFrame = i;
        if (turnFrame < 0 && p->getMotionId() == kTurnBackMotion) turnFrame = i;
        if (run.system.currentPhase() == btl::BattleSystem::kMain) mainFrame = i;
    }
    ASSERT_GT(markedFrame, 0);
    ASSERT_GT(turnFrame, markedFrame) << "the turn comes once the marks have played";
    ASSERT_GT(mainFrame, turnFrame);
    // The motion ran to its end before the battle went on (the sample's lasts 20 frames; a
    // turn that is not waited for lets the battle on in the next frame).
    EXPECT_GE(mainFrame - turnFrame, 15);
}

// The playback shows a member's weapons for an ability whose record has the weapon flag, hides
// them for one without it, and leaves them for a command without a record; the acting member's
// playback starts by doing so.
TEST_F(BattleRunTest, TheAbilitysWeaponFlagDecidesWhetherTheWeaponsAreOut)
{
    btl::BattleRun run;
    run.start();
    btl::RunPlaybackBattle& battle = run.presentation->battle();
    struct Case {
        u32 command;
        s32 shows;
    };
    const Case cases[] = {{1, 1}, {orvtool::kSampleWhiteMagic, 0}, {4321, -1}};
    for (const Case& c : cases) EXPECT_EQ(battle.abilityShowsWeapons(c.command), c.shows) << c.command;

    btl::BattlePlayer* p = firstMember(run);
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        p->weaponShown[0] = 7;
        p->weaponShown[1] = 7;
        btl::BehaviorRequest request;
        request.actionId = 1;
        request.commandId = c.command;
        request.actor = p;
        run.presentation->playback().start(&request);
        const u8 want = c.shows < 0 ? 7 : static_cast<u8>(c.shows);
        EXPECT_EQ(p->weaponShown[0], want) << c.command;
        EXPECT_EQ(p->weaponShown[1], want) << c.command;
        for (int i = 0; i < 400 && !run.presentation->playback().isFinished(); ++i) {
            run.presentation->playback().update();
            ds::g_FileDivideLoader.update();
        }
        run.presentation->playback().end();
    }
}

// A member poisoned after results shows the poison mark from the next frame on, and loses it
// once cured; the mark stands on the member's resident effects.
TEST_F(BattleRunTest, AConditionGainedInBattleShowsItsMarkOverTheMember)
{
    constexpr s16 kMarks = 670, kPoisonMark = 1, kBlindMark = 2;
    constexpr s32 kBlind = 7;
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* p = firstMember(run);
    ASSERT_NE(p, nullptr);
    btl::PlayerModel& models = run.presentation->playerModels();
    EXPECT_EQ(p->conditionEffect, -1);
    run.presentation->frame();
    EXPECT_EQ(p->conditionEffect, -1) << "nothing changed, nothing made";

    p->getConditionSet()->set(btl::cond::kPoison);
    run.presentation->frame();
    EXPECT_GE(p->conditionEffect, 0);
    EXPECT_TRUE(models.isConditionEffect(*p, kMarks, kPoisonMark));

    // Blindness too: the table's earlier row (poison) still wins.
    p->getConditionSet()->set(kBlind);
    run.presentation->frame();
    EXPECT_TRUE(models.isConditionEffect(*p, kMarks, kPoisonMark));
    p->getConditionSet()->clear(btl::cond::kPoison);
    run.presentation->frame();
    EXPECT_TRUE(models.isConditionEffect(*p, kMarks, kBlindMark));
    p->getConditionSet()->clear(kBlind);
    run.presentation->frame();
    EXPECT_EQ(p->conditionEffect, -1);
}

// A boss's defeat arms the camera's shake with the screen effect; both run their eight frames,
// and the camera is back exactly where it stood. A plain defeat shakes nothing.
TEST_F(BattleRunTest, TheDefeatScreenEffectShakesTheCameraForABossOnly)
{
    btl::BattleRun run;
    run.start();
    btl::RunPlaybackBattle& battle = run.presentation->battle();
    const btl::BattleCamera& camera = run.presentation->display().camera();
    const CameraView before = camera.view();

    battle.prepareDefeatEffect(3, 10, 0);
    EXPECT_EQ(camera.shakeFrames(), BattleCamera::kNoShake);
    EXPECT_EQ(battle.screenEffect().strength(), 10);

    battle.prepareDefeatEffect(3, 256, 256);
    EXPECT_EQ(camera.shakeFrames(), btl::BattleScreenEffect::kFrames);
    EXPECT_EQ(battle.screenEffect().selected(), 3);
    EXPECT_EQ(battle.screenEffect().strength(), 256);
    EXPECT_FALSE(battle.isDefeatEffectRunning());
    battle.startDefeatEffect();
    bool moved = false;
    for (int f = 1; f < btl::BattleScreenEffect::kFrames; ++f) {
        run.presentation->frame();
        EXPECT_TRUE(battle.isDefeatEffectRunning()) << f;
        const CameraView v = camera.view();
        moved = moved || v.position.x != before.position.x || v.position.y != before.position.y ||
                v.target.z != before.target.z;
    }
    run.presentation->frame();
    EXPECT_FALSE(battle.isDefeatEffectRunning());
    EXPECT_TRUE(moved);
    expectView(camera.view(), before, "after the shake");
}

}  // namespace
