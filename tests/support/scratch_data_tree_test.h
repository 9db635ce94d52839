// The base fixture of tests that load data files from a scratch data tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"

namespace orvtest {

// Base fixture: a tree and a fresh engine heap for every test, the console captured (the file
// system's missing-file warnings and the modules' messages) and shown when the test failed.
class ScratchDataTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        tree_.emplace("orv-data-test");
        ds::CHeap::initialize(0x10000);
        // A death test's child never gets to end the capture, and would leave its file behind.
        if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
        testing::internal::CaptureStdout();
        captured_ = true;
    }

    void TearDown() override
    {
        const std::string& out = console();
        if (HasFailure()) std::fprintf(stderr, "%s", out.c_str());
        tree_.reset();
    }

    void put(const std::string& name, const std::vector<u8>& bytes) { ASSERT_TRUE(tree_->put(name, bytes)); }
    void drop(const std::string& name) { tree_->drop(name); }
    const ScratchDataTree& tree() const { return *tree_; }

    // The console output so far (ends the capture; later output is not kept).
    const std::string& console()
    {
        if (captured_) {
            text_ = testing::internal::GetCapturedStdout();
            captured_ = false;
        }
        return text_;
    }

private:
    std::optional<ScratchDataTree> tree_;
    std::string text_;
    bool captured_ = false;
};

}  // namespace orvtest
