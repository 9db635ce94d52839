// The opening demo part run frame by frame in the part system on the sample data tree: the
// two alternating views, the endless walk, the timeout to the movie part and the menu's
// decisions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/frame_state.h"
#include "platform/frame/input.h"
#include "platform/frame/view.h"
#include "platform/overlay/pause_menu.h"
#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_folder.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/framework/part/test_part.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/egs/character_mng.h"
#include "user/part/main/new_game_init_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "user/title/double_3d_task.h"
#include "user/title/opening_demo_part.h"

namespace {

using part::OpeningDemoPart;
// One in the fixed-point format of the positions, with 12 fraction bits: 80 * kOne is 80.0, and a
// raw difference of 1 is 1/4096.
constexpr Fixed32 kOne = 4096;
using ds::kPadDown;
using ds::kPadUp;
constexpr u16 kPadDecide = ds::kPadB;

bool Hidden(const sys2d::Sprite& s) { return (s.flags & sys2d::SPRITE_HIDDEN) != 0; }
FixedVec3 Add(const FixedVec3& a, const FixedVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
// The fade the music's sound slot was last given (-1: the handle has no slot).
s32 MusicFade(u32 handleId)
{
    // An id of 0 matches no slot. A result of 0 therefore says two things: the handle still holds
    // a slot, and that slot was given no fade. This is why the tests can read 0 as "playing".
    for (int i = 0; i < kSndBridgeSlotCount; ++i)
        if (const SndBridgeSlot* slot = SndBridgeGetSlot(i); slot && handleId != 0 && slot->handleId == handleId)
            return static_cast<s32>(slot->fadeFrames);
    return -1;
}

// Compares the raw fixed-point values without tolerance, so an error of 1/4096 fails.
void ExpectVec(const FixedVec3& got, const FixedVec3& want, const char* what)
{
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.z, want.z) << what;
}

class OpeningDemoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree_ = std::make_unique<orvtest::ScratchDataTree>("orv-demo");
        ASSERT_TRUE(orvtest::UseSampleTree(tree_->root()));
        // The save file goes into the scratch tree too, so it is dropped with it.
        ASSERT_TRUE(OS_SetSaveFilePath((tree_->root() + "/SAVE.BIN").c_str()));
    }
    static void TearDownTestSuite() { tree_.reset(); }

    void SetUp() override
    {
        // Skipping leaves SetUp here, but TearDown still runs, so TearDown has to cope with a demo
        // that was never started.
        if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
        ds::CHeap::initialize(0x10000);
        ds::CCard::instance().Reset();
        ds::CCard::instance().Init(3, 15808, 4, 1, nullptr);
        system().reset();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        DGSFadeReset();
        part::SetNewGameMarker(false);
        frame::State().titleQuitRequest = false;
        // A music heap a few levels deep, so the levels the demo pops show.
        ASSERT_FALSE(ds::snd::dssndBgmHeap().create(soundMemory_.data(), static_cast<u32>(soundMemory_.size())));
        // The tests compare levels relative to the one they start from; leaving for the movie,
        // load or continue has to take exactly one off.
        for (int i = 0; i < 3; ++i) ds::snd::dssndBgmHeap().pushState();
        // The overlay gets the same frame state in which the quit test looks for titleQuitRequest.
        OverlayHost host;
        host.state = &frame::State();
        OS_SetOverlayHost(host);
        // The part system is given bare pointers while parts_ keeps the ownership. TearDown resets
        // the system before the fixture's members are destroyed.
        for (int id : kIds) parts_.push_back(std::make_unique<parttest::TestPart>(id, &log_));
        for (size_t i = 0; i < parts_.size(); ++i) gmRegisterPart(kIds[i], parts_[i].get());
        gmRegisterPart(OpeningDemoPart::kPartId, &demo());
    }
    void TearDown() override
    {
        // The demo is a single instance that outlives the test. A test that ends before the demo
        // has moved on leaves its contents loaded, and they are released here before the music
        // heap is destroyed.
        if (demo().contents()) demo().uninitialize();
        OS_SetOverlayHost(OverlayHost{});
        ds::snd::dssndBgmHeap().destroy();
        // Undoes the timeout test's skipped drawing for the tests after it.
        OS_SetSkipDraw(0);
        frame::OS_SetPresentedPadWord(0);
        system().reset();
        ds::CCard::instance().Reset();
        part::SetNewGameMarker(false);
        frame::State().titleQuitRequest = false;
    }
    // 2 is the movie, 4 the new game and 9 the part for both load and continue. The index here is
    // also the index into parts_.
    static constexpr int kIds[] = {2, 3, 4, 9};

    static sys::MorvoPartSystem& system() { return sys::MorvoPartSystem::instance(); }
    static OpeningDemoPart& demo() { return OpeningDemoPart::instance(); }
    // One frame, then the display interrupt.
    static void frame(u16 pad = 0)
    {
        // The pad word must be in place before the update that reads it.
        frame::OS_SetPresentedPadWord(pad);
        system().update(23);
        ds::CBlankTask::runVBlankTasks();
    }
    static void startDemo()
    {
        system().start(OpeningDemoPart::kPartId);
        // The contents need not exist right after the start, so up to three frames are run until
        // they do.
        for (int i = 0; i < 3 && !demo().contents(); ++i) frame();
        ASSERT_NE(demo().contents(), nullptr);
    }
    static bool runUntil(s32 id, int limit)
    {
        // The part is checked before each frame, so nothing runs if it is already current, and no
        // frame runs after the change.
        for (int i = 0; i < limit && gmGetCurrentPartId() != id; ++i) frame();
        return gmGetCurrentPartId() == id;
    }
    static void press(u16 pad)
    {
        // The second frame releases the button, so a following press of the same button is new
        // again. One press therefore costs two frames of the demo's counter.
        frame(pad);
        frame();
    }

    static inline std::unique_ptr<orvtest::ScratchDataTree> tree_;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<parttest::TestPart>> parts_;
    std::vector<u8> soundMemory_ = std::vector<u8>(0x20000);
};

