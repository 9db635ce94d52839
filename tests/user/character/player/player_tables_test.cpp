// The player pack: checked before any table is read, counts rounded as each table says, a
// partial last record padded with zeros.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/user/character/player/party_fixture.h"
#include "system/ds/utility/ds_packfile.h"
#include "tools/keychannel/keychannel_writer.h"

using namespace partytest;

namespace {

class PlayerTablesTest : public PartyTest {
protected:
    // The standard pack with entry e replaced.
    Bytes packWith(u32 e, const Bytes& bytes, u32 entries = 37)
    {
        Bytes pack = orvtool::WritePlayerPack(chain);
        std::vector<std::optional<Bytes>> parts;
        for (u32 i = 0; i < entries; ++i) {
            const void* at = ds::PackFile::getEntry(pack.data(), pack.size(), i);
            const u32 size = ds::PackFile::getEntrySize(pack.data(), pack.size(), i);
            Bytes entry = at ? Bytes(static_cast<const u8*>(at), static_cast<const u8*>(at) + size) : Bytes();
            parts.emplace_back(i == e ? bytes : entry);
        }
        return orvtool::WritePackFile(parts);
    }
    pl::PlayerTablesError parse(const Bytes& pack) { return tables.parse(ByteSpan(pack.data(), pack.size())); }

    pl::PlayerTables tables;
};

TEST_F(PlayerTablesTest, DamagedPacksAreRefused)
{
    EXPECT_EQ(parse(packWith(0, Bytes(4, 0), 36)), pl::PlayerTablesError::TooFewEntries);
    EXPECT_EQ(parse(packWith(0, Bytes(98 * 4, 0))), pl::PlayerTablesError::ShortExpTable);
    EXPECT_EQ(parse(packWith(2 + 14, Bytes(98 * 12, 0))), pl::PlayerTablesError::ShortLevelTable);
    EXPECT_FALSE(tables.loaded());

    // An entry whose size word reaches past the pack.
    Bytes pack = orvtool::WritePlayerPack(chain);
    const u32 sizeWord = 16 + 8 * 36 + 4;
    pack[sizeWord] = 0xFF;
    pack[sizeWord + 1] = 0xFF;
    EXPECT_EQ(parse(pack), pl::PlayerTablesError::EntryOutside);
    EXPECT_EQ(parse(orvtool::WritePlayerPack(chain)), pl::PlayerTablesError::None);
}

TEST_F(PlayerTablesTest, CountsRoundAsEachTableSays)
{
    // Bonus records round up: 15 bytes are two records, the second cut short.
    Bytes bonus(15, 0);
    bonus[0] = 9;
    bonus[10] = 8;
    bonus[13] = 0x7F;
    ASSERT_EQ(parse(packWith(36, bonus)), pl::PlayerTablesError::None);
    ASSERT_EQ(tables.abilityBonusCount(), 2u);
    EXPECT_EQ(tables.abilityBonus()[1].abilityId, 8);
    EXPECT_EQ(tables.abilityBonus()[1].mp, 0x7F);
    EXPECT_EQ(tables.abilityBonus()[1].mnd, 0);  // past the entry: zero

    // Learning tables round down; placements too.
    ASSERT_EQ(parse(packWith(17, Bytes(10, 1))), pl::PlayerTablesError::None);
    EXPECT_EQ(tables.learnCount(0), 2);
    ASSERT_EQ(parse(packWith(34, Bytes(107, 1))), pl::PlayerTablesError::None);
    EXPECT_EQ(tables.placementCount(), 0u);
    ASSERT_EQ(parse(packWith(32, Bytes(33, 1))), pl::PlayerTablesError::None);
    EXPECT_EQ(tables.defaultsCount(), 2);
}

// Hit-timing records are found by their motion, first match first; a record cut short reads
// zeros past the entry's end, and a table without records finds nothing.
TEST_F(PlayerTablesTest, HitTimingRecordsAreFoundByMotionWithinTheEntry)
{
    Bytes timing(20 + 20 + 8, 0);
    auto put = [&](std::size_t at, s16 v) { std::memcpy(&timing[at], &v, sizeof v); };
    put(0, 5);    // motion 5: hands 1 and 0, frames 3 and 8, sounds 4 and 9
    put(2, 1);
    put(6, 3);
    put(8, 8);
    put(10, 4);
    put(12, 9);
    put(20, 5);   // a second record of motion 5 is never reached
    put(26, 99);
    put(40, -7);  // the last record is cut after its first frame
    put(42, 1);
    put(44, 0);
    put(46, 12);
    ASSERT_EQ(parse(packWith(1, timing)), pl::PlayerTablesError::None);
    ASSERT_EQ(tables.presentationCount(), 3u);
    const pl::HitTimingRecord* r = tables.findHitTiming(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->hand[0], 1);
    EXPECT_EQ(r->hand[1], 0);
    EXPECT_EQ(r->frame[0], 3);
    EXPECT_EQ(r->frame[1], 8);
    EXPECT_EQ(r->soundFrame[0], 4);
    EXPECT_EQ(r->soundFrame[1], 9);
    const pl::HitTimingRecord* cut = tables.findHitTiming(-7);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->frame[0], 12);
    EXPECT_EQ(cut->frame[1], 0);
    EXPECT_EQ(cut->soundFrame[1], 0);
    EXPECT_EQ(tables.findHitTiming(6), nullptr);

    ASSERT_EQ(parse(packWith(1, Bytes())), pl::PlayerTablesError::None);
    EXPECT_EQ(tables.findHitTiming(0), nullptr);
}

using PlayerTablesDeathTest = PlayerTablesTest;

TEST_F(PlayerTablesDeathTest, MissingOrBrokenFileStops)
{
    put("player.chaindata.lz", orvtool::LzCompress(Bytes(64, 0)));
    EXPECT_EXIT(party().loadChainData(), testing::ExitedWithCode(1), "broken file.*player\\.chaindata\\.lz");
    put("player.chaindata.lz", Bytes(3, 0));
    EXPECT_EXIT(party().loadChainData(), testing::ExitedWithCode(1), "not load file!!!.*player\\.chaindata\\.lz");
}

}  // namespace
