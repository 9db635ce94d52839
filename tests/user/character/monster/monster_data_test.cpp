// Monster tables, monster party formations and the monster reference flags.
#include <gtest/gtest.h>

#include "tests/user/common/table_tree.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/character/monster/data/monster_mania.h"

namespace {

using orvtool::Bytes;

orvtool::MonsterDesc Monster(s16 id, u8 level, s32 money)
{
    orvtool::MonsterDesc m;
    m.id = id;
    m.level = level;
    m.money = money;
    return m;
}

// Joins the parts with no padding, so records lie back to back as the tables expect.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// SetUp only describes the tables; nothing is written until a test calls load(). That lets a test
// change desc first, or leave the files out to check the missing-file error.
class MonsterDataTest : public tabletest::TableTreeTest {
protected:
    void SetUp() override
    {
        tabletest::TableTreeTest::SetUp();
        orvtool::MonsterDesc slime = Monster(5, 10, 30);
        slime.dropItems[1] = 77;
        slime.dropChances[1] = 2048;
        slime.pairs[2][0] = -3;
        slime.pairs[2][1] = 4;
        // Bits 15 and 0, so the highest flag of the 16-bit value is covered.
        slime.flags = 0x8001;
        desc.monsters = {slime, Monster(6, 21, 100), Monster(7, 1, -1)};
        desc.raw[1] = Bytes(25, 1);
        desc.raw[2] = Concat({orvtool::IdRecord(28, 1), orvtool::IdRecord(28, 2)});
        desc.raw[4] = orvtool::IdRecord(84, 40);
        desc.raw[5] = Concat({orvtool::IdRecord(68, 50), orvtool::IdRecord(68, 51)});
        // Records of this table are found by their first two bytes together, here 3 and then 9.
        Bytes six = orvtool::IdRecord(28, 0);
        six[0] = 3;
        six[1] = 9;
        desc.raw[6] = six;
        desc.raw[7] = orvtool::IdRecord(22, 70);
        // Actions start at byte 4 and take four bytes each, so the loop writes 1, 2 and 3 at bytes
        // 4, 8 and 12. The 0xFF pair at 16 makes the fourth action -1, which ends the count at
        // three.
        Bytes turns = orvtool::IdRecord(44, 80);
        for (u32 i = 0; i < 3; ++i) turns[4 + 4 * i] = static_cast<u8>(i + 1);
        turns[16] = turns[17] = 0xFF;
        desc.raw[8] = turns;
        desc.raw[9] = orvtool::IdRecord(12, 90);
        // A partial last record is counted and reads as zeros past the entry.
        desc.raw[10] = Concat({orvtool::IdRecord(14, 100), Bytes{101, 0, 9}});
        // Id 50 is also in table 5, so a lookup with another variant number has a plain record to
        // fall back on.
        desc.raw[11] = orvtool::VariantRecord(50, 2);
    }

    // Both tables are singletons that outlive the fixture; left loaded, they would carry one
    // test's monsters into the next.
    void unloadTables() override
    {
        MonsterManager::instance().unload();
        MonsterPartyTable::instance().unload();
    }

    // Call this after the last change to desc, as later changes don't reach the file. A failed
    // ASSERT here returns only from this helper, and the calling test goes on.
    void load()
    {
        put("monster.chaindata.lz", orvtool::WriteMonsterChainData(desc));
        ASSERT_TRUE(MonsterManager::instance().load());
    }

    orvtool::MonsterChainDesc desc;
};

TEST_F(MonsterDataTest, TablesAnswerByIdAndPosition)
{
    load();
    const MonsterManager& m = MonsterManager::instance();
    const MonsterParameter* slime = m.findMonster(5);
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->level, 10);
    EXPECT_EQ(slime->get4(1), 77);
    EXPECT_EQ(slime->getDropChance(1), 2048);
    EXPECT_EQ(slime->getPairA(2), -3);
    EXPECT_EQ(slime->getPairB(2), 4);
    EXPECT_TRUE(slime->testFlag(15));
    EXPECT_FALSE(slime->testFlag(1));
    EXPECT_EQ(m.findMonster(8), nullptr);

