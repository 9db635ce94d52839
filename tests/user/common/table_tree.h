// A scratch data tree for the master-table tests: files written under files/ of a temporary
// folder that the file system serves, a fresh engine heap, and the console captured. The
// global tables are emptied again before the heap goes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/lz/lz_writer.h"

namespace tabletest {

using Bytes = std::vector<u8>;

class TableTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/orv-table-test-XXXXXX";
        root_ = mkdtemp(tmpl);
        std::filesystem::create_directories(root_ + "/files");
        OS_SetDataRoot(root_.c_str());
        FS_ReleaseFileCache();
        ds::CHeap::initialize(0x10000);
        testing::internal::CaptureStdout();
        captured_ = true;
    }

    void TearDown() override
    {
        unloadTables();
        console();
        FS_ReleaseFileCache();
        OS_SetDataRoot(nullptr);
        std::filesystem::remove_all(root_);
    }

    // Each suite empties the global tables it filled.
    virtual void unloadTables() {}

    void put(const std::string& name, const Bytes& bytes)
    {
        ASSERT_TRUE(orvtool::WriteBytes(root_ + "/files/" + name, bytes));
        FS_ReleaseFileCache();
    }

    // The console output so far (ends the capture; later output is not kept).
    std::string console()
    {
        if (captured_) {
            text_ = testing::internal::GetCapturedStdout();
            captured_ = false;
        }
        return text_;
    }

private:
    std::string root_;
    std::string text_;
    bool captured_ = false;
};

}  // namespace tabletest