TEST_F(OpeningDemoTest, ViewsAlternateEachFrameWithTheMenuOnlyOnTheFollowingView)
{
    startDemo();
    part::OpeningContents* contents = demo().contents();
    ASSERT_NE(contents->bottom(), nullptr) << "the sample tree has the title's pictures";
    const ds::sys3d::CCamera& cam = OpeningDemoPart::camera();
    CCharacterMng& characters = CCharacterMng::instance();
    bool last = demo().frameTask()->followingView();
    for (int i = 0; i < 6; ++i) {
        // Read before the frame runs, this tells which view the coming frame shows. The first pass
        // has no earlier frame to compare with.
        const bool following = demo().frameTask()->followingView();
        if (i > 0) {
            EXPECT_NE(following, last) << "frame " << i;
        }
        last = following;
        // A copy, because the frame moves the track in place.
        const FixedVec3 before = *demo().eyeTrack();
        frame();
        const FixedVec3 eye = *demo().eyeTrack();
        const FixedVec3 target = *demo().targetTrack();
        // The walk advances by 4.0 on following frames and stands still on the others, so it moves
        // every second frame.
        EXPECT_EQ(eye.z, before.z - (following ? 4 * kOne : 0)) << "frame " << i;
        EXPECT_EQ(target.z, eye.z) << "both tracks move together";
        EXPECT_EQ(eye.x, 80 * kOne);
        FixedVec3 walker{};
        characters.getPosition(demo().character(), &walker);
        // The walker is placed from the eye track, not from the camera, so its offset is the same
        // in both views.
        ExpectVec(walker, Add(eye, {0, 25 * kOne, 15 * kOne}), "walker");
        if (following) {
            // The camera looks towards minus z, from 135.0 to 55.0 off the track. The walker at
            // 15.0 is 40.0 beyond the target.
            ExpectVec(cam.position, Add(eye, {0, 110 * kOne, 135 * kOne}), "following eye");
            ExpectVec(cam.target, Add(target, {0, 44 * kOne, 55 * kOne}), "following target");
        } else {
            // Here the camera starts at -29.0 and looks on to -205.0, which leaves the walker at
            // 15.0 behind it. 0xBCE66 is about 188.9, written raw because it is no whole multiple
            // of kOne.
            ExpectVec(cam.position, Add(eye, {0, 0xBCE66, -29 * kOne}), "ahead eye");
            ExpectVec(cam.target, Add(target, {0, 44 * kOne, -205 * kOne}), "ahead target");
        }
        EXPECT_EQ(Hidden(contents->sprite(title::kEntryNewGame)), !following) << "frame " << i;
        EXPECT_EQ(Hidden(contents->sprite(title::kEntryQuit)), !following) << "frame " << i;
        EXPECT_EQ(Hidden(contents->sprite(title::TitleContents::kLogoSprite)), !following) << "frame " << i;
        // The bottom picture is the reverse of the menu and logo: it shows in the ahead view.
        EXPECT_EQ(Hidden(*contents->bottom()), following) << "frame " << i;
    }
    const sys2d::Sprite3d& logo = contents->sprite(title::TitleContents::kLogoSprite);
    EXPECT_EQ(logo.position[0], 128 * kOne);
    EXPECT_EQ(logo.position[1], 98 * kOne);
}

