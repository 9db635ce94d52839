// The save-size report's text and the flag-packing self-test.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "user/debug/test_parts/info_parts.h"

namespace {

TEST(DebugNagReport, LinesAndTotal)
{
    const std::vector<std::string> lines = debug::nagReportLines();
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "NagMGDate  \t\t\t: 112\n");
    EXPECT_EQ(lines[3], "NagMGDate  \t\t\t: 2\n");
    EXPECT_EQ(lines[19], "TOTAL = 65196\n");
    // This entry has no newline of its own, unlike the other lines checked here.
    EXPECT_EQ(lines[22], "Name 16 : 32");
    EXPECT_EQ(lines[24], "- DebugNagPart::doInitialize().\n");
    EXPECT_EQ(lines[23], std::string(45, '=') + "\n");
}

// It sits at namespace scope because the callback below captures nothing. The test clears it first
// so that a repeated run counts from zero.
std::vector<std::pair<unsigned, unsigned>> g_trace;

TEST(DebugNagReport, FlagPackingSurvivesAndUsesTheBytesOfItsRule)
{
    g_trace.clear();
    EXPECT_EQ(debug::nagFlagPackingSelfTest([](u32 byte, u32 flag) { g_trace.emplace_back(byte, flag); }), -1);
    ASSERT_EQ(g_trace.size(), 1000u);
    EXPECT_EQ(g_trace[9], (std::pair<unsigned, unsigned>{2, 9}));      // 9 / 8 + 9 % 8
    EXPECT_EQ(g_trace[999], (std::pair<unsigned, unsigned>{131, 999}));  // the last of the 132 bytes
    // A flag's place is its byte plus bit flag % 8. Flags 2, 9 and 16 all land in byte 2 but take
    // bits 2, 1 and 0, so the set keeps all three.
    std::set<std::pair<unsigned, unsigned>> bits;
    for (const auto& [byte, flag] : g_trace) bits.insert({byte, flag % 8});
    EXPECT_EQ(bits.size(), 1000u);  // no two flags share a bit
}

}  // namespace
