// A scene inside a battle: loaded from the script and cast archives, run until its script
// ends the event, skipped on the player's press when the script allows it, and released.
#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "platform/frame/input.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "tests/user/script/script_rig.h"
#include "tests/user/support/data_tree.h"
#include "tools/evscript/script_writer.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tools/mass/mass_writer.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_special.h"
#include "user/battle/battle_cast.h"
#include "user/script/presentation_hosts.h"
#include "user/battle/cast/battle_cast_scene.h"
#include "user/event/battle_camera/battle_cast_camera.h"
#include "user/script/flow_commands.h"

namespace {

using orvtool::ScriptAssembler;
using usertest::Bytes;

constexpr u16 kOpBtlEndEvent = 386;
constexpr u16 kOpBtlSetSkipState = 456;
constexpr u32 kCastId = 1;

class BattleCastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        btl::BattleCastManager::instance().reset();
        btl::btlEventCalls() = btl::BattleEventCalls();
        DGSFadeReset();
        ds::CTouchPanel::instance().m_flags = ds::CTouchPanel::FLAG_ENABLED;
        btl::btlSetCastCameraMaker(evt::evtMakeBattleCastCamera);
    }
    void TearDown() override
    {
        btl::btlSetCastCameraMaker(nullptr);
        btl::BattleCastManager::instance().reset();
    }

    // The archives of scene s03_07 whose map-logic entry is the given code; entry 194 of the
    // script archive is the global script.
    template <typename Body>
    void putScene(Body body, bool withCast = true)
    {
        ScriptAssembler local(7, 1);
        const u32 code = local.here();
        body(local);
        local.setEntry(0, kCastId, evtest::kNone, code, evtest::kNone);
        ScriptAssembler global(2, 0);
        orvtool::MassWriter scripts;
        for (int i = 0; i < 194; ++i) scripts.add("pad" + std::to_string(i), {0});
        scripts.add("global.script.lz", orvtool::LzCompress(global.build()));
        scripts.add("s03_07.script.lz", orvtool::LzCompress(local.build()));
        tree.put("CAST_SCRIPT.dat", scripts.build());
        orvtool::CastDesc cast;
        cast.model = "c000";
        cast.castId = kCastId;
        cast.kind = 1;  // map logic
        orvtool::MassWriter lists;
        if (withCast) lists.add("s03_07.hich.lz", orvtool::LzCompress(orvtool::WriteCastList({cast})));
        lists.add("other.hich.lz", orvtool::LzCompress(orvtool::WriteCastList({})));
        tree.put("CAST_HICH.dat", lists.build());
    }

    // A scene that sets the skip state and then loops a frame at a time, set up and run two
    // frames so that the skip is offered, then tapped once.
    void offerSkipAndTap(btl::BattleCast& scene, u8 skipState)
    {
        putScene([skipState](ScriptAssembler& a) {
            a.op(kOpBtlSetSkipState).u8v(skipState);
            const u32 loop = a.here();
            evtest::Mark(a, 5);
            a.op(evt::kOpWaitFrame).u16v(1);
            a.op(evt::kOpJump).u32v(loop);
        });
        scene.setup(3, 7);
        scene.run();
        scene.run();
        ASSERT_EQ(btl::BattleCastManager::instance().skipState, skipState);
        ds::CTouchPanel::instance().m_flags |= ds::CTouchPanel::FLAG_NEW_PRESS;
        scene.run();
        ds::CTouchPanel::instance().m_flags = ds::CTouchPanel::FLAG_ENABLED;
    }

    usertest::DataTree tree;
    evtest::ScriptRig rig;
};

// Marks 1 and 2 a frame apart, then the end command.
void MarkTwiceThenEnd(ScriptAssembler& a)
{
    evtest::Mark(a, 1);
    a.op(evt::kOpWaitFrame).u16v(1);
    evtest::Mark(a, 2);
    a.op(kOpBtlEndEvent);
    evtest::End(a);
}

