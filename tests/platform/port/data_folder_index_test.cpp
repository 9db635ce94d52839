// Lookups that ignore case are answered from a folder index read once: a missing name costs no
// folder listing, and a folder that changes is listed again.
#include "platform/port/data_folder_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/port/data_tree.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets a folder's modification time well into the past, as a data tree that was written
// before the program started.
void AgeFolder(const std::string& path)
{
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= 60;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class DataFolderIndex : public testing::Test {
protected:
    void SetUp() override
    {
        tree.write("files/Chip_00.bin", "chip");
        AgeFolder(tree / "files");
        AgeFolder(tree.path());
        OS_SetDataRoot(tree.path().c_str());
        OS_ForgetDataFolderIndexes();
    }
    void TearDown() override
    {
        OS_SetDataRoot(nullptr);
        OS_ForgetDataFolderIndexes();
    }
    static bool resolves(const char* name, std::string* path = nullptr)
    {
        std::string out;
        const bool ok = OS_ResolveDataPath(name, out);
        if (path) *path = out;
        return ok;
    }

    TempDir tree;
};

TEST_F(DataFolderIndex, MissingNamesAndOtherCasesCostOneListingOfTheFolder)
{
    std::string path;
    ASSERT_TRUE(resolves("FILES/chip_00.BIN", &path));
    EXPECT_EQ(path, tree / "files/Chip_00.bin");
    const unsigned long scans = OS_DataFolderScans();
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(resolves("files/f01_00"));
        EXPECT_TRUE(resolves("files/CHIP_00.bin"));
    }
    EXPECT_EQ(OS_DataFolderScans(), scans);
    EXPECT_FALSE(resolves("files/chip_00.bin/x"));
}

TEST_F(DataFolderIndex, AFolderThatChangesIsListedAgain)
{
    EXPECT_FALSE(resolves("files/NEW.bin"));
    tree.write("files/new.bin", "new");
    std::string path;
    ASSERT_TRUE(resolves("files/NEW.bin", &path));
    EXPECT_EQ(path, tree / "files/new.bin");
    AgeFolder(tree / "files");
    ASSERT_TRUE(resolves("files/NEW.bin"));
    std::filesystem::remove(tree / "files/new.bin");
    EXPECT_FALSE(resolves("files/NEW.bin"));
    // A folder that is replaced by another of the same name.
    std::filesystem::remove_all(tree / "files");
    tree.write("files/Other.bin", "other");
    AgeFolder(tree / "files");
    EXPECT_FALSE(resolves("files/chip_00.bin"));
    EXPECT_TRUE(resolves("files/OTHER.bin"));
}

TEST_F(DataFolderIndex, AFolderChangedJustBeforeItWasListedIsNotTrusted)
{
    // Written now: a second file may follow within the same tick of the folder's clock,
    // leaving its modification time as it was.
    tree.write("lang/a.bin", "a");
    EXPECT_FALSE(resolves("lang/B.bin"));
    struct stat st;
    ASSERT_EQ(::stat((tree / "lang").c_str(), &st), 0);
    tree.write("lang/b.bin", "b");
    // The second write keeps the first one's time, as a coarse clock would.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tree / "lang").c_str(), times, 0), 0);
    EXPECT_TRUE(resolves("lang/B.bin"));
}

TEST(DataFolderIndexNames, DotNamesAndUnreadableFoldersNeverMatch)
{
    TempDir dir;
    dir.write("a.txt", "a");
    std::string found;
    EXPECT_FALSE(OS_FindInDataFolder(dir.path() + "/", ".", found));
    EXPECT_FALSE(OS_FindInDataFolder(dir.path() + "/", "..", found));
    EXPECT_FALSE(OS_FindInDataFolder(dir.path() + "/", "", found));
    EXPECT_FALSE(OS_FindInDataFolder(dir.path() + "/missing/", "a.txt", found));
    EXPECT_FALSE(OS_FindInDataFolder(dir.path() + "/a.txt/", "a.txt", found));
    ASSERT_TRUE(OS_FindInDataFolder(dir.path() + "/", "A.TXT", found));
    EXPECT_EQ(found, "a.txt");
}

}  // namespace
