/*
 * Runs the data tree check over a table of small trees and compares its verdict with what it
 * prints. Each case builds a fresh tree, makes it the data root and expects silence when it is
 * usable, or else exactly one line on stderr.
 */
#include "platform/port/data_tree_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/port/data_tree.h"
#include "tests/support/temp_dir.h"

namespace {

struct TreeCase {
    const char* label;
    std::vector<const char*> folders;  // made below the tree
    std::vector<const char*> files;    // made below the tree (empty)
    bool rootExists;
    bool usable;
    // Empty for usable trees, where the loop moves on before reading it.
    const char* why;  // the part of the line that says what is wrong
};

TEST(DataTreeCheck, MissingOrEmptyTreeGivesOneLineNamingTheFolderAndHowToGiveAnother)
{
    // The unrelated case holds a plain file called "files": the name alone does not count, it has
    // to be a folder.
    const std::vector<TreeCase> cases = {
        {"missing", {}, {}, false, false, "does not exist"},
        {"empty", {}, {}, true, false, "holds no game data"},
        {"unrelated files", {"music"}, {"readme.txt", "files"}, true, false, "holds no game data"},
        {"files folder in other case", {"FILES"}, {}, true, true, ""},
        {"sound folder", {"sound"}, {}, true, true, ""},
        {"language folder", {"pt_BR.lproj"}, {}, true, true, ""},
    };
    for (const TreeCase& c : cases) {
        TempDir tmp;
        const std::string root = tmp / "tree";
        if (c.rootExists) std::filesystem::create_directory(root);
        for (const char* folder : c.folders) std::filesystem::create_directory(root + "/" + folder);
        for (const char* file : c.files) tmp.write(std::string("tree/") + file, "");
        OS_SetDataRoot(root.c_str());

        EXPECT_EQ(OS_DataTreeHasData(), c.usable) << c.label;
        testing::internal::CaptureStderr();
        EXPECT_EQ(OS_CheckDataTree(), c.usable) << c.label;
        const std::string printed = testing::internal::GetCapturedStderr();
        if (c.usable) {
            EXPECT_EQ(printed, "") << c.label;
            continue;
        }
        const std::string line = OS_MissingDataTreeLine();
        EXPECT_EQ(printed, line + "\n") << c.label;
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.label;
        // The root is set without a closing slash but reported with one, as in "/tmp/t/tree/ does
        // not exist".
        EXPECT_NE(line.find(root + "/ " + c.why), std::string::npos) << line;
        EXPECT_NE(line.find("ORV_DATA_DIR=<folder>"), std::string::npos) << line;
        EXPECT_NE(line.find("./scripts/run.sh <folder>"), std::string::npos) << line;
    }
    // The last root pointed into a temporary folder of the loop, so it is not left set for later
    // tests.
    OS_SetDataRoot(nullptr);
}

}  // namespace
