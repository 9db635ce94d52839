// The save-error page: it waits for both screens to be black, shows its message with the error
// sound once, and when the main screen has faded in stops the program (an orderly fatal stop
// naming the page) instead of waiting forever.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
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

}  // namespace
