// A scratch data tree for the file tests: files written under files/ of a temporary folder
// that the file system serves, and the module's messages captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/ds/device/file/ds_request_object.h"
#include "system/ds/device/file/ds_file_log.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/lz/lz_writer.h"

namespace filetest {

using Bytes = std::vector<u8>;

inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

inline bool Logged(const std::string& text)
{
    for (const std::string& line : Log())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

inline Bytes Pattern(std::size_t size, u32 seed = 1)
{
    Bytes b(size);
    u32 x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Mostly repetitive with some noise, so LZ77 finds matches of every length.
        b[i] = (x >> 28) == 0 ? static_cast<u8>(x >> 16) : static_cast<u8>("orvane data "[i % 12]);
    }
    return b;
}

// Records every notification of a load request: 0 done, 1 failed.
struct Recorder : ds::fs::RequestObject::NotifyHandler {
    std::vector<u32> calls;
    void notify(u32 failed) override { calls.push_back(failed); }
};

class DataTreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/orv-file-test-XXXXXX";
        root_ = mkdtemp(tmpl);
        std::filesystem::create_directories(root_ + "/files");
        OS_SetDataRoot(root_.c_str());
        FS_ReleaseFileCache();
        ds::CHeap::initialize(0x10000);
        Log().clear();
        ds::SetFileLogSink([](const char* text) { Log().push_back(text); });
        testing::internal::CaptureStdout();  // the file system's missing-file warnings
    }

    void TearDown() override
    {
        // The capture also swallows the failure messages: show them when the test failed.
        const std::string out = testing::internal::GetCapturedStdout();
        if (HasFailure()) std::fprintf(stderr, "%s", out.c_str());
        ds::SetFileLogSink(nullptr);
        FS_ReleaseFileCache();
        OS_SetDataRoot(nullptr);
        std::filesystem::remove_all(root_);
    }

    void put(const std::string& name, const Bytes& bytes)
    {
        ASSERT_TRUE(orvtool::WriteBytes(root_ + "/files/" + name, bytes));
        FS_ReleaseFileCache();
    }

    void drop(const std::string& name)
    {
        std::filesystem::remove(root_ + "/files/" + name);
        FS_ReleaseFileCache();
    }

    std::string root_;
};

}  // namespace filetest
