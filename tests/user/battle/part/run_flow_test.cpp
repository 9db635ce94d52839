// The running battle's victory camera (placed at the victory view, swung round to it from the
// side view over 55 frames) and the opening's marks over the fighters, on the sample tree.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_victory_view.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_marks.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/part/run_victory_view.h"
#include "user/battle/performer/performer.h"
#include "user/battle/stage/battle_display.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/common/condition/common_parameter.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"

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

// The first member in the party's order takes the sample's sword into its first hand
// (through the bag, as the menu does).
bool armLeader()
{
    pl::addItem(orvtool::kSampleSword, 1);
    for (u8 order = 0; order < 5; ++order) {
        pl::Player* p = pl::PlayerParty::instance().getMember(order);
        if (p && p->isActive()) return p->equipItem(0, orvtool::kSampleSword, false);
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

// The ending takes every member's condition mark away as it begins, except from a member turned
// to stone or holding condition 33: the mark of condition 0 is the same as 33's, and goes.
TEST_F(BattleRunTest, TheEndingTakesTheMarksAwayButFromStoneAndConditionThirtyThree)
{
    constexpr s16 kMarks = 670, kSleepMark = 6, kSharedMark = 7;
    constexpr s32 kConditionZero = 0, kConditionThirtyThree = 33;
    ASSERT_TRUE(joinSecond());
    ASSERT_NE(pl::PlayerParty::instance().join(6, 3), nullptr);
    btl::BattleRun run;
    run.start();
    std::vector<btl::BattlePlayer*> members;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        if (run.party.getPlayer(s)->active) members.push_back(run.party.getPlayer(s));
    }
    ASSERT_EQ(members.size(), 3u);
    for (int frame = 1; frame <= 3000 && run.system.currentPhase() != btl::BattleSystem::kEnding; ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(run.system.currentPhase(), btl::BattleSystem::kEnding);
    ASSERT_EQ(run.ending.state, btl::BaseBattle::kBegin);
    struct Case {
        s32 condition, alsoCondition;
        s16 mark;
        bool kept;
    };
    const Case cases[] = {{kConditionThirtyThree, -1, kSharedMark, true},
                          {kConditionZero, -1, kSharedMark, false},
                          {btl::cond::kStone, btl::cond::kSleep, kSleepMark, true}};
    btl::PlayerModel& models = run.presentation->playerModels();
    for (size_t i = 0; i < members.size(); ++i) {
        common::ConditionSet* set = members[i]->getConditionSet();
        set->set(cases[i].condition);
        if (cases[i].alsoCondition >= 0) set->set(cases[i].alsoCondition);
    }
    run.presentation->frame();
    for (size_t i = 0; i < members.size(); ++i) {
        ASSERT_TRUE(models.isConditionEffect(*members[i], kMarks, cases[i].mark)) << cases[i].condition;
    }
    stepFrame(run);
    ASSERT_NE(run.ending.state, btl::BaseBattle::kBegin);
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(cases[i].condition);
        EXPECT_EQ(models.isConditionEffect(*members[i], kMarks, cases[i].mark), cases[i].kept);
        EXPECT_EQ(members[i]->conditionEffect >= 0, cases[i].kept);
    }
}

// An encounter whose monster (here the slime) has a boss opening record opens with the boss
// introduction: the camera at the record's view from the first frame, the monster record's
// first message once the screens are in, then the camera moves over the record's frames and
// the main phase waits for it.
class BattleRunBossOpeningTest : public BattleRunTest {
protected:
    static constexpr s32 kUnit = 4096;
    static constexpr u16 kMoveFrames = 40;
    void writeData() override
    {
        orvtool::BattleParamDesc d = orvtool::SampleBattleParamDesc();
        orvtool::BossOpeningDesc& boss = d.bossOpenings[0];
        boss.monsterId = 1;  // the slime
        boss.camera[0] = 3 * kUnit;
        boss.camera[1] = 7 * kUnit;
        boss.camera[2] = 25 * kUnit;
        boss.target[0] = -1 * kUnit;
        boss.target[1] = 2 * kUnit;
        boss.target[2] = -5 * kUnit;
        boss.moveFrames = kMoveFrames;
        put("battle_parameter.chain.lz", orvtool::WriteBattleParamFile(d));
    }
};

TEST_F(BattleRunBossOpeningTest, TheBossIntroductionShowsTheRecordsViewAndNameAndWaitsForTheCameraMove)
{
    constexpr s32 kSlimeFirstMessage = 70001;
    btl::BattleRun run;
    run.start();
    stepFrame(run);  // the opening chooses, and waits its one frame of delay
    ASSERT_EQ(run.opening.chosen, btl::BattleOpening::kBossNormal);
    stepFrame(run);
    const CameraView view = btl::BattleDisplay::instance().camera().view();
    EXPECT_EQ(view.position.x, 3 * kUnit);
    EXPECT_EQ(view.position.y, 7 * kUnit);
    EXPECT_EQ(view.position.z, 25 * kUnit);
    EXPECT_EQ(view.target.x, -1 * kUnit);
    EXPECT_EQ(view.target.y, 2 * kUnit);
    EXPECT_EQ(view.target.z, -5 * kUnit);
    int shownAt = -1, hiddenAt = -1, mainAt = -1;
    for (int frame = 3; frame <= 600 && mainAt < 0; ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        const s32 shown = run.script.messages().lastShown;
        if (shownAt < 0 && shown >= 0) {
            EXPECT_EQ(shown, kSlimeFirstMessage);
            shownAt = frame;
        }
        if (shownAt >= 0 && hiddenAt < 0 && shown < 0) hiddenAt = frame;
        if (run.system.currentPhase() == btl::BattleSystem::kMain) mainAt = frame;
    }
    ASSERT_GT(shownAt, 0);
    ASSERT_GT(hiddenAt, shownAt);
    ASSERT_GT(mainAt, 0);
    EXPECT_EQ(hiddenAt - shownAt, 30);
    EXPECT_GE(mainAt - hiddenAt, kMoveFrames);
    EXPECT_TRUE(btl::BattleDisplay::instance().camera().moveFinished());
}

// The victory's hold after the fade-in counts down while either screen is faded in: one
// screen still dark does not hold it up; with both dark it waits.
TEST_F(BattleRunTest, TheVictorysHoldCountsDownWhileEitherScreenIsFadedIn)
{
    constexpr s16 kDark = -16, kLit = 0;
    struct Case {
        s16 main, sub;
        u32 counterAfter;
    };
    const Case cases[] = {{kLit, kLit, 4}, {kLit, kDark, 4}, {kDark, kLit, 4}, {kDark, kDark, 5}};
    btl::BattleRun run;
    run.start();
    btl::BattleWin& win = run.ending.win;
    for (const Case& c : cases) {
        dgs::FadeRecord(0).current = c.main;
        dgs::FadeRecord(1).current = c.sub;
        win.step = btl::BattleWin::kHold;
        win.counter = 5;
        win.bbUpdate(run.system);
        EXPECT_EQ(win.counter, c.counterAfter) << c.main << " " << c.sub;
        EXPECT_EQ(win.step, btl::BattleWin::kHold);
    }
    // The last count ends the hold.
    dgs::FadeRecord(0).current = kLit;
    win.counter = 1;
    win.bbUpdate(run.system);
    EXPECT_EQ(win.step, btl::BattleWin::kMoneyWon);
    dgs::FadeRecord(1).current = kLit;
}

// The parties' frame raises each fighter's action counter by one, and leaves a counter at -1
// (where every action start sets it) there rather than wrapping it to 0.
TEST_F(BattleRunTest, ThePartiesFrameCountsActionFramesAndKeepsAFrozenCounter)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* member = firstMember(run);
    ASSERT_NE(member, nullptr);
    btl::BattleMonster* monster = run.monsters.getSlot(0);
    ASSERT_NE(monster, nullptr);
    struct Case {
        u32 before, after;
    };
    for (const Case c : {Case{0xFFFFFFFFu, 0xFFFFFFFFu}, Case{0, 1}, Case{0xFFFFFFFEu, 0xFFFFFFFFu}}) {
        member->actionCounter = c.before;
        monster->actionCounter = c.before;
        run.party.update();
        run.monsters.updateFrame();
        EXPECT_EQ(member->actionCounter, c.after) << c.before;
        EXPECT_EQ(monster->actionCounter, c.after) << c.before;
    }
}

