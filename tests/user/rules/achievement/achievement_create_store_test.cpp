// The title's store button: the program-wide achievement store made on request, its user's
// pending list read once, when it is made.
#include <gtest/gtest.h>

#include "tests/user/rules/achievement/store_home.h"
#include "tools/achievement/achievement_writer.h"
#include "user/rules/achievement/store/achievement_api.h"

namespace {

using orvtool::WriteReportFile;

class AchievementCreateStoreTest : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
    achtest::StoreHome home;
};

TEST_F(AchievementCreateStoreTest, MakesTheStoreOnceFromTheFileThenKeepsIt)
{
    home.putReportFile(WriteReportFile({{"ACH_A", 100.0}, {"ACH_B", 50.0}}, 32768, 2));
    achCreateStore();
    // The file changes under the made store: its list is the one read at the making.
    home.putReportFile(WriteReportFile({{"ACH_C", 100.0}}, 32768, 1));
    achCreateStore();
    EXPECT_EQ(achGetPendingCount(), 2);

    // Without a store, the first use makes it from the file as it is then.
    AchievementStore::destroy();
    EXPECT_EQ(achGetPendingCount(), 1);
}

}  // namespace
