// The logo sequence's timing and hand-over (with a recording movie player), and the movie
// part's fade and sound rebuild, its codec hooks and its skip by button or touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/os/touch.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/movie/ds_vx_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/user/framework/part/test_part.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/movie_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "user/title/logo_sequence.h"

namespace {

std::vector<std::string> g_calls;
void RecInit() { g_calls.push_back("init"); }
void RecOpen(const char* name) { g_calls.push_back(std::string("open ") + name); }
bool RecResume()
{
    g_calls.push_back("resume");
    return true;
}
const title::MoviePlayerCalls kRecorder = {&RecInit, &RecOpen, &RecResume};

class FrontPartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        system().reset();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        DGSFadeReset();
        g_calls.clear();
        title::SetMoviePlayerCalls(&kRecorder);
        for (int id : {2, 3}) {
            parts_.push_back(std::make_unique<parttest::TestPart>(id, &log_));
            gmRegisterPart(id, parts_.back().get());
        }
    }
    void TearDown() override
    {
        title::SetMoviePlayerCalls(nullptr);
        system().reset();
    }
    static sys::MorvoPartSystem& system() { return sys::MorvoPartSystem::instance(); }

    std::vector<std::string> log_;
    std::vector<std::unique_ptr<parttest::TestPart>> parts_;
};

bool BothIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }

TEST_F(FrontPartTest, LogoSequenceHoldsEachLogo120FramesThenRequestsTheMovieAndPlaysIt)
{
    using title::LogoSequence;
    gmRegisterPart(1, &part::CompanyLogoPart::instance());
    testing::internal::CaptureStdout();
    system().start(1);
    // The first frame each logo is fully shown and the frame its fade-out starts.
    int shownAt[7] = {-1, -1, -1, -1, -1, -1, -1};
    int leftAt[7] = {-1, -1, -1, -1, -1, -1, -1};
    int frames = 0;
    int requestedAt = -1;
    while (gmGetCurrentPartId() == 1 && frames < 1000) {
        const LogoSequence* seq = part::CompanyLogoPart::instance().sequence();
        if (requestedAt < 0 && gmGetNextPartId() == 2) requestedAt = frames;
        // The player starts only once, at the very end, after the second logo faded out.
        if (seq && seq->state() != LogoSequence::kMovie) { EXPECT_TRUE(g_calls.empty()) << frames; }
        const u8 before = seq ? seq->state() : 0;
        system().update(23);
        seq = part::CompanyLogoPart::instance().sequence();
        if (seq && BothIn() && shownAt[seq->state()] < 0) shownAt[seq->state()] = frames;
        if (seq && seq->state() != before) leftAt[before] = frames;
        ++frames;
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(gmGetCurrentPartId(), 2);
    // The hold counts from the first faded-in frame; the 120th starts the fade out.
    // Shown on 120 frames, counting the one whose end starts the fade-out.
    EXPECT_EQ(leftAt[LogoSequence::kFirstHold] - shownAt[LogoSequence::kFirstHold] + 1,
              static_cast<int>(LogoSequence::kHoldFrames));
    EXPECT_EQ(leftAt[LogoSequence::kSecondHold] - shownAt[LogoSequence::kSecondHold] + 1,
              static_cast<int>(LogoSequence::kHoldFrames));
    EXPECT_GT(requestedAt, 240);
    EXPECT_EQ(movie::MoviePart::instance().nextPart(), 3u);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"init", "open opening.mkv", "resume"}));
    EXPECT_EQ(part::CompanyLogoPart::instance().sequence(), nullptr);
}

