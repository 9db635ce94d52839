// The new-game block, the party summary, the save preparation and the accessors' bounds.
#include <gmock/gmock.h>

#include <cstring>

#include "tests/user/backup/save_fixture.h"

using gameparamtool::GetU16;
using gameparamtool::GetU32;

namespace {

// Checks the game block byte by byte at fixed offsets, and the values that the summary, the save
// preparation and the accessors derive from it. Setters change the live block, and blockBytes
// takes a copy in which offsets can be read. The party summary is a snapshot: buildPartyInfo or
// prepareSave must run after a change before the summary shows it. Event flags, the play clock and
// the compressor's result live outside the block, so the tests set or read them separately.
std::vector<u8> blockBytes(const GameParameter& p)
{
    return std::vector<u8>(p.bytes(), p.bytes() + gameparamtool::kBlockSize);
}

bool inRanges(std::size_t at, std::initializer_list<std::pair<std::size_t, std::size_t>> ranges)
{
    // Each end is exclusive: with {0, 36} offset 35 is inside and 36 is not.
    for (auto [begin, end] : ranges)
        if (at >= begin && at < end) return true;
    return false;
}

}  // namespace

using GameParameterTest = SaveTest;

TEST_F(GameParameterTest, NewGameBlockHoldsTheDefaultsAtTheirOffsets)
{
    const std::vector<u8> b = blockBytes(gp());
    struct Expect {
        std::size_t offset;
        std::vector<u8> bytes;
    };
    // Multi-byte values are stored low byte first: 15,772 is 0x3D9C and appears as 9C 3D.
    // Character records are 468 bytes apart, so character 13 starts at 156 + 6084 = 6240.
    const Expect table[] = {
        {32, {0x9C, 0x3D, 0x00, 0x00}},                          // payload size 15,772
        {148, {0x17, 0x28, 0x7F, 0x7F, 0x7F, 0, 0, 0}},          // settings
        {156, {1}},                                              // character 0's level
        {156 + 13 * 468, {1}},                                   // character 13's level
        {6888, {'P', 'R', 'T', 'Y', 0}},                         // tag, zero on the leader id
        {8960, {0, 0, 0, 0, 0, 0, 0, 0}},                        // money, play time
        {8968, {1, 0}},                                          // formation 1, save counter 0
        {9020, {'W', 'R', 'L', 'D', 0}},                         // tag, empty map name
        {9204, {'V', 'S', 'T', 'Y', 0}},                         // tag without zero; 9208 cleared
        {9320, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},            // vehicle position A
        {9332, {'B', 'T', 'T', 'L', 0}},
        {9340, {'E', 'V', 'N', 'T', 0}},
        {9608, {'P', 'L', 'S', 'R', 0}},
        {10128, {'N', 'A', 'V', 'I', 0}},
        {10142, {0xFF, 0xFF, 0xFF, 0xFF}},                       // row table start
        {10440, {0xFF, 0xFF, 0}},                                // row table end
    };
    for (const Expect& e : table)
        EXPECT_EQ(std::vector<u8>(b.begin() + e.offset, b.begin() + e.offset + e.bytes.size()), e.bytes)
            << "offset " << e.offset;
    for (u32 c = 0; c < 14; ++c) EXPECT_EQ(b[156 + c * 468], 1) << c;
    // 150 rows of two bytes fill 10142 to 10441, so the last row is the one at 10440 in the table
    // above.
    for (u32 row = 0; row < 150; ++row) EXPECT_EQ(GetU16(b, 10142 + 2 * row), 0xFFFF) << row;
    // Character 14's record lies outside the block, so its level can only be checked through the
    // accessor.
    EXPECT_EQ(gp().getCharacterRecord(14)->level, 1);
}

TEST_F(GameParameterTest, NewGameBlockMatchesTheWriterOutsideHeaderNameAndMap)
{
    // The writer lays out the new-game block independently; the header, the creature's
    // default name and the navigation fields (compressed only at a save) differ by design.
    const std::vector<u8> mine = blockBytes(gp());
    const std::vector<u8> theirs = gameparamtool::NewGameBlock();
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (inRanges(i, {{0, 36}, {6708, 6734}, {10132, 10140}, {10442, 15794}})) continue;
        // Stops at the first differing byte; one shifted field would otherwise report a failure
        // for nearly every offset after it.
        ASSERT_EQ(mine[i], theirs[i]) << "offset " << i;
    }
}

