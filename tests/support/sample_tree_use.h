// The sample data tree for a test, without writing it: a test run writes the whole tree once
// (the ctest fixture orv_sample_tree, into the build folder) and names it in ORV_SAMPLE_TREE.
// A test that only reads takes that tree as it is (SharedSampleTree); one that changes files
// gets a folder of its own whose files are hard links to the shared ones (UseSampleTree), and
// replaces a file it changes rather than writing into it (ScratchDataTree::put does), so that
// the shared tree stays as written; the fixture's last step checks it did. A program run by
// hand, outside ctest, has no shared tree and writes the tree itself, as orv-mkdata does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/orv-mkdata/sample_tree.h"

namespace orvtest {

// The shared tree's root, or empty when the run has none (or it is not complete).
inline std::string SharedSampleTree()
{
    const char* root = std::getenv("ORV_SAMPLE_TREE");
    if (!root || !*root) return {};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::string(root) + ".stamp", ec)) return {};
    return root;
}

// Fills `dir` (made when missing) with the sample tree: its own folders, the shared tree's
// files linked in (copied where the file system refuses a link). False on a failure, with the
// reason in *error when given.
inline bool UseSampleTree(const std::string& dir, std::string* error = nullptr)
{
    const std::string shared = SharedSampleTree();
    if (shared.empty()) return orvtool::MakeSampleTree(dir, error);
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (fs::recursive_directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path to = fs::path(dir) / fs::relative(it->path(), shared, ec);
        if (ec) break;
        if (it->is_directory(ec)) {
            fs::create_directories(to, ec);
        } else {
            fs::create_hard_link(it->path(), to, ec);
            if (ec) fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
        }
    }
    if (ec && error) *error = "cannot take the sample tree from " + shared + " into " + dir + ": " + ec.message();
    return !ec;
}

}  // namespace orvtest