TEST_F(FrontPartTest, MoviePartFadesToWhiteRebuildsTheSoundHeapsAndMovesOnTwice)
{
    movie::MoviePart& moviePart = movie::MoviePart::instance();
    gmRegisterPart(2, &moviePart);
    ds::snd::SoundConfig start = {nullptr, nullptr, 0, 0, nullptr, nullptr};
    ds::snd::dssndInit(&start);
    const u32 entries = moviePart.entryCount();
    for (u32 round = 1; round <= 2; ++round) {
        moviePart.setNextPart(3);
        testing::internal::CaptureStdout();
        system().start(2);
        system().update(23);  // first update: nothing plays, the fade to white starts
        EXPECT_TRUE(moviePart.isEnding());
        for (u32 screen = 0; screen < 2; ++screen) {
            EXPECT_EQ(dgs::FadeRecord(screen).mode, 0u) << screen;
            EXPECT_EQ(dgs::FadeRecord(screen).white, 1u) << screen;
            EXPECT_EQ(dgs::FadeRecord(screen).frameCount, movie::MoviePart::kFadeFrames) << screen;
        }
        int frames = 0;
        while (gmGetCurrentPartId() == 2 && frames < 100) {
            system().update(23);
            ++frames;
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(gmGetCurrentPartId(), 3) << round;
        EXPECT_EQ(moviePart.entryCount(), entries + round);
        EXPECT_FALSE(moviePart.isEnding());
        const ds::snd::SoundConfig& c = moviePart.lastSoundConfig();
        const u8* buffer = static_cast<const u8*>(moviePart.soundBuffer());
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(c.seHeapMemory, buffer);
        EXPECT_EQ(c.seHeapSize, 165888u);
        EXPECT_EQ(c.bgmHeapMemory, buffer + 165888);
        EXPECT_EQ(c.bgmHeapSize, 362496u);
        EXPECT_STREQ(c.bgmArchiveName, "/SOUND/BGM/sound_data.sdat");
        EXPECT_STREQ(c.seArchiveName, "/SOUND/SE/sound_data.sdat");
        EXPECT_NE(ds::snd::dssndSeHeap().bridgeHeap(), nullptr);
        EXPECT_NE(ds::snd::dssndBgmHeap().bridgeHeap(), nullptr);
        system().reset();
        gmRegisterPart(2, &moviePart);
        gmRegisterPart(3, parts_[1].get());
        DGSFadeReset();
    }
}

// The movie part (game part 2) made current with its next part set to 3, its console lines kept off the output.
void StartMoviePart()
{
    gmRegisterPart(2, &movie::MoviePart::instance());
    ds::snd::SoundConfig start = {nullptr, nullptr, 0, 0, nullptr, nullptr};
    ds::snd::dssndInit(&start);
    movie::MoviePart::instance().setNextPart(3);
    testing::internal::CaptureStdout();
    sys::MorvoPartSystem::instance().start(2);
    testing::internal::GetCapturedStdout();
}

// While the movie part runs, the codec's sound and video hooks allocate blocks of the
// application heap and give them back; once the part has moved on they are cleared and the codec's sound
// allocation stops the program.
TEST_F(FrontPartTest, MovieCodecHooksUseTheApplicationHeapOnlyWhileThePartRuns)
{
    StartMoviePart();
    const s32 appBlocks = ds::CHeap::get_block_count_app();
    void* sound = ds::vx::soundAlloc(1024);
    void* video = g_pVideoAllocFunc(2048);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), appBlocks + 2);
    ds::vx::soundFree(sound);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), appBlocks + 1);
    g_pVideoFreeFunc(video);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), appBlocks);

    testing::internal::CaptureStdout();
    for (int frames = 0; gmGetCurrentPartId() == 2 && frames < 100; ++frames) system().update(23);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(gmGetCurrentPartId(), 3);
    EXPECT_EQ(g_pVideoAllocFunc, nullptr);
    EXPECT_EQ(g_pVideoFreeFunc, nullptr);
    EXPECT_EQ(g_pSoundFreeFunc, nullptr);
    EXPECT_EXIT(ds::vx::soundAlloc(16), ::testing::ExitedWithCode(1), "Pointer must not be NULL \\(g_pSoundAllocFunc\\)");
}

// The handheld player's per-frame call steps both fades and stops the movie on a new press of
// START, SELECT, A, B, X, Y, L or R or on a new touch; a button held from the frame before,
// the direction pad and a touch held on do not stop it.
TEST_F(FrontPartTest, MovieNotifyStepsTheFadesAndStopsOnANewSkipPressOrTouch)
{
    StartMoviePart();
    movie::MoviePart& moviePart = movie::MoviePart::instance();
    ds::vx::MovieContext* player = moviePart.player();
    ASSERT_NE(player, nullptr);

    DGSFadeOut(true, true, true);
    moviePart.notify();
    moviePart.notify();
    EXPECT_EQ(dgs::FadeRecord(0).frameCounter, 2u);
    EXPECT_EQ(dgs::FadeRecord(1).frameCounter, 2u);

    struct Row {
        const char* what;
        u32 padBefore, padNow;
        bool touchBefore, touchNow;
        bool stops;
    };
    const Row rows[] = {
        {"START", 0, ds::kPadStart, false, false, true},
        {"SELECT", 0, ds::kPadSelect, false, false, true},
        {"A", 0, ds::kPadA, false, false, true},
        {"B", 0, ds::kPadB, false, false, true},
        {"X", 0, ds::kPadX, false, false, true},
        {"Y", 0, ds::kPadY, false, false, true},
        {"L", 0, ds::kPadL, false, false, true},
        {"R", 0, ds::kPadR, false, false, true},
        {"new touch", 0, 0, false, true, true},
        {"START held", ds::kPadStart, ds::kPadStart, false, false, false},
        {"touch held", 0, 0, true, true, false},
        {"direction pad", 0, ds::kPadUp | ds::kPadDown | ds::kPadLeft | ds::kPadRight, false, false, false},
        {"nothing", 0, 0, false, false, false},
    };
    auto presentInput = [](u32 pad, bool touch) {
        frame::OS_SetPresentedPadWord(pad);
        TouchPointer().firstX = 40;
        TouchPointer().firstY = 60;
        TouchPointer().contacts = TouchPointer().latchedContacts = touch ? 1 : 0;
        TouchUpdateFromPointer(1);
    };
    for (const Row& row : rows) {
        presentInput(row.padBefore, row.touchBefore);
        moviePart.notify();
        player->playing = true;
        presentInput(row.padNow, row.touchNow);
        moviePart.notify();
        EXPECT_EQ(player->playing, !row.stops) << row.what;
    }
    presentInput(0, false);
    TouchReset();
}

}  // namespace