TEST_F(BattleCastTest, SceneRunsUntilTheEventEndsThenReleases)
{
    putScene(MarkTwiceThenEnd);
    const evt::PresentationHosts& hosts = evt::PresentationHosts::instance();
    auto* scene = new btl::BattleCast;
    EXPECT_EQ(btl::BattleCast::current(), scene);
    ASSERT_NE(scene->camera(), nullptr);
    EXPECT_EQ(btl::btlGetEventCamera(), scene->camera());
    EXPECT_EQ(hosts.battleEventCamera, 1);  // the event commands use the scene's camera
    EXPECT_EQ(hosts.battleEventMode, 0);
    scene->setup(3, 7);

    EXPECT_FALSE(scene->run());  // start: scripts loaded, the event running
    EXPECT_EQ(scene->state(), btl::BattleCast::kRunning);
    EXPECT_EQ(evt::EventManager::instance().eventRunning, 1);
    EXPECT_EQ(hosts.battleEventMode, 1);
    EXPECT_TRUE(evtest::probeLog().marks.empty());

    EXPECT_FALSE(scene->run());  // mark 1, then the wait
    EXPECT_EQ(evtest::probeLog().marks, std::vector<int>({1}));
    EXPECT_EQ(scene->state(), btl::BattleCast::kRunning);
    int frames = 0;
    while (scene->state() == btl::BattleCast::kRunning && frames < 10) {
        EXPECT_FALSE(scene->run());
        ++frames;
    }
    EXPECT_EQ(evtest::probeLog().marks, std::vector<int>({1, 2}));
    EXPECT_EQ(scene->state(), btl::BattleCast::kFinished);
    EXPECT_LE(frames, 2);
    EXPECT_EQ(hosts.battleEventMode, 1);
    EXPECT_TRUE(scene->run());
    EXPECT_EQ(scene->state(), btl::BattleCast::kReleased);
    EXPECT_EQ(evt::EventManager::instance().localScript(), nullptr);
    EXPECT_EQ(hosts.battleEventMode, 0);
    EXPECT_EQ(hosts.battleEventCamera, 1);
    EXPECT_FALSE(scene->run());

    delete scene;
    EXPECT_EQ(btl::BattleCast::current(), nullptr);
    EXPECT_EQ(btl::btlGetEventCamera(), nullptr);
    EXPECT_EQ(hosts.battleEventCamera, 0);
}

TEST_F(BattleCastTest, SceneWithoutItsCastListStartsNoScript)
{
    putScene(MarkTwiceThenEnd, false);
    btl::BattleCast scene;
    scene.setup(3, 7);
    for (int f = 0; f < 5; ++f) EXPECT_FALSE(scene.run());
    // Nothing ends the event: the scene waits for a script that never starts.
    EXPECT_TRUE(evtest::probeLog().marks.empty());
    EXPECT_EQ(scene.state(), btl::BattleCast::kRunning);
}

TEST_F(BattleCastTest, SkipPressIsIgnoredUntilTheScriptAllowsIt)
{
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    putScene([](ScriptAssembler& a) {
        const u32 loop = a.here();
        evtest::Mark(a, 5);
        a.op(evt::kOpWaitFrame).u16v(1);
        a.op(evt::kOpJump).u32v(loop);
    });
    btl::BattleCast scene;
    scene.setup(3, 7);
    scene.run();
    ds::CTouchPanel::instance().m_flags |= ds::CTouchPanel::FLAG_NEW_PRESS;
    for (int f = 0; f < 20; ++f) scene.run();
    EXPECT_EQ(manager.skipState, 0);
    EXPECT_FALSE(dgs::FadeRecord(0).active);
    EXPECT_EQ(btl::btlEventCalls().seStops, 0);
}