    EXPECT_EQ(m.count(1), 2u);  // 25 bytes: rounded down
    // getTable2 takes a position, not an id: with two records 1 is the last, and anything outside
    // the range gives null.
    EXPECT_NE(m.getTable2(1), nullptr);
    EXPECT_EQ(m.getTable2(2), nullptr);
    EXPECT_EQ(m.getTable2(-1), nullptr);
    EXPECT_NE(m.findBlock4(40), nullptr);
    EXPECT_NE(m.findBlock6(3, 9), nullptr);
    EXPECT_EQ(m.findBlock6(9, 3), nullptr);
    EXPECT_NE(m.findBlock7(70), nullptr);
    EXPECT_NE(m.findBlock9(90), nullptr);
    // The table holds 14 + 3 bytes and counts two records, so this one rounds up where table 1
    // rounds down. Byte 2 of the last record is its last real byte; byte 13 lies past the data and
    // reads as 0.
    ASSERT_EQ(m.count(10), 2u);
    const u8* partial = m.findBlock10(101);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial[2], 9);
    EXPECT_EQ(partial[13], 0);

    const TurnActionList* turns = m.findBlock8(80);
    ASSERT_NE(turns, nullptr);
    EXPECT_EQ(TurnActionList::countActions(turns), 3u);

    // The variant record, else the plain presentation record of that id.
    const u8* variant = m.findBlock11(50, 2);
    ASSERT_NE(variant, nullptr);
    // The variant number follows the 68 bytes that a plain presentation record takes.
    EXPECT_EQ(variant[68], 2);
    EXPECT_EQ(m.findBlock11(50, 3), m.findBlock5(50));
    EXPECT_EQ(m.findBlock11(52, 0), nullptr);
}

TEST_F(MonsterDataTest, PartyTableFindsAveragesAndSums)
{
    load();
    orvtool::MonsterPartyDesc first, second, empty;
    first.id = 11;
    first.slots[0].monsterId = 5;
    first.slots[3].monsterId = 6;
    first.slots[4].monsterId = 6;
    first.music = 12;
    second.id = 12;
    empty.id = 13;
    put("monster_party_table.bbd.lz", orvtool::WriteMonsterPartyTable({first, second, empty}));
    MonsterPartyTable& table = MonsterPartyTable::instance();
    ASSERT_TRUE(table.load());
    const MonsterPartyRecord* r = table.find(11);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->music, 12);
    // Only the three occupied slots count: 52 / 3 is 17 after truncation, and the money is 30 +
    // 100 + 100. Dividing by all the slots would give a lower average.
    EXPECT_EQ(MonsterPartyTable::getAverageLevel(r), (10 + 21 + 21) / 3);
    EXPECT_EQ(MonsterPartyTable::getMoneyTotal(r), 230u);
    EXPECT_EQ(MonsterPartyTable::getAverageLevel(table.find(13)), 0);  // no slot occupied

    const MonsterPartyRecord* secondRecord = table.find(12);
    EXPECT_EQ(table.find(99), secondRecord);  // unknown: the second record
    // The line comes the first time a missing id is asked for in a row (the battle's screens
    // ask every frame), again after a found id or for another missing one.
    EXPECT_EQ(table.find(99), secondRecord);
    EXPECT_EQ(table.find(12), secondRecord);
    EXPECT_EQ(table.find(99), secondRecord);
    EXPECT_EQ(table.find(98), secondRecord);
    // Trace of the calls above: 99 prints, the second 99 is silent, 12 is found and resets the
    // memory, 99 prints again, and 98 prints as a different id. That makes three lines.
    const std::string line = "そんなIDのモンスターパーティいねぇ。\n";
    const std::string& out = console();
    size_t lines = 0;
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, 3u) << out;

    btl::BattleOutsideData::instance().encounterId = 13;
    EXPECT_EQ(table.findCurrent()->id, 13);
}

