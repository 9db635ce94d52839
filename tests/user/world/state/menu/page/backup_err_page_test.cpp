// The save-error page: it waits for both screens to be black, shows its message with the error
// sound once, and when the main screen has faded in stops the program (an orderly fatal stop
// naming the page) instead of waiting forever.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tests/user/world/state/menu/sound_slots.h"
#include "user/framework/sound/sound_context.h"
#include "user/world/state/user/menu/page/backup_err/mss_backup_err.h"

namespace {

using world::MSSBackupErr;

TEST(BackupErrPageDeathTest, ShowsTheMessageAfterTheFadeThenStopsOnceFadedIn)
{
    menutest::FakeMenuHost host;
    MSSBackupErr page;
    page.setMenu(&host);
    page.messageNumber = 50833;
    page.mssInitialize();
    EXPECT_EQ(page.phase(), MSSBackupErr::kFadingOut);
    EXPECT_EQ(dgs::FadeRecord(0).white, 0u) << "a black fade";
    dgs::FadeRecord(0).current = -16;
    dgs::FadeRecord(1).current = 0;  // the lower screen still fading
    page.mssUpdate();
    EXPECT_EQ(page.phase(), MSSBackupErr::kFadingOut);
    dgs::FadeRecord(1).current = -16;
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSBackupErr::kShowing);
    EXPECT_EQ(dgs::FadeRecord(0).mode, 1u) << "the main screen fades in";
    dgs::FadeRecord(0).current = -8;
    page.mssUpdate();  // still fading in: the message stays
    dgs::FadeRecord(0).current = 0;
    EXPECT_DEATH(page.mssUpdate(), "mss_backup_err");
    page.mssTerminate();
}

// Run by the real fades, one page frame after each fade step: on entry the field's music fades
// out over 14 frames and both screens go black; once both are black only BG3 of the main
// screen is shown, the main screen alone fades in and the error sound starts once, at full
// volume; the stop comes on the frame the 15-frame fade-in ends and not one frame sooner.
TEST(BackupErrPageDeathTest, TheMusicFadesTheSoundPlaysOnceAndTheStopFollowsTheFadeIn)
{
    menutest::restartSoundLayer(sys::gmSoundContext());
    ds::snd::BgmHandle& music = sys::gmSoundContext().bgm[0];
    ASSERT_TRUE(menutest::startMusic(music, 21));
    DGSFadeReset();
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_OBJ);
    menutest::FakeMenuHost host;
    MSSBackupErr page;
    page.setMenu(&host);
    page.messageNumber = 50833;
    page.mssInitialize();
    EXPECT_EQ(menutest::musicStopFade(music), 14);
    const u32 errorSound = SND_REQUEST_SE | 8u << 16 | 0u;
    const auto errorSounds = [&] {
        int n = 0;
        for (int i = 0; const SndBridgeSlot* slot = SndBridgeGetSlot(i); ++i) n += slot->request == errorSound;
        return n;
    };
    int frames = 0;
    while (page.phase() == MSSBackupErr::kFadingOut && frames < 40) {
        EXPECT_EQ(errorSounds(), 0);
        DGSFadeUpdate();
        page.mssUpdate();
        ++frames;
    }
    ASSERT_EQ(page.phase(), MSSBackupErr::kShowing);
    EXPECT_EQ(frames, 15) << "both screens black after the 15-frame fade-out";
    EXPECT_EQ(GX_GetMainVisiblePlanes(), static_cast<PlaneMask>(GX_PLANEMASK_BG3));
    EXPECT_EQ(errorSounds(), 1);
    EXPECT_EQ(menutest::soundEffectVolume(0, 8), 127);
    for (int f = 1; f < 15; ++f) {
        DGSFadeUpdate();
        page.mssUpdate();
    }
    EXPECT_EQ(errorSounds(), 1) << "the sound is not started again while the message shows";
    EXPECT_EQ(dgs::FadeRecord(1).current, -16) << "the lower screen stays black";
    SndBridgeTerminate();  // the sound layer's threads stop before the stop is forked off
    DGSFadeUpdate();
    EXPECT_DEATH(page.mssUpdate(), "mss_backup_err");
    page.mssTerminate();
}

// The opener's message is what the page shows: nothing of it while the screens go dark, then
// on the main screen once both are dark, and again in the fatal stop's reason.
TEST(BackupErrPageDeathTest, TheOpenersMessageShowsOnTheMainScreenAndInTheStop)
{
    const menutest::MenuTextLayer text({{50833, {u"Memory lost"}}, {50834, {u"Other text"}}});
    DGSFadeReset();
    menutest::FakeMenuHost host;
    MSSBackupErr page;
    page.setMenu(&host);
    page.messageNumber = 50833;
    page.mssInitialize();
    dgs::FadeRecord(0).current = -16;
    page.mssUpdate();
    EXPECT_TRUE(menutest::findTextRuns("Memory lost").empty()) << "the lower screen is not dark yet";
    dgs::FadeRecord(1).current = -16;
    page.mssUpdate();
    const std::vector<menutest::TextRun> runs = menutest::findTextRuns("Memory lost");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].engine, 0) << "the main screen";
    EXPECT_TRUE(menutest::findTextRuns("Other text").empty());
    dgs::FadeRecord(0).current = 0;
    EXPECT_DEATH(page.mssUpdate(), "mss_backup_err.*Memory lost");
    page.mssTerminate();
}

}  // namespace