TEST_F(GameParameterTest, PartySummaryTakesMembersFromTheirRecords)
{
    pl::CharacterRecord* r = gp().getCharacterRecord(6);
    r->level = 42;
    r->hp = {0x12345, 0x23456};  // the summary keeps the low 16 bits
    r->mp = {77, 99};
    r->conditions.set(3);
    // Condition 35 is 32 + 3, so it shows up as bit 3 of the high word, while condition 3 is the
    // same bit of the low word.
    r->conditions.set(35);
    PlaceMember(2, 6);
    gp().setMurnel(1234567);
    gp().setFormation(0);
    gp().buildPartyInfo();

    const PartyInfo& info = gp().image().partyInfo;
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(info.members[i].present, i == 2 ? 1 : 0) << i;
    const PartyMemberSummary& m = info.members[2];
    EXPECT_EQ(m.characterId, 6);
    EXPECT_EQ(m.level, 42);
    EXPECT_EQ(m.hp, 0x2345);
    EXPECT_EQ(m.hpMax, 0x3456);
    EXPECT_EQ(m.mp, 77);
    EXPECT_EQ(m.mpMax, 99);
    EXPECT_EQ(m.conditions.lo(), 1u << 3);
    EXPECT_EQ(m.conditions.hi(), 1u << 3);
    EXPECT_EQ(info.money, 1234567u);
    EXPECT_EQ(info.formation, 0);
}

TEST_F(GameParameterTest, PlayTimeShowsHoursAndMinutesUpTo99_59)
{
    struct Case {
        u32 saved, counted;
        u8 hours, minutes;
    };
    // Saved and counted seconds are added before the split: 3000 + 600 gives 1:00. From 100 hours
    // on the display stays at 99:59, but 99:25 must keep its own minutes, so the limit may not act
    // on the hours alone.
    const Case cases[] = {
        {3599, 0, 0, 59}, {3000, 600, 1, 0}, {99 * 3600 + 59 * 60 + 59, 0, 99, 59}, {100 * 3600, 0, 99, 59},
        {0, 360000, 99, 59}, {7260, 0, 2, 1}, {99 * 3600 + 25 * 60 + 7, 0, 99, 25}, {98 * 3600 + 59 * 60, 0, 98, 59},
    };
    for (const Case& c : cases) {
        gp().setPlaySeconds(c.saved);
        ds::CClock::instance().setPlaySeconds(c.counted);
        gp().buildPartyInfo();
        EXPECT_EQ(gp().image().partyInfo.hours, c.hours) << c.saved << "+" << c.counted;
        EXPECT_EQ(gp().image().partyInfo.minutes, c.minutes) << c.saved << "+" << c.counted;
    }
}

TEST_F(GameParameterTest, PrepareSaveStampsHeaderAndFoldsTheClockIntoPlayTime)
{
    gp().setPlaySeconds(100);
    ds::CClock::instance().setPlaySeconds(25);
    // Moves the clock's 25 seconds into the saved 100 and resets the clock, so the same seconds
    // are not counted again at the next save.
    const u32 size = gp().prepareSave();
    const ds::SaveHeader h = ds::SaveHeader::FromBytes(gp().bytes());
    EXPECT_EQ(h.GetGeneration(), 1u);
    EXPECT_TRUE(h.IsGameCode("MORvo"));
    EXPECT_TRUE(h.IsVersion(32));
    EXPECT_EQ(h.GetPayloadSize(), 15772u);
    EXPECT_EQ(gp().getPlaySeconds(), 125u);
    EXPECT_EQ(ds::CClock::instance().getPlaySeconds(), 0u);
    EXPECT_EQ(gp().image().naviType, 1u);
    EXPECT_EQ(gp().image().naviCheck, 0u);
    EXPECT_GE(size, 1u);
    EXPECT_LE(size, 5351u);
    EXPECT_TRUE(GPCompresser::isDone());
    // The returned size is that of the compressed navigation map, the same value the compressor
    // keeps.
    EXPECT_EQ(GPCompresser::compressedSize(), size);
    // Each preparation raises the generation by one, even when nothing else has changed.
    gp().prepareSave();
    EXPECT_EQ(ds::SaveHeader::FromBytes(gp().bytes()).GetGeneration(), 2u);
}

TEST_F(GameParameterTest, SaveCounterCountsOnlyWhileFlag987IsSetAndStopsAt255)
{
    // Without flag 987 the counter stays at 7, yet the summary still receives a copy of it.
    gp().setSaveCounter(7);
    gp().prepareSave();
    EXPECT_EQ(gp().getSaveCounter(), 7);
    EXPECT_EQ(gp().image().partyInfo.saveCounter, 7);

    evt::FlagManager::set(0, 987);
    gp().prepareSave();
    EXPECT_EQ(gp().getSaveCounter(), 8);
    EXPECT_EQ(gp().image().partyInfo.saveCounter, 8);

    // The first save goes from 254 to 255 and the second must stay there; the counter is one byte,
    // so another step would wrap to 0.
    gp().setSaveCounter(254);
    gp().prepareSave();
    gp().prepareSave();
    EXPECT_EQ(gp().getSaveCounter(), 255);
    EXPECT_EQ(gp().image().partyInfo.saveCounter, 255);
}