// Calls the step function directly, so it needs neither the fixture nor a GL context.
TEST(OpeningDemoWalk, TracksStepTowardsMinusZAndJumpForwardPastTheEnd)
{
    struct Case {
        Fixed32 eyeZ, targetZ;
        Fixed32 wantEyeZ, wantTargetZ;
    };
    // A step takes 4.0 off; an eye track that was below -1800.0 also gains 2880.0, a net 2876.0.
    // Exactly -1800.0 still gives -1804.0, while 1/4096 less gives 1076.0 less 1/4096. In the last
    // row the target at 3.0 jumps to 2879.0 only because the eye is at -1804.0.
    const Case cases[] = {
        {1000 * kOne, 1000 * kOne, 996 * kOne, 996 * kOne},
        {-1800 * kOne, -1790 * kOne, -1804 * kOne, -1794 * kOne},  // not below yet
        {-1800 * kOne - 1, -1700 * kOne, 1076 * kOne - 1, 1176 * kOne},
        {-1804 * kOne, 3 * kOne, 1072 * kOne, 2879 * kOne},  // the eye track decides for both
    };
    for (const Case& c : cases) {
        // The x and y values differ between the tracks, so a step that touched or mixed them up
        // would show.
        FixedVec3 eye{80 * kOne, 7, c.eyeZ};
        FixedVec3 target{81 * kOne, 9, c.targetZ};
        part::StepDemoTracks(&eye, &target);
        EXPECT_EQ(eye.z, c.wantEyeZ) << c.eyeZ;
        EXPECT_EQ(target.z, c.wantTargetZ) << c.eyeZ;
        EXPECT_EQ(eye.x, 80 * kOne);
        EXPECT_EQ(eye.y, 7);
        EXPECT_EQ(target.x, 81 * kOne);
        EXPECT_EQ(target.y, 9);
    }
}

TEST_F(OpeningDemoTest, WithoutADecisionFrame1800RequestsTheMovieAndTheWalkWrapsOnTheWay)
{
    OS_SetSkipDraw(1);  // 1800 frames: the pictures are checked elsewhere
    startDemo();
    const s32 level = ds::snd::dssndGetHeapLevelBgm();
    // Kept now, because the fade is looked up by this id after the title's music record has been
    // stopped.
    const u32 music = title::getTitleBgm()->handle.id;
    ASSERT_EQ(MusicFade(music), 0) << "the music plays";
    u32 steps = 0;
    // Stops one short of the limit so that the deciding frame can be checked on its own.
    while (demo().timeoutCounter() < 1799) {
        if (demo().frameTask()->followingView()) ++steps;
        frame();
        // The walk: 1000.0 down to -1804.0, then 2880.0 forward.
        const Fixed32 want = steps <= 701 ? (1000 - 4 * static_cast<s32>(steps)) * kOne
                                          : (1072 - 4 * (static_cast<s32>(steps) - 702)) * kOne;
        // Step 701 reaches 1000 - 2804 = -1804.0. Step 702 starts below the limit and lands on
        // -1804 - 4 + 2880 = 1072.0. With about 900 steps in 1800 frames, the formula needs to
        // cover just one jump.
        ASSERT_EQ(demo().eyeTrack()->z, want) << "step " << steps;
    }
    EXPECT_GT(steps, 702u) << "the walk wrapped at least once";
    EXPECT_FALSE(demo().isFinishing());
    EXPECT_NE(gmGetNextPartId(), 2);
    frame();
    EXPECT_EQ(demo().timeoutCounter(), 1800);
    EXPECT_TRUE(demo().isFinishing());
    EXPECT_EQ(gmGetNextPartId(), 2) << "requested at once, before the fade";
    EXPECT_EQ(title::getTitleBgm()->seqNo, -1) << "the music stops";
    // The timeout gives the music 59 frames, while the menu's load and continue give it 60.
    EXPECT_EQ(MusicFade(music), 59);
    for (u32 screen = 0; screen < 2; ++screen) {
        EXPECT_EQ(dgs::FadeRecord(screen).frameCount, 60u);
        EXPECT_EQ(dgs::FadeRecord(screen).white, 0u);
        EXPECT_FALSE(dgs::FadeRecord(screen).isFadedOut());
    }
    // Finishing: no more counting.
    frame();
    EXPECT_EQ(demo().timeoutCounter(), 1800);
    // 70 frames leave room for the 60-frame fade before the part changes.
    ASSERT_TRUE(runUntil(2, 70));
    EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), level - 1);
    EXPECT_FALSE(part::NewGameMarker());
}