TEST_F(MonsterDataTest, DropOverrideNamesADropOfTheEncountersMonster)
{
    // monsters[1] is the monster with id 6. Its drops must be set before load(), which writes desc
    // to the file.
    desc.monsters[1].dropItems[0] = 301;
    desc.monsters[1].dropItems[3] = 304;
    load();
    orvtool::MonsterPartyDesc party;
    party.id = 21;
    party.slots[2].monsterId = 6;
    put("monster_party_table.bbd.lz", orvtool::WriteMonsterPartyTable({party}));
    ASSERT_TRUE(MonsterPartyTable::instance().load());
    btl::BattleOutsideData::instance().encounterId = 21;
    btl::FlagBits32 switches;
    struct Row {
        s16 entry, slot, item;
    };
    // The entry is a slot of the current party, not a monster id: 2 leads to monster 6 and its
    // drops. An item of 0 means that the drop slot is empty, while -1 means that no override
    // applies.
    const Row rows[] = {
        {2, 0, 301}, {2, 3, 304}, {2, 1, 0},  // the record's drops
        {-1, 3, -1}, {2, -1, -1},             // either field unset
        {1, 0, -1}, {6, 0, -1},               // no monster in that entry (or no such entry)
    };
    EXPECT_EQ(switches.getDropOverride(&MonsterPartyTable::encounterDrop), -1);  // both -1 at start
    for (const Row& r : rows) {
        switches.dropOverrideMonster = r.entry;
        switches.dropOverrideSlot = r.slot;
        EXPECT_EQ(switches.getDropOverride(&MonsterPartyTable::encounterDrop), r.item) << r.entry << " " << r.slot;
    }
    // Drop slots run from 0 to 3. A slot past them is fatal, unlike a party entry out of range,
    // which only gives -1.
    switches.dropOverrideMonster = 2;
    switches.dropOverrideSlot = 4;
    EXPECT_EXIT(switches.getDropOverride(&MonsterPartyTable::encounterDrop), testing::ExitedWithCode(1), "index over\\.");
}

// An unknown id normally gets the second record; with just one in the table, the answer must be
// that one and not a read past it.
TEST_F(MonsterDataTest, OneRecordPartyTableAnswersItsOnlyRecord)
{
    orvtool::MonsterPartyDesc only;
    only.id = 4;
    put("monster_party_table.bbd.lz", orvtool::WriteMonsterPartyTable({only}));
    MonsterPartyTable::instance().load();
    EXPECT_EQ(MonsterPartyTable::instance().find(5)->id, 4);
}

TEST_F(MonsterDataTest, BrokenPacksAreRefused)
{
    MonsterManager& m = MonsterManager::instance();
    const Bytes pack = orvtool::WriteMonsterPack(desc);
    EXPECT_TRUE(m.parse(ByteSpan(pack.data(), pack.size())));
    // The manager still holds the good pack at this point. A refused parse must also drop those
    // tables, which is why loaded() is checked after it.
    Bytes cut(pack.begin(), pack.begin() + 120);
    EXPECT_FALSE(m.parse(ByteSpan(cut.data(), cut.size())));
    EXPECT_FALSE(m.loaded());
    EXPECT_FALSE(MonsterPartyTable::instance().parse(ByteSpan()));
}

class MonsterManiaTest : public testing::Test {
protected:
    void SetUp() override { MonsterMania::clearAll(); }
    static u32 kills(s32 id) { return MonsterMania::getEntry(id) >> 4; }
};

TEST_F(MonsterManiaTest, GroupsCountAndMarkTogether)
{
    MonsterMania::countKill(229);
    // One kill of 229 counts for 96 and for 228 to 233; 234 is just outside the group.
    for (s32 id : {96, 228, 229, 230, 231, 232, 233}) EXPECT_EQ(kills(id), 1u) << id;
    EXPECT_EQ(kills(234), 0u);

    MonsterMania::countKill(170);
    EXPECT_EQ(kills(170), 1u);
    EXPECT_EQ(kills(171), 1u);
    // 170 and 171 share their kills but not their marks: only 170 gets the met and new bits.
    MonsterMania::markEncountered(170);
    EXPECT_EQ(MonsterMania::getEntry(170) & 0xF, 3);
    EXPECT_EQ(MonsterMania::getEntry(171) & 0xF, 0);

    // Here the marks are split: the met bit is checked on 168 and the new bit on 223 itself.
    MonsterMania::markEncountered(223);
    EXPECT_TRUE(MonsterMania::testBit(168, MonsterMania::kBitMet));
    EXPECT_TRUE(MonsterMania::testBit(223, MonsterMania::kBitNew));

    MonsterMania::countKill(12);
    EXPECT_EQ(kills(12), 1u);
}

