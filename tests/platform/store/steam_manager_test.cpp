/*
 * Drives the manager singleton through start, achievement reports, callbacks and shutdown,
 * together with the free achievement functions and the store client beneath it. The store's files
 * go to a temporary per-user data folder, so a restart within a test reads back what the earlier
 * run stored. Both singletons outlive a test, hence the shutdown after each one.
 */
#include "platform/store/steam_manager.h"

#include <gtest/gtest.h>

#include "platform/store/achievement_port.h"
#include "tests/support/temp_dir.h"

namespace {

class SteamManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home.path().empty());
        // Drops a folder that another test may have set, so that the environment setting below
        // decides.
        store::Client::instance().setFolder("");
    }
    void TearDown() override { SteamManager::instance().shutdown(); }
    // Must stay declared before dataHome, whose initialiser reads its path.
    TempDir home;
    // The store's files follow the per-user data folder.
    ScopedEnv dataHome{"XDG_DATA_HOME", home.path().c_str()};
};

TEST_F(SteamManagerTest, NotStartedReportsAndReadsNothing)
{
    SteamManager& m = SteamManager::instance();
    EXPECT_FALSE(m.started());
    testing::internal::CaptureStdout();
    OS_ReportAchievement("ACH_EARLY");
    EXPECT_EQ(OS_GetAchievementPercent("ACH_EARLY"), 0.0f);
    m.runCallbacks();
    // The percent query prints its line even when nothing is started; the report and the callbacks
    // print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OS_GetAchievementPercent ACH_EARLY\n");
}

TEST_F(SteamManagerTest, StartGivesTheStableUserIdAndReportsAchievements)
{
    SteamManager& m = SteamManager::instance();
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(m.started());
    EXPECT_EQ(m.userId(), store::kDefaultUserId);
    EXPECT_EQ(store::Client::instance().notificationPosition(), 1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(OS_GetAchievementPercent("ACH_FIRST_BATTLE"), 0.0f);
    OS_ReportAchievement("ACH_FIRST_BATTLE");
    EXPECT_EQ(OS_GetAchievementPercent("ACH_FIRST_BATTLE"), 100.0f);
    m.runCallbacks();
    // The second round must add nothing: the expected text holds "Achievement reported" once, and
    // after both query lines, so it comes from the callbacks and not from the report itself.
    m.runCallbacks();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "OS_GetAchievementPercent ACH_FIRST_BATTLE\n"
              "OS_GetAchievementPercent ACH_FIRST_BATTLE\n"
              "Achievement reported");

    // A later run keeps both the id and the achievement.
    m.shutdown();
    EXPECT_FALSE(m.started());
    testing::internal::CaptureStdout();
    // A stopped manager answers 0 although the achievement is stored; after the restart the same
    // query gives 100.
    EXPECT_EQ(OS_GetAchievementPercent("ACH_FIRST_BATTLE"), 0.0f);
    ASSERT_TRUE(m.start());
    EXPECT_EQ(m.userId(), store::kDefaultUserId);
    EXPECT_EQ(OS_GetAchievementPercent("ACH_FIRST_BATTLE"), 100.0f);
    EXPECT_EQ(OS_GetAchievementPercent(nullptr), 0.0f);
    testing::internal::GetCapturedStdout();
}

// With the start-failure setting the manager reports failure (the program then ends) and
// stays unstarted: no callbacks, no achievements.
TEST_F(SteamManagerTest, StartFailSettingMakesStartFail)
{
    SteamManager& m = SteamManager::instance();
    setenv(store::kStartFailSetting, "1", 1);
    testing::internal::CaptureStderr();
    const bool started = m.start();
    const std::string err = testing::internal::GetCapturedStderr();
    // Removed before the checks, so that the second start in this test is not refused as well.
    unsetenv(store::kStartFailSetting);
    EXPECT_FALSE(started);
    EXPECT_FALSE(m.started());
    EXPECT_FALSE(store::Client::instance().started());
    EXPECT_NE(err.find("does not start"), std::string::npos) << err;

    testing::internal::CaptureStdout();
    OS_ReportAchievement("ACH_REFUSED");
    EXPECT_EQ(OS_GetAchievementPercent("ACH_REFUSED"), 0.0f);
    m.runCallbacks();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OS_GetAchievementPercent ACH_REFUSED\n");

    // Without the setting the next start succeeds.
    ASSERT_TRUE(m.start());
    EXPECT_EQ(m.userId(), store::kDefaultUserId);
}

TEST_F(SteamManagerTest, WarningsGoToStandardError)
{
    ASSERT_TRUE(SteamManager::instance().start());
    testing::internal::CaptureStderr();
    // The text must arrive unchanged, with no prefix or extra line end.
    store::Client::instance().warn(1, "store warning\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "store warning\n");
}

}  // namespace