TEST_F(OpeningDemoTest, DecisionsLeaveForTheirPartsWithOrWithoutTheMusic)
{
    struct Case {
        const char* name;
        u32 mask;
        u16 move;  // pad word of the one move from New game (0: none)
        u32 entry;
        s32 part;
        bool musicKept;
        s32 levelChange;
    };
    // 0x0E adds 0x04 to the first mask, and Down from New game then lands on Load; 0x0B adds 0x01,
    // and Up lands on Continue. The new game keeps both the music and its heap level, while the
    // other two stop the music and drop one level.
    const Case cases[] = {
        {"new game", 0x0A, 0, title::kEntryNewGame, 4, true, 0},
        {"load", 0x0E, kPadDown, title::kEntryLoad, 9, false, -1},
        {"continue", 0x0B, kPadUp, title::kEntryContinue, 9, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startDemo();
        // The contents are made by the start, so the mask can only be set now, and the menu is
        // laid out again to follow it.
        demo().contents()->setEntryMask(c.mask);
        demo().contents()->layoutMenu();
        const s32 level = ds::snd::dssndGetHeapLevelBgm();
        const u32 music = title::getTitleBgm()->handle.id;
        ASSERT_EQ(MusicFade(music), 0) << "the music plays";
        // New game is selected first even when the mask brings in Continue above it.
        ASSERT_EQ(demo().contents()->selected(), title::kEntryNewGame);
        if (c.move) press(c.move);
        ASSERT_EQ(demo().contents()->selected(), c.entry);
        press(kPadDecide);
        EXPECT_TRUE(demo().isFinishing());
        EXPECT_EQ(gmGetNextPartId(), c.part);
        EXPECT_EQ(title::getTitleBgm()->seqNo != -1, c.musicKept);
        // 0 means the music was left playing without a fade.
        EXPECT_EQ(MusicFade(music), c.musicKept ? 0 : 60);
        for (u32 screen = 0; screen < 2; ++screen) EXPECT_EQ(dgs::FadeRecord(screen).frameCount, 60u);
        ASSERT_TRUE(runUntil(c.part, 70));
        EXPECT_EQ(part::NewGameMarker(), c.part == 4);
        EXPECT_EQ(ds::snd::dssndGetHeapLevelBgm(), level + c.levelChange);
        part::SetNewGameMarker(false);
        system().reset();
        // Gives the next case a level to drop. The level may grow from case to case, which is
        // harmless as each case compares with its own start.
        ds::snd::dssndBgmHeap().pushState();
        for (size_t i = 0; i < parts_.size(); ++i) gmRegisterPart(kIds[i], parts_[i].get());
        gmRegisterPart(OpeningDemoPart::kPartId, &demo());
    }
}

TEST_F(OpeningDemoTest, QuitOpensTheQuitDialogAndTheDemoKeepsCounting)
{
    startDemo();
    press(kPadDown);
    ASSERT_EQ(demo().contents()->selected(), title::kEntryQuit);
    press(kPadDecide);
    EXPECT_TRUE(frame::State().titleQuitRequest);
    EXPECT_FALSE(demo().isFinishing());
    // Asking to quit leaves the demo running, so its timeout goes on at one count a frame.
    const u16 counted = demo().timeoutCounter();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(demo().timeoutCounter(), counted + 3);
}

}  // namespace

namespace {

TEST_F(OpeningDemoTest, WithoutTheWalkerTheDemoStops)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // exit check, set-up included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the GL context runs threads
    // The file is removed before the cache is released, so the start cannot use a copy read
    // earlier. The start alone has to end the program with code 1 and this message on the error
    // output; no frame is run.
    EXPECT_EXIT(
        {
            std::filesystem::remove(tree_->root() + "/files/n300_00.nmdp.lz");
            FS_ReleaseFileCache();
            system().start(OpeningDemoPart::kPartId);
        },
        ::testing::ExitedWithCode(1), "Miss! Can't Test");
}

}  // namespace