TEST_F(GameParameterTest, RecordsOutsideTheBlockAndBadIndexes)
{
    EXPECT_EQ(reinterpret_cast<u8*>(gp().getCharacterRecord(0)), gp().bytes() + 156);
    EXPECT_EQ(reinterpret_cast<u8*>(gp().getCharacterRecord(13)), gp().bytes() + 156 + 13 * 468);
    pl::CharacterRecord* extra = gp().getCharacterRecord(14);
    ASSERT_NE(extra, nullptr);
    // Changes to this record do not show in the block's bytes, so code that copies the block does
    // not carry them along.
    EXPECT_FALSE(reinterpret_cast<u8*>(extra) >= gp().bytes() &&
                 reinterpret_cast<u8*>(extra) < gp().bytes() + gameparamtool::kBlockSize);
    // Valid indexes are 0 to 14. Outside them the result is null, not a fatal exit, so callers
    // have to check it.
    EXPECT_EQ(gp().getCharacterRecord(15), nullptr);
    EXPECT_EQ(gp().getCharacterRecord(-1), nullptr);
    EXPECT_EQ(reinterpret_cast<u8*>(gp().getItemBag()), gp().bytes() + 6896);
    EXPECT_EQ(reinterpret_cast<u8*>(mmGetMonsterMania()), gp().bytes() + 9612);
    // A row of the navigation map is 96 bytes.
    EXPECT_EQ(gpGetNaviMapRow(1), gp().naviMap() + 96);
}

TEST_F(GameParameterTest, WorldFieldsLandOnTheirOffsets)
{
    gp().setMapName("town_of_elders_long_name");  // cut to 15 characters and a zero
    gp().setVehiclePositionB({1, 2, 3});
    // Position entries are three 32-bit values, 12 bytes each: vehicle 4 is at 9108 and vehicle 5
    // at 9120.
    gp().setVehiclePosition(5, {7, 8, 9});
    gp().setHiddenItemName(1, "chest");
    gp().setBattleModeFlag(1);
    gp().setLeaderId(3);
    const std::vector<u8> b = blockBytes(gp());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[9024])), "town_of_elders_");
    EXPECT_EQ(GetU32(b, 9108), 1u);  // position B is vehicle 4's entry
    EXPECT_EQ(gp().getVehiclePosition(4).z, 3);
    EXPECT_EQ(GetU32(b, 9120), 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[9267])), "chest");
    EXPECT_EQ(b[9336], 1);
    EXPECT_EQ(GetU32(b, 6892), 3u);
    // A new game starts with formation 1, so the first toggle gives 0 and the second returns to 1.
    EXPECT_EQ(gp().toggleFormation(), 0);
    EXPECT_EQ(gp().toggleFormation(), 1);
}

// Eight vehicle record slots: the two after the six vehicle types are the block's bytes at
// 9132 and 9144 (position C) for positions, 9192 and 9198 for directions.
TEST_F(GameParameterTest, VehicleSlotsSixAndSevenFollowTheSixVehicles)
{
    const u16 six[3] = {0x6A, 0x6B, 0x6C};
    const u16 seven[3] = {0x7A, 0x7B, 0x7C};
    gp().setVehiclePosition(6, {0x61, 0x62, 0x63});
    gp().setVehiclePosition(7, {0x71, 0x72, 0x73});
    gp().setVehicleDirection(6, six);
    gp().setVehicleDirection(7, seven);
    const std::vector<u8> b = blockBytes(gp());
    EXPECT_EQ(GetU32(b, 9132), 0x61u);
    EXPECT_EQ(GetU32(b, 9140), 0x63u);
    EXPECT_EQ(GetU32(b, 9144), 0x71u);
    // Position C and slot 7 are the same bytes, so a write through the slot is seen by this
    // accessor.
    EXPECT_EQ(gp().getVehiclePositionC().y, 0x72);
    EXPECT_EQ(GetU16(b, 9192), 0x6A);
    EXPECT_EQ(GetU16(b, 9196), 0x6C);
    EXPECT_EQ(GetU16(b, 9198), 0x7A);
    EXPECT_EQ(GetU16(b, 9202), 0x7C);
    // Directions take 6 bytes each, so slot 7 ends at 9198 + 6 = 9204, right where this tag
    // starts. A wider entry or a further slot would overwrite it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[9204]), 4), "VSTY");
}

using GameParameterDeathTest = SaveTest;

TEST_F(GameParameterDeathTest, VehicleSlotEightIsFatal)
{
    // Slots run from 0 to 7, so 8 is the first index refused.
    EXPECT_EXIT(gp().setVehiclePosition(8, {}), ::testing::ExitedWithCode(1), "index over");
}

TEST_F(GameParameterDeathTest, HiddenItemIndexOutsideTwoIsFatal)
{
    // Unlike the character records, a bad index here ends the process and returns nothing to
    // check.
    EXPECT_EXIT(gp().getHiddenItemPosition(2), ::testing::ExitedWithCode(1), "Failed assertion");
}

TEST_F(GameParameterDeathTest, CompressionTypeOtherThanCopyOrLz77IsFatal)
{
    u8 src[4] = {}, dst[8] = {};
    u32 check = 1;
    EXPECT_EXIT(GPCompresser::compressAsync(src, 4, dst, 8, &check, 2), ::testing::ExitedWithCode(1),
                "Failed assertion type");
}
