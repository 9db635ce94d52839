// The 36-byte save header and the 6-byte save date against the independent image writer.
#include <gtest/gtest.h>

#include <cstring>

#include "system/ds/device/card/ds_save_header.h"
#include "tools/save/save_image.h"

namespace {

TEST(SaveHeader, ReadsAndWritesTheLayoutByteForByte)
{
    savetool::Header h;
    h.systemCode = "cd1000";
    h.gameCode = "MORvo";
    // The top bits set in the first two bytes lie outside the year and month fields: 0x99 reads as
    // year 0x19 and 0x8C as month 0xC. The third byte holds two fields, so 0x5F splits into
    // weekday 2 (0x5F >> 5) and day 0x1F.
    const u8 date[6] = {0x99, 0x8C, 0x5F, 0x17, 0x3B, 0x2A};
    std::memcpy(h.date, date, 6);
    h.version = 0x1234;
    h.unused = 0xBEEF;
    h.generation = 0x89ABCDEF;
    h.checkSum = 0x01020304;
    h.payloadSize = 15772;
    u8 bytes[36];
    savetool::PutHeader(bytes, h);

    const ds::SaveHeader header = ds::SaveHeader::FromBytes(bytes);
    EXPECT_TRUE(header.IsGameCode("MORvo"));
    EXPECT_FALSE(header.IsGameCode("MORvX"));
    EXPECT_EQ(header.version, 0x1234);
    EXPECT_EQ(header.GetGeneration(), 0x89ABCDEFu);
    EXPECT_EQ(header.GetCheckSum(), 0x01020304u);
    EXPECT_EQ(header.GetPayloadSize(), 15772u);
    EXPECT_EQ(header.date.GetYear(), 0x19u);
    EXPECT_EQ(header.date.GetMonth(), 0xCu);
    EXPECT_EQ(header.date.GetDay(), 0x1Fu);
    EXPECT_EQ(header.date.GetWeekday(), 2u);

    u8 back[36];
    // The 0xCC fill exposes a byte that ToBytes leaves unwritten. The comparison also shows that
    // the spare date bits survive the round trip.
    std::memset(back, 0xCC, sizeof back);
    header.ToBytes(back);
    EXPECT_EQ(std::memcmp(back, bytes, 36), 0);
}

TEST(SaveHeader, StartsZeroAndSetsFields)
{
    ds::SaveHeader h;
    u8 bytes[36];
    h.ToBytes(bytes);
    for (u8 b : bytes) EXPECT_EQ(b, 0);
    h.SetGameCode("MORvo");
    h.SetVersion(32);
    h.SetGeneration(4);
    h.IncGeneration();
    h.SetCheckSum(77);
    h.ToBytes(bytes);
    savetool::Header expected;
    expected.systemCode = "";
    // Generation 4 plus one increment. Game code and version are not set on this side, so the
    // match relies on the image writer's defaults being "MORvo" and 32.
    expected.generation = 5;
    expected.checkSum = 77;
    u8 want[36];
    savetool::PutHeader(want, expected);
    EXPECT_EQ(std::memcmp(bytes, want, 36), 0);
    // The game code is compared and copied as at most 7 characters.
    h.SetGameCode("ABCDEFGHIJ");
    EXPECT_EQ(std::memcmp(h.gameCode, "ABCDEFG", 7), 0);
    // The strings differ only from the eighth character on, past the compared part.
    EXPECT_TRUE(h.IsGameCode("ABCDEFGXYZ"));
    EXPECT_FALSE(h.IsVersion(31));
}

TEST(SaveDate, SetPacksFieldsAndKeepsOtherBits)
{
    ds::SaveDate d;
    std::memset(d.bytes, 0xFF, 6);
    ClockDate date;
    date.year = 24;
    date.month = 12;
    date.day = 31;
    date.week = 3;
    ClockTime time;
    time.hour = 23;
    time.minute = 59;
    time.second = 58;
    d.Set(&date, &time);
    // Starting from all ones, bits outside a field must stay 1. The day byte has no spare bits:
    // weekday 3 and day 31 give 0x7F, so its old top bit is cleared.
    const u8 expected[6] = {0x80 | 24, 0xF0 | 12, 3 << 5 | 31, 0xE0 | 23, 0xC0 | 59, 0xC0 | 58};
    EXPECT_EQ(std::memcmp(d.bytes, expected, 6), 0);
    // Null records leave their part as it was.
    ClockDate zero;
    d.Set(&zero, nullptr);
    EXPECT_EQ(d.GetYear(), 0u);
    EXPECT_EQ(d.GetHour(), 23u);
    d.Set(nullptr, nullptr);
    EXPECT_EQ(d.GetSecond(), 58u);
}

TEST(SaveDate, IsBefore)
{
    auto make = [](s32 y, s32 mo, s32 d, s32 h, s32 mi, s32 s) {
        ds::SaveDate date;
        ClockDate cd;
        cd.year = y;
        cd.month = mo;
        cd.day = d;
        ClockTime ct;
        ct.hour = h;
        ct.minute = mi;
        ct.second = s;
        date.Set(&cd, &ct);
        return date;
    };
    struct Row {
        ds::SaveDate a, b;
        bool before;
    };
    // Equal dates are not before each other. The later rows let a larger unit outweigh smaller
    // ones: 23:59:59 on day 5 precedes 00:00:00 on day 6, and year 11 follows year 10 despite its
    // lower month and day.
    const Row rows[] = {
        {make(10, 5, 5, 1, 2, 3), make(10, 5, 5, 1, 2, 3), false},
        {make(10, 5, 5, 1, 2, 3), make(10, 5, 5, 1, 2, 4), true},
        {make(10, 5, 5, 23, 59, 59), make(10, 5, 6, 0, 0, 0), true},
        {make(11, 1, 1, 0, 0, 0), make(10, 12, 31, 23, 59, 59), false},
        {make(10, 4, 30, 12, 0, 0), make(10, 5, 1, 0, 0, 0), true},
    };
    for (const Row& r : rows) EXPECT_EQ(r.a.IsBefore(r.b), r.before);
}

}  // namespace