TEST_F(MonsterManiaTest, CountsStayWithinRangeAndMarkingKeepsClearedBits)
{
    // 999 is the highest count. Another kill leaves it there, and the state bits below it stay as
    // they were.
    MonsterMania::getEntry(3) = static_cast<u16>((999 << 4) | 0x5);
    MonsterMania::countKill(3);
    EXPECT_EQ(kills(3), 999u);
    EXPECT_EQ(MonsterMania::getEntry(3) & 0xF, 0x5);

    MonsterMania::getEntry(4) = (3 << 4) | 0x2;
    // 3 - 5 stops at 0 and doesn't wrap. Adding 5000 stops at 999; shifted up by four, 5000 would
    // not fit in the 16-bit entry.
    MonsterManiaEntry(MonsterMania::getEntry(4)).addKills(-5);
    EXPECT_EQ(MonsterMania::getEntry(4), 0x2);
    MonsterManiaEntry(MonsterMania::getEntry(4)).addKills(5000);
    EXPECT_EQ(kills(4), 999u);
    MonsterManiaEntry(MonsterMania::getEntry(4)).clear();  // count and state bits both
    EXPECT_EQ(MonsterMania::getEntry(4), 0);
    EXPECT_EQ(MonsterMania::getEntry(3) & 0xF, 0x5) << "only its own entry";

    // A monster already met doesn't become new again, so a mark cleared by viewing stays cleared
    // at the next encounter.
    MonsterMania::markEncountered(9);
    MonsterMania::clearBit(9, MonsterMania::kBitNew);
    MonsterMania::markEncountered(9);
    EXPECT_FALSE(MonsterMania::testBit(9, MonsterMania::kBitNew));
    EXPECT_TRUE(MonsterMania::testBit(9, MonsterMania::kBitMet));

    // Bit 7 belongs to the kill count, where setting it would add 8 kills. The call is ignored and
    // the entry stays 0x1.
    MonsterMania::setBit(9, 7);  // not a state bit
    EXPECT_FALSE(MonsterMania::testBit(9, 7));
    EXPECT_EQ(MonsterMania::getEntry(9), 0x1);
}

TEST(MonsterDataDeathTest, FatalChecks)
{
    EXPECT_EXIT(MonsterMania::getEntry(256), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(MonsterMania::countKill(300), testing::ExitedWithCode(1), "index over\\.");
    // An id of -1 is fatal in these two lookups, whereas getTable2(-1) just returns null.
    EXPECT_EXIT(MonsterManager::instance().findBlock7(-1), testing::ExitedWithCode(1), "invalid monster id\\.");
    EXPECT_EXIT(MonsterManager::instance().findBlock8(-1), testing::ExitedWithCode(1), "invalid id\\.");
    MonsterParameter m = {};
    EXPECT_EXIT(m.get4(4), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(m.getPairA(3), testing::ExitedWithCode(1), "index over\\.");
}

// The fixture has written neither file because load() was not called. A missing file ends the
// process, while a damaged pack given to parse only returns false.
TEST_F(MonsterDataTest, MissingFileStops)
{
    EXPECT_EXIT(MonsterManager::instance().load(), testing::ExitedWithCode(1), "not load file!!!.*monster\\.chaindata\\.lz");
    EXPECT_EXIT(MonsterPartyTable::instance().load(), testing::ExitedWithCode(1),
                "not load file!!!.*monster_party_table\\.bbd\\.lz");
}

}  // namespace
