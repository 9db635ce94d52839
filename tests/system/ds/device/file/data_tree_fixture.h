// Fixtures of the file tests: the scratch data tree with the module's messages collected,
// patterned contents and a request recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/device/file/ds_file_log.h"
#include "system/ds/device/file/ds_request_object.h"
#include "tests/support/scratch_data_tree_test.h"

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

// The scratch tree fixture with the module's messages collected in Log().
class DataTreeTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        Log().clear();
        ds::SetFileLogSink([](const char* text) { Log().push_back(text); });
    }

    void TearDown() override
    {
        ds::SetFileLogSink(nullptr);
        orvtest::ScratchDataTreeTest::TearDown();
    }
};

}  // namespace filetest
