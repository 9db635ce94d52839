/*
 * Checks where per-user data goes and that the folders are created on request. The environment
 * decides: an absolute XDG_DATA_HOME comes first, then HOME, then the program's own folder. The
 * achievement and user folders build on that result, while the save path is a separate
 * program-wide text with a fixed capacity.
 */
#include "platform/port/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/port/alloc.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(DataFolder, FollowsXdgDataHomeAndCreatesMissingParents)
{
    TempDir tmp;
    const std::string xdg = tmp / "x/y/z";
    ScopedEnv env("XDG_DATA_HOME", xdg.c_str());
    const std::string folder = OS_GetDataDirectory();
    EXPECT_EQ(folder, xdg + "/orvane/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(OS_GetDataDirectory(), folder);  // the same on every call
}

TEST(DataFolder, FallsBackToHomeLocalShare)
{
    TempDir tmp;
    // A relative XDG_DATA_HOME is not valid and is ignored.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/share"}) {
        ScopedEnv x("XDG_DATA_HOME", xdg);
        ScopedEnv home("HOME", tmp.path().c_str());
        EXPECT_EQ(OS_GetDataDirectory(), tmp.path() + "/.local/share/orvane/");
    }
    EXPECT_TRUE(tmp.exists(".local/share/orvane"));
}

TEST(DataFolder, WithoutAnyPerUserFolderUsesTheProgramsFolder)
{
    ScopedEnv x("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    const std::string programFolder = OS_GetProgramDirectory();
    EXPECT_EQ(OS_GetDataDirectory(), programFolder);
    // The closing slash lets callers append a name directly. Below, "/opt/bin/" plus "x" would
    // have the parent "/opt/bin", which can be compared with the binary's folder.
    ASSERT_EQ(programFolder.back(), '/');
    // The test binary lives there.
    EXPECT_EQ(std::filesystem::path(programFolder + "x").parent_path(),
              std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST(DataFolder, AchievementFolderIsTheDataFolderForEveryUser)
{
    TempDir tmp;
    ScopedEnv env("XDG_DATA_HOME", tmp.path().c_str());
    char* folder = OS_GetAchievementFolder();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(std::string(folder), tmp.path() + "/orvane/");
    // The caller owns the returned text and releases it with OS_Free.
    OS_Free(folder);
}

TEST(DataFolder, CreateFolderMakesParentsAndReportsFailure)
{
    TempDir tmp;
    EXPECT_TRUE(OS_CreateFolder((tmp / "a/b/c").c_str()));
    EXPECT_TRUE(tmp.exists("a/b/c"));
    EXPECT_TRUE(OS_CreateFolder((tmp / "a/b/c/").c_str()));  // existing, trailing '/'
    tmp.write("file", "x");
    // A regular file stands where a parent folder is needed, so nothing can be created below it.
    EXPECT_FALSE(OS_CreateFolder((tmp / "file/sub").c_str()));
    EXPECT_FALSE(OS_CreateFolder(""));
}

TEST(DataFolder, UserFolderIsTheDataFolderPlusTheIdAndIsCreated)
{
    TempDir tmp;
    ScopedEnv env("XDG_DATA_HOME", tmp.path().c_str());
    // This id needs more than 32 bits, so a narrowed id would give a different folder name.
    EXPECT_EQ(OS_GetUserFolder(76561197960287930ull), tmp.path() + "/orvane/76561197960287930/");
    EXPECT_TRUE(tmp.exists("orvane/76561197960287930"));
    // A file in the folder's place: no folder, so no path.
    tmp.write("orvane/42", "x");
    EXPECT_EQ(OS_GetUserFolder(42), "");
}

TEST(SavePath, IsKeptProgramWideAndOverlongPathsAreRefused)
{
    EXPECT_TRUE(OS_SetSaveFilePath("/home/u/.local/share/orvane/76561197960287930/SAVE.BIN"));
    EXPECT_STREQ(OS_GetSaveFilePath(), "/home/u/.local/share/orvane/76561197960287930/SAVE.BIN");

    // The capacity counts the terminating NUL, so capacity - 1 characters are the longest path
    // accepted and one more is refused.
    const std::string longest(kSavePathCapacity - 1, 'a');
    EXPECT_TRUE(OS_SetSaveFilePath(longest.c_str()));
    EXPECT_EQ(std::string(OS_GetSaveFilePath()), longest);

    const std::string overlong(kSavePathCapacity, 'a');
    EXPECT_FALSE(OS_SetSaveFilePath(overlong.c_str()));
    // A refused path also clears the one stored before, so saves cannot go on using the old file.
    EXPECT_STREQ(OS_GetSaveFilePath(), "");  // every save access now fails cleanly
}

}  // namespace
