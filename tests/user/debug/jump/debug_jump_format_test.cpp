// The debug-jump readers against entries made by the tools' writers: exact fields of good
// entries, and every count, text and size limit at its boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/debugjump/debugjump_writer.h"
#include "user/debug/jump/debug_jump_format.h"

namespace {

using orvtool::EventJumpSpec;
using world::EventJumpEntry;
using world::EventJumpError;

// The reader takes a u32 length, so the vector's size is narrowed here. The test that cuts an
// entry short calls the reader directly, because it passes a size smaller than the vector.
EventJumpError parse(const std::vector<u8>& bytes, EventJumpEntry* out)
{
    return world::parseEventJumpEntry(bytes.data(), static_cast<u32>(bytes.size()), out);
}

// An entry within every limit, with at least one item, member, flag and vehicle. The limit cases
// depend on that: they write to members[0], flags[0] and vehicles[0] without checking that these
// exist.
EventJumpSpec fullSpec()
{
    EventJumpSpec s;
    s.mapFirst = "f05";
    s.mapSecond = "03";
    s.x = 12;
    s.y = -3;
    s.z = 40;
    s.money = 777;
    s.items = {1001, 1002, 1003};
    // Set and empty (-1) equipment slots alternate, and the second member has them the other way
    // round, so a slot read one place off would show. Level -1 must come back unchanged.
    s.members = {{4, -1, {6010, -1, 7020, -1, 8030}}, {9, 33, {-1, 6011, -1, 7500, -1}}};
    s.flags = {0, 987, 999};
    s.vehicles = {{2, "f12_00", 100, 7, -8}};
    return s;
}

TEST(DebugJumpFormat, MapJumpEntryFieldsAndSizeLimits)
{
    // The second text is the one read back as mapName. The first is the entry's name in the
    // archive, which the reader does not return.
    const std::vector<u8> bytes = orvtool::MapJumpEntryBytes({"f05_03.mj", "f05", 12, -3, 250});
    ASSERT_EQ(bytes.size(), 16u);
    world::MapJumpEntry e;
    ASSERT_TRUE(world::parseMapJumpEntry(bytes.data(), 16, &e));
    EXPECT_STREQ(e.mapName, "f05");
    // Whole units become fixed point with 12 fraction bits: 12 gives 49152 and -3 gives -12288, so
    // the sign has to survive the scaling.
    EXPECT_EQ(e.position.x, 12 * 4096);
    EXPECT_EQ(e.position.y, -3 * 4096);
    EXPECT_EQ(e.position.z, 250 * 4096);

    // 16 to 127 bytes are taken (the rest is not used), anything else refused.
    std::vector<u8> padded = bytes;
    // The buffer is as long as the largest size tried, so every declared size stays inside it. Its
    // first 16 bytes remain the good entry, which leaves the size alone to decide each result.
    padded.resize(128, 0xEE);
    struct Case {
        u32 size;
        bool accepted;
    } cases[] = {{0, false}, {1, false}, {15, false}, {16, true}, {17, true}, {127, true}, {128, false}};
    for (const Case& c : cases) {
        world::MapJumpEntry out;
        EXPECT_EQ(world::parseMapJumpEntry(padded.data(), c.size, &out), c.accepted) << c.size;
    }
    // A name that fills all 8 bytes without its terminator is refused.
    std::vector<u8> unterminated = bytes;
    for (int i = 0; i < 8; ++i) unterminated[i] = 'a';
    EXPECT_FALSE(world::parseMapJumpEntry(unterminated.data(), 16, &e));
}

TEST(DebugJumpFormat, EventJumpEntryFields)
{
    EventJumpEntry e;
    ASSERT_EQ(parse(orvtool::EventJumpEntryBytes(fullSpec()), &e), EventJumpError::kNone);
    // The two halves are stored apart and joined with an underscore: "f05" and "03" give "f05_03".
    EXPECT_STREQ(e.mapName, "f05_03");
    EXPECT_EQ(e.position.x, 12 * 4096);
    EXPECT_EQ(e.position.y, -3 * 4096);
    EXPECT_EQ(e.position.z, 40 * 4096);
    EXPECT_EQ(e.money, 777);
    // The counts are asserted before the lists are indexed, since slots past a count say nothing
    // about the entry.
    ASSERT_EQ(e.itemCount, 3u);
    EXPECT_EQ(e.items[0], 1001);
    EXPECT_EQ(e.items[2], 1003);
    ASSERT_EQ(e.memberCount, 2u);
    EXPECT_EQ(e.members[0].characterId, 4);
    EXPECT_EQ(e.members[0].level, -1);
    EXPECT_EQ(e.members[0].equipment[0], 6010);
    EXPECT_EQ(e.members[0].equipment[2], 7020);
    EXPECT_EQ(e.members[0].equipment[4], 8030);
    EXPECT_EQ(e.members[1].characterId, 9);
    EXPECT_EQ(e.members[1].level, 33);
    EXPECT_EQ(e.members[1].equipment[1], 6011);
    EXPECT_EQ(e.members[1].equipment[3], 7500);
    ASSERT_EQ(e.flagCount, 3u);
    EXPECT_EQ(e.flags[1], 987);
    ASSERT_EQ(e.vehicleCount, 1u);
    EXPECT_EQ(e.vehicles[0].vehicleId, 2);
    EXPECT_STREQ(e.vehicles[0].stayMap, "f12_00");
    EXPECT_EQ(e.vehicles[0].position.x, 100 * 4096);
    EXPECT_EQ(e.vehicles[0].position.y, 7 * 4096);
    EXPECT_EQ(e.vehicles[0].position.z, -8 * 4096);
}

TEST(DebugJumpFormat, EventJumpCountsAndTextsAtTheirLimits)
{
    // Each row makes one change to a good entry, so the error can come from that change alone. The
    // text limit holds for each half and not for the joined name: "abcdefg" with "03" makes ten
    // characters and is still accepted, while a half of eight is refused.
    struct Case {
        const char* what;
        void (*change)(EventJumpSpec&);
        EventJumpError expected;
    } cases[] = {
        {"128 items", [](EventJumpSpec& s) { s.items.assign(128, 1001); }, EventJumpError::kNone},
        {"129 items", [](EventJumpSpec& s) { s.items.assign(129, 1001); }, EventJumpError::kItemOver},
        {"5 members", [](EventJumpSpec& s) { s.members.assign(5, {1, 2, {-1, -1, -1, -1, -1}}); }, EventJumpError::kNone},
        {"6 members", [](EventJumpSpec& s) { s.members.assign(6, {1, 2, {-1, -1, -1, -1, -1}}); },
         EventJumpError::kMemberOver},
        {"member 15", [](EventJumpSpec& s) { s.members[0].characterId = 15; }, EventJumpError::kBadMember},
        {"member -1", [](EventJumpSpec& s) { s.members[0].characterId = -1; }, EventJumpError::kBadMember},
        {"1024 flags", [](EventJumpSpec& s) { s.flags.assign(1024, 3); }, EventJumpError::kNone},
        {"1025 flags", [](EventJumpSpec& s) { s.flags.assign(1025, 3); }, EventJumpError::kFlagOver},
        {"flag 1000", [](EventJumpSpec& s) { s.flags[0] = 1000; }, EventJumpError::kBadFlag},
        {"4 vehicles", [](EventJumpSpec& s) { s.vehicles.assign(4, {1, "f00", 0, 0, 0}); }, EventJumpError::kNone},
        {"5 vehicles", [](EventJumpSpec& s) { s.vehicles.assign(5, {1, "f00", 0, 0, 0}); }, EventJumpError::kVehicleOver},
        {"7-character half", [](EventJumpSpec& s) { s.mapFirst = "abcdefg"; }, EventJumpError::kNone},
        {"8-character half", [](EventJumpSpec& s) { s.mapSecond = "abcdefgh"; }, EventJumpError::kTextTooLong},
        {"8-character stay map", [](EventJumpSpec& s) { s.vehicles[0].stayMap = "f01_00_0"; }, EventJumpError::kTextTooLong},
    };
    for (const Case& c : cases) {
        EventJumpSpec s = fullSpec();
        c.change(s);
        EventJumpEntry e;
        EXPECT_EQ(parse(orvtool::EventJumpEntryBytes(s), &e), c.expected) << c.what;
    }
    // A negative count is refused like an oversize one.
    std::vector<u8> bytes = orvtool::EventJumpEntryBytes(EventJumpSpec{});
    // empty texts (4 + 4 bytes), position, money: the item count sits at byte 24.
    bytes[24] = bytes[25] = bytes[26] = bytes[27] = 0xFF;
    // Texts (8 bytes), position (12) and money (4) end at byte 24, where four 0xFF bytes read as
    // -1. The empty map name does not stop the reader before it reaches the count.
    EventJumpEntry e;
    EXPECT_EQ(parse(bytes, &e), EventJumpError::kItemOver);
}

TEST(DebugJumpFormat, EventJumpEntryCutAnywhereIsRefused)
{
    const std::vector<u8> bytes = orvtool::EventJumpEntryBytes(fullSpec());
    // Every shorter length is tried, from 0 up to one byte less than the whole. The bytes after
    // the cut are still in the vector, so the reader has nothing but the size to tell it where to
    // stop.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EventJumpEntry e;
        EXPECT_EQ(world::parseEventJumpEntry(bytes.data(), static_cast<u32>(size), &e), EventJumpError::kTruncated) << size;
    }
}

TEST(DebugJumpFormat, StayWorldNumber)
{
    // The first letter must be 'f' and the third character gives the world, 0 to 2. The second is
    // not looked at, as "fx2" shows; names too short to have a third character give -1.
    struct Case {
        const char* name;
        s32 world;
    } cases[] = {{"f00_00", 0}, {"f01", 1}, {"fx2", 2}, {"f03", -1}, {"t01", -1}, {"f", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(world::jumpStayWorld(c.name), c.world) << c.name;
}

}  // namespace