// The playback's light mode steps the battle's palette flasher, frame by frame: mode 1 lights
// every fifth frame and the frame after it is dark again; mode 0 puts it out and restarts the
// count.
TEST_F(BattleRunTest, TheLightModesStepTheBattlesPaletteFlasher)
{
    btl::BattleRun run;
    run.start();
    btl::RunPlaybackBattle& battle = run.presentation->battle();
    btl::BattlePaletteFlash& flash = battle.flash();
    for (int frame = 1; frame <= 6; ++frame) {
        battle.setLightMode(1);
        EXPECT_EQ(flash.flashing, frame == 5 ? 1 : 0) << frame;
        EXPECT_EQ(flash.counter, frame % 5) << frame;
    }
    battle.setLightMode(3);
    battle.setLightMode(0);
    EXPECT_EQ(flash.flashing, 0);
    EXPECT_EQ(flash.counter, 0);
    EXPECT_EQ(battle.lightMode(), 0);
}

// The defeat screen effect is the performer holder: effect 3 is the fade to transparency,
// over as many frames as the strength. A boss's defeat also arms the camera's shake, which
// runs its eight frames and leaves the camera exactly where it stood; a plain defeat shakes
// nothing and its fade runs ten frames.
TEST_F(BattleRunTest, TheDefeatScreenEffectFadesThroughThePerformerAndShakesTheCameraForABossOnly)
{
    btl::BattleRun run;
    run.start();
    btl::RunPlaybackBattle& battle = run.presentation->battle();
    btl::BattlePerformer& performer = btl::BattlePerformer::instance();
    const btl::BattleCamera& camera = run.presentation->display().camera();
    const CameraView before = camera.view();

    battle.prepareDefeatEffect(3, 10, 0);
    EXPECT_EQ(camera.shakeFrames(), BattleCamera::kNoShake);
    EXPECT_EQ(performer.current(), &performer.translucence());
    EXPECT_EQ(performer.translucence().duration, 10);
    EXPECT_FALSE(battle.isDefeatEffectRunning());
    battle.startDefeatEffect();
    for (int f = 1; f < 10; ++f) {
        run.presentation->frame();
        EXPECT_TRUE(battle.isDefeatEffectRunning()) << f;
    }
    run.presentation->frame();
    EXPECT_FALSE(battle.isDefeatEffectRunning()) << "the tenth frame ends it";
    battle.endDefeatEffect();
    EXPECT_EQ(performer.current(), nullptr);

    battle.prepareDefeatEffect(3, 256, 256);
    EXPECT_EQ(camera.shakeFrames(), btl::BattleScreenEffect::kFrames);
    EXPECT_EQ(performer.current(), &performer.translucence());
    EXPECT_EQ(performer.translucence().duration, 256);
    battle.startDefeatEffect();
    bool moved = false;
    for (int f = 1; f < btl::BattleScreenEffect::kFrames; ++f) {
        run.presentation->frame();
        const CameraView v = camera.view();
        moved = moved || v.position.x != before.position.x || v.position.y != before.position.y ||
                v.target.z != before.target.z;
    }
    run.presentation->frame();
    EXPECT_TRUE(moved);
    expectView(camera.view(), before, "after the shake");
    EXPECT_TRUE(battle.isDefeatEffectRunning()) << "the boss's fade lasts 256 frames";
    battle.endDefeatEffect();
    EXPECT_FALSE(battle.isDefeatEffectRunning());
    run.end();
}