TEST_F(BattleCastTest, TouchSkipFadesInFifteenFramesThenRunsToTheEndInOneFrame)
{
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    btl::BattleCast scene;
    offerSkipAndTap(scene, 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(manager.skipState, 3);
    EXPECT_EQ(btl::btlEventCalls().seStops, 1);
    EXPECT_EQ(btl::btlEventCalls().lastSeStopFade, 30);
    // The fade steps with the battle's frame; the skip-run starts once the screen is black.
    int frames = 0;
    while (!manager.skipRun && frames < 40) {
        dgs::FadeRecord(0).step();
        dgs::FadeRecord(1).step();
        scene.run();
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedOut());
    EXPECT_EQ(scene.state(), btl::BattleCast::kRunning);
    // This script has no end: the skip-run would loop for ever, so it stops with its message.
    EXPECT_DEATH(scene.run(), "battle cast skip did not reach the end of the scene\\.");
}

// The pad's skip button is 0x0002 alone, and only the frame it goes down: another button, or
// a touch that was already down, leaves the scene running. The press fades both screens out
// over 15 frames.
TEST_F(BattleCastTest, PadButtonTwoOrANewTouchSkipsAndFadesBothScreens)
{
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    putScene([](ScriptAssembler& a) {
        a.op(kOpBtlSetSkipState).u8v(1);
        const u32 loop = a.here();
        evtest::Mark(a, 5);
        a.op(evt::kOpWaitFrame).u16v(1);
        a.op(evt::kOpJump).u32v(loop);
    });
    btl::BattleCast scene;
    scene.setup(3, 7);
    scene.run();
    scene.run();
    ASSERT_EQ(manager.skipState, 1);
    ds::CPad::instance().initialize();
    const auto press = [&scene](u16 pad, u8 touch) {
        frame::OS_SetPresentedPadWord(pad);
        ds::CPad::instance().update();
        ds::CTouchPanel::instance().m_flags = static_cast<u8>(ds::CTouchPanel::FLAG_ENABLED | touch);
        scene.run();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().update();
        ds::CTouchPanel::instance().m_flags = ds::CTouchPanel::FLAG_ENABLED;
    };
    press(0x0001, 0);
    press(0x0004, 0);
    press(0, ds::CTouchPanel::FLAG_TOUCHING | ds::CTouchPanel::FLAG_TOUCHING_BEFORE);
    EXPECT_EQ(manager.skipState, 1);
    EXPECT_FALSE(dgs::FadeRecord(0).active);
    EXPECT_FALSE(dgs::FadeRecord(1).active);
    EXPECT_EQ(btl::btlEventCalls().seStops, 0);

    press(0x0002, 0);
    EXPECT_EQ(manager.skipState, 3);
    EXPECT_EQ(btl::btlEventCalls().seStops, 1);
    for (int f = 1; f < 15; ++f) {
        dgs::FadeRecord(0).step();
        dgs::FadeRecord(1).step();
        EXPECT_FALSE(dgs::FadeRecord(1).isFadedOut()) << f;
    }
    dgs::FadeRecord(0).step();
    dgs::FadeRecord(1).step();
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedOut());
    EXPECT_TRUE(dgs::FadeRecord(1).isFadedOut()) << "the sub screen fades with the main one";
}

// A skip confirmed in one scene does not carry into the next: staging a scene clears both
// the skip state and the skip-run, so the new scene plays frame by frame.
TEST_F(BattleCastTest, StagingANewSceneClearsALeftoverSkip)
{
    putScene(MarkTwiceThenEnd);
    orvtool::MassWriter faces;
    faces.add("f000.ntft", {1});
    tree.put("FACE.dat", faces.build());
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    manager.skipState = 3;
    manager.skipRun = 1;
    btl::BattleCastStaging staging;
    staging.start(3, 7);
    EXPECT_EQ(manager.skipState, 0);
    EXPECT_EQ(manager.skipRun, 0);
    staging.step();  // start
    staging.step();  // mark 1 only
    EXPECT_EQ(evtest::probeLog().marks, std::vector<int>({1}));
    int frames = 2;
    while (!staging.step() && frames < 20) ++frames;
    EXPECT_EQ(frames, 3);
}

// Skip state 2 offers the skip as 1 does.
TEST_F(BattleCastTest, SkipStateTwoAlsoTakesThePress)
{
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    btl::BattleCast scene;
    offerSkipAndTap(scene, 2);
    if (HasFatalFailure()) return;
    EXPECT_EQ(manager.skipState, 3);
    EXPECT_TRUE(dgs::FadeRecord(0).active);
    EXPECT_EQ(btl::btlEventCalls().seStops, 1);
}

