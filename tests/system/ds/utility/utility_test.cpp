#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_classtypeid.h"
#include "system/ds/utility/ds_packfile.h"
#include "system/ds/utility/ds_random.h"
#include "system/ds/utility/ds_util.h"
#include "tools/keychannel/keychannel_writer.h"

namespace {

TEST(ClassTypeId, IdsCountUpFrom1001)
{
    // Nothing in this binary takes an id before this test.
    ds::ClassTypeId first, second;
    EXPECT_EQ(first.value(), 1001u);
    EXPECT_EQ(second.value(), 1002u);
    EXPECT_FALSE(first == second);
    static const ds::ClassTypeId kind;
    EXPECT_EQ(kind.value(), 1003u);
}

std::vector<u8> Bytes(const char* s) { return std::vector<u8>(s, s + std::strlen(s)); }

TEST(PackFile, EntriesOfAModeZeroFile)
{
    const auto pack = orvtool::WritePackFile({Bytes("alpha"), std::nullopt, Bytes("be"), std::vector<u8>{}});
    EXPECT_EQ(ds::PackFile::getCount(pack.data(), pack.size()), 4u);
    const u8* a = static_cast<const u8*>(ds::PackFile::getEntry(pack.data(), pack.size(), 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::memcmp(a, "alpha", 5), 0);
    EXPECT_EQ(ds::PackFile::getEntrySize(pack.data(), pack.size(), 0), 5u);
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 1), nullptr);  // absent
    const u8* b = static_cast<const u8*>(ds::PackFile::getEntry(pack.data(), pack.size(), 2));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ((b - pack.data()) % 4, 0);
    EXPECT_EQ(std::memcmp(b, "be", 2), 0);
    EXPECT_NE(ds::PackFile::getEntry(pack.data(), pack.size(), 3), nullptr);  // present, empty
    EXPECT_EQ(ds::PackFile::getEntrySize(pack.data(), pack.size(), 3), 0u);
    EXPECT_EQ(ds::ReadFirstWord(pack.data()), 4u);
}

void Put32(std::vector<u8>& v, std::size_t at, u32 x)
{
    if (v.size() < at + 4) v.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<u8>(x >> (8 * i));
}

TEST(PackFile, OffsetsDropTheirLowBitsAndTheNonZeroModeReadsTheShiftedTable)
{
    // In the non-zero mode entry i's words are at +8i and +4+8i, overlapping the header;
    // presence is still read at +16+8i.
    std::vector<u8> pack(64, 0);
    Put32(pack, 0, 3);   // count; entry 0's offset
    Put32(pack, 4, 4);   // entry 0's size
    Put32(pack, 8, 1);   // mode; entry 1's offset
    Put32(pack, 12, 8);  // entry 1's size
    Put32(pack, 16, 43); // entry 0 present; entry 2's offset (43 -> 40)
    Put32(pack, 20, 6);  // entry 2's size
    Put32(pack, 24, 0);  // entry 1 absent
    Put32(pack, 32, 1);  // entry 2 present
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 0), pack.data() + 0);  // 3 & ~3
    EXPECT_EQ(ds::PackFile::getEntrySize(pack.data(), pack.size(), 0), 4u);
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 1), nullptr);
    EXPECT_EQ(ds::PackFile::getEntrySize(pack.data(), pack.size(), 1), 8u);  // no absence test
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 2), pack.data() + 40);
    EXPECT_EQ(ds::PackFile::getEntrySize(pack.data(), pack.size(), 2), 6u);
    Put32(pack, 24, 5);  // entry 1 present: its offset is the mode word, 1 -> 0
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 1), pack.data());

    Put32(pack, 8, 0);  // mode 0: entry 0 at +16 {43, 0}
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 0), pack.data() + 40);
}

TEST(PackFile, OutOfBoundsReadsAsAbsent)
{
    auto pack = orvtool::WritePackFile({Bytes("abcd"), Bytes("efgh")});
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 2), nullptr);  // past the count
    EXPECT_EQ(ds::PackFile::getEntrySize(pack.data(), pack.size(), 2), 0u);
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size() - 1, 1), nullptr);  // data cut off
    EXPECT_NE(ds::PackFile::getEntry(pack.data(), pack.size() - 1, 0), nullptr);
    Put32(pack, 0, 0xFFFFFFFFu);  // a count whose table runs past the file
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 100000), nullptr);
    Put32(pack, 0, 2);
    Put32(pack, 20, 0xFFFFFFF0u);  // a size reaching past the file
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), pack.size(), 0), nullptr);
    EXPECT_EQ(ds::PackFile::getEntry(pack.data(), 12, 0), nullptr);  // header cut off
    EXPECT_EQ(ds::PackFile::getCount(pack.data(), 3), 0u);
    EXPECT_EQ(ds::PackFile::getEntry(nullptr, 100, 0), nullptr);
}

TEST(EngineRandom, DrawsFromTheOneSourceWithinRange)
{
    RandomSeed(99);
    const u16 r1 = RandomDraw15(), r2 = RandomDraw15(), r3 = RandomDraw15();
    RandomSeed(99);
    EXPECT_EQ(ds::rand16(1000), r1 % 1000);
    EXPECT_EQ(ds::rand16(0), 0);  // no draw
    EXPECT_EQ(ds::rand32(0), 0u);
    EXPECT_EQ(ds::getRand16(7), r2 % 7);
    EXPECT_EQ(ds::rand32(32768), r3);  // r * 1/32768 * 32768 is exact
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ds::rand16(1), 0);
        EXPECT_EQ(ds::rand32(1), 0u);
        EXPECT_LT(ds::rand32(5), 5u);
    }
    ds::initRandom(1, 2, 3);
    EXPECT_LT(ds::rand16(10), 10);
}

TEST(StopWatch, MeasuresTheTickThatReadsZero)
{
    ds::StopWatch w;
    w.start();
    EXPECT_EQ(w.get(), 0);
    EXPECT_EQ(w.stop(), 0);
    EXPECT_EQ(w.stop(), 0);
    w.reset();
    EXPECT_EQ(w.get(), 0);
    ds::StopWatchLines lines;
    lines.start(11);
    EXPECT_EQ(lines.stop(11), 0);
    EXPECT_EQ(lines.get(0), 0);
    lines.reset();
}

TEST(StopWatchDeathTest, LineTwelveStops)
{
    ds::StopWatchLines lines;
    EXPECT_EXIT(lines.start(12), ::testing::ExitedWithCode(1), "ds_util.*159.*invalid line num.");
    EXPECT_EXIT(lines.stop(12), ::testing::ExitedWithCode(1), "ds_util.*169.*invalid line num.");
    EXPECT_EXIT(lines.get(65535), ::testing::ExitedWithCode(1), "ds_util.*179.*invalid line num.");
}

}  // namespace