// A monster that falls is handed to the fade the defeat selects (plain sample monsters: ten
// frames): its model fades a tenth each frame and is released only once the fade is over.
TEST_F(BattleRunTest, AFallenMonsterFadesThroughThePerformerBeforeItsModelGoes)
{
    btl::BattleRun run;
    run.start();
    btl::BattlePerformer& performer = btl::BattlePerformer::instance();
    CCharacterMng& models = CCharacterMng::instance();
    btl::BattleMonster* m = nullptr;
    for (u8 slot = 0; slot < btl::MonsterPartySide::kSlotCount && !m; ++slot) {
        btl::BattleMonster* s = run.monsters.getSlot(slot);
        if (s && s->active && s->modelIndex >= 0) m = s;
    }
    ASSERT_NE(m, nullptr);
    const s32 model = m->modelIndex;
    m->hp.current = 0;
    m->getConditionSet()->set(btl::cond::kDeath);

    std::vector<s32> alphas;
    int releasedAt = -1, fadeEndedAt = -1;
    for (int frame = 0; frame < 300 && releasedAt < 0; ++frame) {
        const bool wasActive = performer.isActive();
        stepFrame(run);
        if (performer.isActive()) {
            ASSERT_EQ(performer.current(), &performer.translucence());
            ASSERT_EQ(performer.translucence().count, 1u);
            EXPECT_EQ(performer.translucence().fighters[0], static_cast<btl::BaseBattleCharacter*>(m));
            EXPECT_EQ(performer.translucence().duration, 10);
            EXPECT_EQ(m->modelIndex, model) << "the model stays while it fades";
            alphas.push_back(models.getAlphaPercent(model));
        } else if (wasActive && fadeEndedAt < 0) {
            fadeEndedAt = frame;
            alphas.push_back(m->modelIndex >= 0 ? models.getAlphaPercent(model) : -1);
        }
        if (m->isBattleFlag(48)) releasedAt = frame;
    }
    ASSERT_GE(fadeEndedAt, 0) << "the fade ran";
    ASSERT_GE(releasedAt, fadeEndedAt);
    EXPECT_EQ(alphas, std::vector<s32>({90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_EQ(m->modelIndex, -1);
    EXPECT_EQ(performer.current(), nullptr) << "the defeat ends the effect";
    run.end();
}

// The victory's first steps: the members take their weapons out (a pig keeps them away); then
// every present member is back at full alpha (shadow 31) with both hand items, its wait base
// at 0, and a standing member is asked for the win pose, a fallen one is not.
TEST_F(BattleRunTest, TheVictoryPoseStepShowsEveryMemberFullyAndPosesTheStandingOnes)
{
    ASSERT_TRUE(armLeader());
    ASSERT_TRUE(joinSecond());
    btl::BattleRun run;
    run.start();
    CCharacterMng& mng = CCharacterMng::instance();
    std::vector<btl::BattlePlayer*> members;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        if (run.party.getPlayer(s)->active) members.push_back(run.party.getPlayer(s));
    }
    ASSERT_GE(members.size(), 2u);
    btl::BattlePlayer* leader = members.front();
    btl::BattlePlayer* fallen = members.back();
    int frame = 0;
    for (frame = 1; frame <= 3000 && run.system.currentPhase() != btl::BattleSystem::kEnding; ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(run.system.currentPhase(), btl::BattleSystem::kEnding);
    ASSERT_EQ(run.ending.win.step, btl::BattleWin::kWaitFadeOut);
    // Before the victory takes the party over: the leader's weapons put away, the other member
    // a pig (who keeps them away).
    leader->weaponShown[0] = leader->weaponShown[1] = 0;
    fallen->getConditionSet()->set(btl::cond::kPig);
    for (int i = 0; i < 100 && run.ending.win.step != btl::BattleWin::kFanfare; ++i) {
        stepFrame(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(run.ending.win.step, btl::BattleWin::kFanfare);
    EXPECT_EQ(leader->weaponShown[0], 1);
    EXPECT_EQ(leader->weaponShown[1], 1);
    EXPECT_EQ(fallen->weaponShown[0], 0);
    EXPECT_EQ(fallen->weaponShown[1], 0);
    EXPECT_TRUE(fallen->isBattleFlag(btl::flag::kFloatSuspended));
    // Between the steps: faded members with a stance, one of them fallen with a motion asked.
    for (btl::BattlePlayer* p : members) {
        mng.setAlpha(p->modelIndex, 40);
        mng.setShadowAlpha(p->modelIndex, 7);
        for (u32 h = 0; h < 2; ++h) {
            if (pl::WeaponModelSlot* w = p->partyData->getWeaponModelSlot(h); w && w->modelId() >= 0) {
                mng.setAlpha(w->modelId(), 30);
            }
        }
        p->waitBase = 1;
    }
    fallen->getConditionSet()->set(common::ConditionSet::kDeath);
    int hands = 0;
    for (int i = 0; i < 100 && run.ending.win.step == btl::BattleWin::kFanfare; ++i) {
        run.touch = false;
        stepFrame(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(run.ending.win.step, btl::BattleWin::kFadeIn);
    for (btl::BattlePlayer* p : members) {
        SCOPED_TRACE(p->getCharacterId());
        EXPECT_EQ(mng.getAlphaPercent(p->modelIndex), 100);
        // 31 percent (a battle player's full shadow) of the shadow's 0-31 scale.
        EXPECT_EQ(mng.getShadowAlphaRaw(p->modelIndex), 31 * 31 / 100);
        EXPECT_EQ(p->waitBase, 0);
        for (u32 h = 0; h < 2; ++h) {
            if (pl::WeaponModelSlot* w = p->partyData->getWeaponModelSlot(h); w && w->modelId() >= 0) {
                EXPECT_EQ(mng.getAlphaPercent(w->modelId()), 100) << h;
                ++hands;
            }
        }
        if (p == fallen) {
            EXPECT_NE(p->requestedMotionState, btl::MotionActionSet::kWin);
            EXPECT_NE(p->currentMotionState, btl::MotionActionSet::kWin);
        } else {
            EXPECT_EQ(p->requestedMotionState, btl::MotionActionSet::kWin);
        }
    }
    EXPECT_GT(hands, 0) << "no member holds a hand item model";
}

// The victory's first step takes the party out of the fight: every present member's gauge,
// wait, action state and chosen action are cleared, the conditions the table marks as ending
// with the battle (here the frog) go at once while the others stay, and each member's model
// is asked to show.
class BattleRunVictoryStanceTest : public BattleRunTest {
protected:
    void writeData() override
    {
        put("condition_parameter.bbd",
            orvtool::WriteFullConditionTable([](s16 n) -> u16 { return n == btl::cond::kFrog ? 1u << 7 : 0; }));
    }
};

TEST_F(BattleRunVictoryStanceTest, TheVictoryClearsEveryMembersTurnAndTheConditionsEndingWithTheBattle)
{
    ASSERT_TRUE(joinSecond());
    btl::BattleRun run;
    run.start();
    std::vector<btl::BattlePlayer*> members;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        if (run.party.getPlayer(s)->active) members.push_back(run.party.getPlayer(s));
    }
    ASSERT_EQ(members.size(), 2u);
    for (int frame = 1; frame <= 3000 && run.system.currentPhase() != btl::BattleSystem::kEnding; ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(run.system.currentPhase(), btl::BattleSystem::kEnding);
    // Mid-turn as the last monster falls: gauges part-filled, a wait under way, a command chosen.
    s32 n = 0;
    for (btl::BattlePlayer* p : members) {
        ++n;
        p->gauge = n * 7 * 4096;
        p->waitProgress = n * 3 * 4096;
        p->actionState = btl::BaseBattleCharacter::kWaiting;
        p->actions[0].command = 40 + static_cast<u32>(n);
        p->actions[0].item = 5001;
        p->actions[0].setTarget(0, 6);
        p->pendingModelState = 0;
        p->getConditionSet()->set(btl::cond::kFrog);
        p->getConditionSet()->set(btl::cond::kPoison);
    }
    for (int i = 0; i < 100 && run.ending.win.step != btl::BattleWin::kFanfare; ++i) {
        stepFrame(run);
        DGSFadeUpdate();
    }
    ASSERT_EQ(run.ending.win.step, btl::BattleWin::kFanfare);
    for (btl::BattlePlayer* p : members) {
        SCOPED_TRACE(p->getCharacterId());
        EXPECT_EQ(p->gauge, 0);
        EXPECT_EQ(p->waitProgress, 0);
        EXPECT_EQ(p->actionState, btl::BaseBattleCharacter::kGaugeFilling);
        EXPECT_EQ(p->actions[0].command, 0u);
        EXPECT_EQ(p->actions[0].item, 0u);
        EXPECT_TRUE(p->actions[0].hasNoTarget());
        EXPECT_EQ(p->pendingModelState, 1);
        EXPECT_FALSE(p->hasCondition(btl::cond::kFrog));
        EXPECT_TRUE(p->hasCondition(btl::cond::kPoison));
    }
}

// A jump's end brings the member and both of its hand items back to full alpha (the landing
// comes in from out of sight).
TEST_F(BattleRunTest, AJumpsEndShowsTheMemberAndBothHandItemsFully)
{
    ASSERT_TRUE(armLeader());
    btl::BattleRun run;
    run.start();
    CCharacterMng& mng = CCharacterMng::instance();
    btl::BattlePlayer* p = nullptr;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount && !p; ++s) {
        btl::BattlePlayer* m = run.party.getPlayer(s);
        pl::WeaponModelSlot* w = m->active && m->partyData ? m->partyData->getWeaponModelSlot(0) : nullptr;
        if (w && w->modelId() >= 0) p = m;
    }
    ASSERT_NE(p, nullptr) << "no member holds a hand item model";
    s32 handModels[2] = {-1, -1};
    for (u32 h = 0; h < 2; ++h) {
        if (pl::WeaponModelSlot* w = p->partyData->getWeaponModelSlot(h)) handModels[h] = w->modelId();
        if (handModels[h] >= 0) mng.setAlpha(handModels[h], 10 + static_cast<u32>(h) * 10);
    }
    mng.setAlpha(p->modelIndex, 0);
    p->setMotionRequest(btl::MotionActionSet::kJumpEnd);
    run.presentation->playerModels().stepMotion(*p);
    EXPECT_EQ(p->currentMotionState, btl::MotionActionSet::kJumpEnd);
    EXPECT_EQ(mng.getAlphaPercent(p->modelIndex), 100);
    for (u32 h = 0; h < 2; ++h) {
        if (handModels[h] >= 0) {
            EXPECT_EQ(mng.getAlphaPercent(handModels[h]), 100) << h;
        }
    }
}

// The opening's sequence begins a frame after the opening (here a back attack's): in that frame
// both screens start to come in from black over 5 frames.
TEST_F(BattleRunTest, TheOpeningsScreensComeInFromBlackOverFiveFrames)
{
    DGSFadeReset();
    btl::BattleOutsideData::instance().openingKind = btl::BattleOutsideData::kOpeningBackAttack;
    btl::BattleRun run;
    run.start();
    run.step();  // the opening begins; its sequence follows a frame later
    EXPECT_EQ(dgs::FadeRecord(0).active, 0u);
    run.step();
    for (u32 screen = 0; screen < 2; ++screen) {
        const dgs::BrightnessFade& fade = dgs::FadeRecord(screen);
        EXPECT_EQ(fade.active, 1u) << screen;
        EXPECT_EQ(fade.mode, 1u) << screen;  // in
        EXPECT_EQ(fade.frameCount, 5u) << screen;
    }
}


// A normal opening: every able member walks in with its walking motion from 25 units behind
// its home, 5 units a frame, and the battle goes on only once it stands at home, turned to the
// monsters.
TEST_F(BattleRunTest, TheMembersWalkInToTheirHomesBeforeTheBattleGoesOn)
{
    constexpr s32 kWalkMotion = 1115;
    btl::BattleOutsideData::instance().openingKind = btl::BattleOutsideData::kOpeningNormal;
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* p = firstMember(run);
    ASSERT_NE(p, nullptr);
    const FixedVec3 home = *p->getHomePosition();
    std::vector<double> behind;  // the distance from home on each frame of the walk
    int mainFrame = -1, lastWalkFrame = -1;
    for (int i = 1; i <= 600 && mainFrame < 0; ++i) {
        run.step();
        DGSFadeUpdate();
        if (run.system.currentPhase() == btl::BattleSystem::kMain) mainFrame = i;
        if (p->getMotionId() != kWalkMotion || mainFrame > 0) continue;
        FixedVec3 at{};
        ASSERT_TRUE(p->getPosition(&at));
        const double dx = (at.x - home.x) / 4096.0, dz = (at.z - home.z) / 4096.0;
        behind.push_back(std::sqrt(dx * dx + dz * dz));
        lastWalkFrame = i;
    }
    ASSERT_EQ(behind.size(), 6u) << "the walk: entered, then five steps";
    for (std::size_t k = 0; k < behind.size(); ++k) EXPECT_NEAR(behind[k], 25.0 - 5.0 * k, 0.01) << k;
    ASSERT_GT(mainFrame, lastWalkFrame) << "the battle waits for the walk";
    FixedVec3 at{};
    ASSERT_TRUE(p->getPosition(&at));
    EXPECT_EQ(at.x, home.x);
    EXPECT_EQ(at.z, home.z);
    s32 rx = 0, ry = 0, rz = 0;
    p->getRotation(&rx, &ry, &rz);
    EXPECT_EQ(ry, p->getHomeRotation()) << "turned to the monsters on arrival";
}
}  // namespace