TEST_F(BattleCastTest, ConfirmedSkipRunsTheScriptToItsEndCommandWithinOneFrame)
{
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    putScene([](ScriptAssembler& a) {
        a.op(kOpBtlSetSkipState).u8v(2);
        for (int i = 0; i < 50; ++i) {
            evtest::Mark(a, static_cast<u16>(i));
            a.op(evt::kOpWaitFrame).u16v(1);
        }
        a.op(kOpBtlEndEvent);
        evtest::End(a);
    });
    // The battle's step between the frames of a skip (texture transfers) runs before every
    // script frame but the first.
    static std::vector<size_t> hookMarks;
    hookMarks.clear();
    const btl::BattleCastSkipFrameHook hookBefore =
        btl::btlSetCastSkipFrameHook([] { hookMarks.push_back(evtest::probeLog().marks.size()); });
    btl::BattleCast scene;
    scene.setup(3, 7);
    scene.run();
    scene.run();
    manager.skipState = 3;  // as after the press
    dgs::FadeRecord(0).current = -16;
    scene.run();            // the screen is black: the next frame runs to the end
    EXPECT_EQ(manager.skipRun, 1);
    const size_t before = evtest::probeLog().marks.size();
    EXPECT_LT(before, 5u);
    scene.run();
    EXPECT_EQ(evtest::probeLog().marks.size(), 50u);
    btl::btlSetCastSkipFrameHook(hookBefore);
    ASSERT_GE(hookMarks.size(), 45u);
    EXPECT_GT(hookMarks.front(), before) << "not before the skip's first frame";
    for (size_t i = 1; i < hookMarks.size(); ++i) EXPECT_EQ(hookMarks[i], hookMarks[i - 1] + 1) << i;
    EXPECT_EQ(scene.state(), btl::BattleCast::kFinished);
    EXPECT_EQ(manager.skipRun, 0);
    EXPECT_EQ(manager.skipState, 0);
    EXPECT_TRUE(scene.run());
}

TEST_F(BattleCastTest, StagingHoldsTheFaceArchiveWhileTheSceneRuns)
{
    putScene(MarkTwiceThenEnd);
    orvtool::MassWriter faces;
    faces.add("f000.ntft", {1});
    tree.put("FACE.dat", faces.build());
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    manager.skipState = 2;
    btl::BattleCastStaging staging;
    staging.start(3, 7);
    EXPECT_NE(manager.faceArchive(), nullptr);
    EXPECT_EQ(manager.skipState, 0);
    int frames = 1;
    while (!staging.step() && frames < 20) ++frames;
    EXPECT_EQ(frames, 4);  // start; mark 1; mark 2 and the end; release
    EXPECT_EQ(evtest::probeLog().marks, std::vector<int>({1, 2}));
    EXPECT_EQ(staging.scene(), nullptr);
    EXPECT_EQ(manager.faceArchive(), nullptr);
    EXPECT_EQ(btl::btlGetEventCamera(), nullptr);
}

TEST_F(BattleCastTest, GlobalScriptByNameWhenTheArchiveHasNoEntry194)
{
    ScriptAssembler local(7, 1);
    const u32 code = local.here();
    evtest::Mark(local, 9);
    evtest::End(local);
    local.setEntry(0, kCastId, evtest::kNone, code, evtest::kNone);
    ScriptAssembler global(2, 0);
    orvtool::MassWriter scripts;
    scripts.add("global.script.lz", orvtool::LzCompress(global.build()));
    scripts.add("s01_00.script.lz", orvtool::LzCompress(local.build()));
    tree.put("CAST_SCRIPT.dat", scripts.build());
    orvtool::CastDesc cast;
    cast.castId = kCastId;
    cast.kind = 1;
    orvtool::MassWriter lists;
    lists.add("s01_00.hich.lz", orvtool::LzCompress(orvtool::WriteCastList({cast})));
    tree.put("CAST_HICH.dat", lists.build());
    btl::BattleCast scene;
    scene.setup(1, 0);
    scene.run();
    ASSERT_NE(evt::EventManager::instance().globalScript(), nullptr);
    EXPECT_EQ(evt::EventManager::instance().globalScript()->scriptId(), 2);
    scene.run();
    EXPECT_EQ(evtest::probeLog().marks, std::vector<int>({9}));
}

TEST_F(BattleCastTest, MissingArchivesAreFatal)
{
    btl::BattleCast scene;
    scene.setup(1, 2);
    EXPECT_DEATH(scene.run(), "Failed assertion massfile_script\\.isOpen\\(\\)");
    tree.put("CAST_SCRIPT.dat", [] {
        orvtool::MassWriter m;
        m.add("x", {1});
        return m.build();
    }());
    EXPECT_DEATH(scene.run(), "Failed assertion massfile_hich\\.isOpen\\(\\)");
}

