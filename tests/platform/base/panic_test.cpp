/*
 * Runs the failing checks as gtest death tests: the statement runs in a child process, which must
 * exit with code 1 and whose standard error must match a regular expression. The test process
 * survives, so one test can hold several fatal calls, and a hook set inside a child does not carry
 * over to the next case. The checks that pass run in the test process itself.
 */
#include "platform/base/panic.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PanicDeathTest, PanicHaltReportsFileLineAndMessageAndExitsWithOne)
{
    EXPECT_EXIT(OS_PanicHalt("system/ds/device/ds_card", 42, "[ %s ] not found!!", "SLOT"),
                testing::ExitedWithCode(1), "ds_card.*42.*\\[ SLOT \\] not found!!");
}

// A message with line breaks around and inside its text (the item table's "\nMiss! Can't
// Uncompress.!!\n[ name ]") still gives one reason line that holds the text and the file.
TEST(PanicDeathTest, MessageWithLineBreaksGivesOneLine)
{
    // The outer line breaks are dropped and the one before the bracket becomes a space, which
    // keeps the reason on one line.
    EXPECT_EXIT(OS_PanicHalt("user/item/item_manager", 955, "\nMiss! Can't Uncompress.!!\n[ %s ]\n", "item_parameter.pak.lz"),
                testing::ExitedWithCode(1),
                "OS_PanicHalt: user/item/item_manager, line: 955: Miss! Can't Uncompress\\.!! \\[ item_parameter\\.pak\\.lz \\]\n");
}

TEST(PanicDeathTest, VeltraAssertNamesExpressionAndFrameSource)
{
    // The line number is matched as digits only, so the test still passes when the code around it
    // moves.
    EXPECT_EXIT(VELTRA_ASSERT(1 + 1 == 3), testing::ExitedWithCode(1),
                "VELTRA_ASSERT\\(1 \\+ 1 == 3\\) failed at ORV_Win32, line: [0-9]+");
}

TEST(PanicDeathTest, StandardCheckMessages)
{
    int* none = nullptr;
    EXPECT_EXIT(ORV_ASSERT("mod", 2 < 1), testing::ExitedWithCode(1), "Failed assertion 2 < 1");
    EXPECT_EXIT(ORV_ASSERT_PTR("mod", none), testing::ExitedWithCode(1),
                "Pointer must not be NULL\\(none\\)");
    EXPECT_EXIT(ORV_ASSERT_INDEX("mod", false), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(ORV_ASSERT_VECTOR("mod", false), testing::ExitedWithCode(1), "vector size over\\.");
}

void recordDialog(const char* title, const char* text)
{
    // A death test matches standard error alone, so the box's title and text are written there,
    // with marks that show where each starts and ends.
    std::fprintf(stderr, "dialog[%s|%s]\n", title, text);
}

TEST(PanicDeathTest, DialogHookShowsAssertFailedBoxWithTheReasonLineUnderItsText)
{
    const char* const kText = "The program has encountered an undefined behavior, see the logs for more details";
    EXPECT_EXIT(
        {
            OS_SetFatalDialogHook(recordDialog);
            OS_PanicHalt("f", 7, "no %s", "data");
        },
        testing::ExitedWithCode(1),
        std::string("dialog\\[Assert Failed\\|") + kText + "\n\nOS_PanicHalt: f, line: 7: no data\\]");
    EXPECT_EXIT(
        {
            OS_SetFatalDialogHook(recordDialog);
            VELTRA_ASSERT(2 < 1);
        },
        testing::ExitedWithCode(1),
        std::string("dialog\\[Assert Failed\\|") + kText +
            "\n\nVELTRA_ASSERT\\(2 < 1\\) failed at ORV_Win32, line: [0-9]+\\]");
}

TEST(PanicTest, PassingChecksDoNothing)
{
    int value = 1;
    ORV_ASSERT("mod", value == 1);
    ORV_ASSERT_PTR("mod", &value);
    VELTRA_ASSERT(value == 1);
    SUCCEED();
}

}  // namespace