TEST_F(BattleCastTest, CastSlotsAreSixteenAndTakenOnce)
{
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    manager.setCharacter(15, 4);
    EXPECT_EQ(manager.getCharacter(15), 4);
    EXPECT_EQ(manager.getCharacter(0), -1);
    EXPECT_DEATH(manager.setCharacter(15, 5), "INVALID_CHARACTER_IDX == charaMngIdxList_\\[hichIdx\\]");
    EXPECT_DEATH(manager.setCharacter(16, 5), "0 <= hichIdx && hichIdx < CHARACTER_NUM");
    EXPECT_DEATH(manager.getCharacter(-1), "0 <= hichIdx && hichIdx < CHARACTER_NUM");
    EXPECT_DEATH(manager.setCharacter(3, -1), "0 <= charaMngIdx");
    manager.freeCharacter(15);
    manager.freeCharacter(99);  // not checked
    EXPECT_EQ(manager.getCharacter(15), -1);
}

TEST_F(BattleCastTest, FaceArchiveOpensFaceDatOrStops)
{
    btl::BattleCastManager& manager = btl::BattleCastManager::instance();
    EXPECT_DEATH(manager.openFaceArchive(), "facial mass file is open failed\\.");
    orvtool::MassWriter faces;
    faces.add("f000.ntft", {1, 2, 3});
    tree.put("FACE.dat", faces.build());
    manager.openFaceArchive();
    ASSERT_NE(manager.faceArchive(), nullptr);
    EXPECT_EQ(manager.faceArchive()->getIndex("f000.ntft"), 0);
    manager.closeFaceArchive();
    EXPECT_EQ(manager.faceArchive(), nullptr);
}

class CountingOutput : public btl::BattleEventOutput {
public:
    void setMap(const char*) override {}
    void releaseMap() override {}
    void loadSeGroup(u32) override {}
    void unloadLastSeGroup() override {}
    void showTopWindow(u32) override {}
    void hideTopWindow() override {}
    void playSe(u32 group, u32 id, u32 volume, s32 pan) override
    {
        played = group * 1000 + id;
        playedVolume = volume;
        playedPan = pan;
    }
    void stopAllSe(u32 fade) override { stopFade = fade; }
    u32 played = 0;
    u32 playedVolume = 0;
    s32 playedPan = 0;
    u32 stopFade = 0;
};

TEST_F(BattleCastTest, CallsReachTheInstalledOutput)
{
    CountingOutput out;
    btl::BattleEventOutput* before = btl::btlSetEventOutput(&out);
    btl::btlPlaySe(3, 44, 100, -5);
    btl::btlStopAllSe(30);
    EXPECT_EQ(out.played, 3044u);
    EXPECT_EQ(out.playedVolume, 100u);
    EXPECT_EQ(out.playedPan, -5);
    EXPECT_EQ(out.stopFade, 30u);
    EXPECT_EQ(btl::btlEventCalls().lastSeId, 44);
    EXPECT_EQ(btl::btlSetEventOutput(before), &out);
}

}  // namespace

namespace {

// The sample tree's battle scene runs to its end (and may be skipped).
TEST(BattleCastSampleTest, SampleSceneRunsToItsEnd)
{
    usertest::DataTree tree;
    std::string error;
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root(), &error)) << error;
    FS_ReleaseFileCache();
    evtest::ScriptRig rig;
    btl::BattleCastManager::instance().reset();
    btl::BattleCast scene;
    scene.setup(orvtool::kSampleBattleSceneA, orvtool::kSampleBattleSceneB);
    int frames = 0;
    bool over = false;
    while (!over && frames < 200) {
        over = scene.run();
        ++frames;
        if (frames == 3) {
            EXPECT_EQ(btl::BattleCastManager::instance().eventActive, 1);
            EXPECT_EQ(btl::BattleCastManager::instance().skipState, 2);
        }
    }
    EXPECT_TRUE(over);
    EXPECT_GT(frames, 45);
    EXPECT_LT(frames, 60);
    EXPECT_EQ(btl::BattleCastManager::instance().eventActive, 0);
}

}  // namespace
