// The battle parameter pack: table counts, lookups, range checks, the state words, and the
// file's failure paths.
#include <gtest/gtest.h>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/battle/battle_param_writer.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

using btl::BattleParameter;
using orvtool::Bytes;

// Builds a sample pack whose values encode their own position, loads it through the parameter
// singleton and checks what each lookup answers. Most tests go through a file in the scratch tree
// and load, which stops the process on bad data; the tests of refused packs call parse directly,
// which returns false instead. Tests that need damaged or oversized tables take the separate table
// bytes, change them and pack them again. TearDown clears the singleton, since its state would
// otherwise carry over into the next test.
s16 S16At(const u8* p) { return static_cast<s16>(static_cast<u16>(p[0] | (p[1] << 8))); }

// The fill byte repeats through the four bytes after the id; lookups by id need no more than a
// payload that is present.
orvtool::KeyedDesc Keyed(s32 id, u8 fill = 0)
{
    return {id, Bytes(4, fill)};
}

// Table sizes differ where they can, and numbers are built from indices, so a wrong row or column
// shows up in the value read. Tests copy this pack and change single tables, so altering a value
// here shifts expectations in several of them.
orvtool::BattleParamDesc SamplePack()
{
    orvtool::BattleParamDesc d;
    for (u16 id : {4, 1, 2, 1}) {  // the fourth record is never searched
        orvtool::LayoutDesc l;
        l.id = id;
        for (u32 r = 0; r < 2; ++r) {
            for (u32 s = 0; s < 5; ++s) {
                // Layout 2, row 1, place 4 gives x = 2 * 1000 + 100 + 4 = 2104 and y = -5; the id
                // added to the direction tells layouts apart there too.
                l.home[r][s] = {static_cast<s32>(id * 1000 + r * 100 + s), -static_cast<s32>(s + 1), 7 * 4096,
                                static_cast<s32>(180 * 4096 + id)};
            }
        }
        d.layouts.push_back(l);
    }
    d.abilityStaging = {Keyed(115), Keyed(-2)};
    d.characterRows = {Bytes(24, 1), Bytes(24, 2), Bytes(24, 3)};
    d.managerRecords = {Bytes{1, 0, 50, 0}, Bytes{2, 0, 50, 0}};
    orvtool::BossOpeningDesc boss;
    boss.monsterId = 30;
    boss.camera[0] = 11;
    boss.camera[1] = 12;
    boss.camera[2] = 13;
    boss.target[0] = 21;
    boss.target[1] = 22;
    boss.target[2] = 23;
    boss.moveFrames = 45;
    d.bossOpenings = {boss};
    orvtool::EffectPairDesc pairs;
    for (u32 i = 0; i < 11; ++i) {
        // The second value is the first plus 100, so a result of 104 and 204 names pair 4 and
        // shows that both halves came from the same pair.
        pairs.pairs[i][0] = static_cast<s16>(100 + i);
        pairs.pairs[i][1] = static_cast<s16>(200 + i);
    }
    pairs.pairs[10][1] = -1;  // the c pair is unusable
    d.effectPairs = {pairs};
    d.summonRecords = {Keyed(6)};
    d.enemyPlayers = {Keyed(0xFFF0), Keyed(77)};
    for (u32 c = 0; c < 15; ++c) {
        // The second number is character * 100 + kind: 1422 can only be character 14, kind 22.
        for (u32 k = 0; k < 23; ++k) d.weapons[c].push_back({static_cast<s16>(c), static_cast<s16>(c * 100 + k), {}});
    }
    orvtool::KickDesc kick;
    kick.id = 9;
    for (u32 e = 0; e < 6; ++e) kick.entries[e] = Bytes(16, static_cast<u8>(0x10 + e));
    d.kicks = {kick};
    d.summons = {Keyed(12), Keyed(13)};
    d.ids = {8, 300, 65535};
    d.pairs = {{7, 3, {1}}, {5, 5, {2}}};
    d.hudRecords = {Keyed(40)};
    d.hudValues = {{-4, 1}, {3, 99}};
    return d;
}

class BattleParameterTest : public orvtest::ScratchDataTreeTest {
protected:
    void TearDown() override
    {
        // clear rather than unload, because unload keeps the party layout id.
        params().clear();
        orvtest::ScratchDataTreeTest::TearDown();
    }

    BattleParameter& params() { return BattleParameter::instance(); }

    void load(const orvtool::BattleParamDesc& d)
    {
        put(BattleParameter::kFileName, orvtool::WriteBattleParamFile(d));
        params().load();
    }
};

TEST_F(BattleParameterTest, EveryTableIsCounted)
{
    load(SamplePack());
    // Tables 8 to 22 are the fifteen weapon tables with 23 rows each; the other counts follow the
    // order in which SamplePack fills its lists.
    const u16 expected[BattleParameter::kTableCount] = {4, 2, 3, 2, 1, 1, 1, 2, 23, 23, 23, 23, 23, 23, 23,
                                                        23, 23, 23, 23, 23, 23, 23, 23, 1, 2, 3, 2, 1, 2};
    for (u32 t = 0; t < BattleParameter::kTableCount; ++t) EXPECT_EQ(params().count(t), expected[t]) << "table " << t;
    // Table 29 is one past the last: the count is 0 and the process goes on. A record index equal
    // to the count likewise gives null.
    EXPECT_EQ(params().count(29), 0);
    EXPECT_EQ(params().record(2, 3), nullptr);
    EXPECT_EQ(params().record(2, 2)[0], 3);
}

TEST_F(BattleParameterTest, PartialLastRecordIsCountedAndReadsZeros)
{
    std::array<Bytes, 29> tables = orvtool::WriteBattleParamTables(SamplePack());
    // Two whole records of 44 bytes plus 3 bytes make a count of 3, so the count is rounded up.
    tables[1].insert(tables[1].end(), {0x2A, 0x00, 0x05});  // id 42 and one more byte of 44
    tables[25].push_back(0x09);                               // half of an id
    put(BattleParameter::kFileName, orvtool::LzCompress(orvtool::WriteBattleParamPackRaw({tables.begin(), tables.end()})));
    params().load();
    EXPECT_EQ(params().count(1), 3);
    EXPECT_EQ(params().count(25), 4);
    const u8* partial = params().findAbilityStaging(42);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial[2], 5);
    // The 41 bytes that the pack does not supply must read as zero, not as the contents of
    // whatever lies behind the table.
    for (u32 i = 3; i < 44; ++i) EXPECT_EQ(partial[i], 0) << "byte " << i;
    EXPECT_TRUE(params().contains(9));  // the half id reads 0x0009
}

TEST_F(BattleParameterTest, LookupsByKey)
{
    load(SamplePack());
    BattleParameter& p = params();
    ASSERT_NE(p.findPair(3, 7), nullptr);
    EXPECT_EQ(p.findPair(3, 7)[2], 1);
    // The two ids of a pair match in either order, and both orders give the same record.
    EXPECT_EQ(p.findPair(7, 3), p.findPair(3, 7));
    EXPECT_EQ(p.findPair(5, 5)[2], 2);
    EXPECT_EQ(p.findPair(3, 5), nullptr);

    EXPECT_EQ(S16At(p.findAbilityStaging(-2)), -2);
    EXPECT_EQ(p.findAbilityStaging(116), nullptr);
    EXPECT_EQ(p.getCharacterRow(1)[0], 2);
    EXPECT_EQ(p.getCharacterRow(3), nullptr);
    EXPECT_EQ(p.getCharacterRow(-1), nullptr);
    EXPECT_NE(p.findSummonRecord(6), nullptr);
    // This key has its top bit set and must be compared unsigned: read as a signed 16-bit value it
    // would be -16 and miss. The ability staging ids above are signed, as the stored -2 shows.
    EXPECT_NE(p.findEnemyPlayer(0xFFF0), nullptr);
    EXPECT_EQ(p.findEnemyPlayer(78), nullptr);
    EXPECT_NE(p.findSummon(13), nullptr);
    EXPECT_EQ(p.findSummon(14), nullptr);
    EXPECT_TRUE(p.contains(300));
    EXPECT_TRUE(p.contains(65535));
    EXPECT_FALSE(p.contains(301));
    EXPECT_NE(p.findHudRecord(40), nullptr);
    EXPECT_EQ(p.findHudValue(3)[4], 99);
    EXPECT_EQ(p.findHudValue(-4), nullptr);  // negative ids find nothing, although stored
}

TEST_F(BattleParameterTest, WeaponRowsByCharacterAndKind)
{
    load(SamplePack());
    BattleParameter& p = params();
    // Kind 24 is answered with the row of kind 0, whose word for character 4 is 400, while kind 23
    // has no row at all.
    EXPECT_EQ(p.getWeaponRow(4, 24), p.getWeaponRow(4, 0));
    EXPECT_EQ(p.getWeaponRowWord(4, 24), 400);
    EXPECT_EQ(p.getWeaponRowWord(14, 22), 1422);
    EXPECT_EQ(S16At(p.getWeaponRow(14, 22)), 14);
    EXPECT_EQ(p.getWeaponRow(4, 23), nullptr);
    EXPECT_EQ(p.getWeaponRow(-1, 0), nullptr);
    EXPECT_EQ(p.getWeaponRow(15, 0), nullptr);
    // A missing row reads as 0, which a stored word can also be; only getWeaponRow tells the two
    // apart.
    EXPECT_EQ(p.getWeaponRowWord(4, 23), 0);
}

TEST_F(BattleParameterTest, HomeEntriesOfThePartyLayout)
{
    load(SamplePack());
    BattleParameter& p = params();
    btl::HomeEntry home{};
    p.setPartyLayoutId(2);
    ASSERT_TRUE(p.getHome(1, 4, &home));
    EXPECT_EQ(home.position.x, 2104);
    EXPECT_EQ(home.position.y, -5);
    EXPECT_EQ(home.position.z, 7 * 4096);
    EXPECT_EQ(home.direction, 180 * 4096 + 2);
    ASSERT_TRUE(p.getHome(0, 0, &home));
    EXPECT_EQ(home.position.x, 2000);
    p.setPartyLayoutId(4);
    // Id 4 is stored in record 0, so the id is searched for and is not used as an index.
    EXPECT_EQ(p.findLayout(), p.record(0, 0));
    p.setPartyLayoutId(1);
    EXPECT_EQ(p.findLayout(), p.record(0, 1));  // the first match
    p.setPartyLayoutId(3);
    // An id that no record holds makes getHome return false; only a negative id stops the process.
    EXPECT_EQ(p.findLayout(), nullptr);
    EXPECT_FALSE(p.getHome(0, 0, &home));
}

TEST_F(BattleParameterTest, BossOpeningOfTheFirstListedMonster)
{
    load(SamplePack());
    MonsterPartyRecord encounter{};
    // Value initialisation leaves monster id 0 in the slots, so they are set to -1 to make the
    // encounter empty.
    for (MonsterPartyRecord::Slot& s : encounter.slots) s.monsterId = -1;
    btl::BossOpening opening{};
    EXPECT_FALSE(params().findBossOpening(&encounter, &opening));
    // Monster 5 has no opening. The search must pass over it and go on to slot 4 instead of giving
    // up at the first occupied slot.
    encounter.slots[1].monsterId = 5;
    encounter.slots[4].monsterId = 30;
    ASSERT_TRUE(params().findBossOpening(&encounter, &opening));
    EXPECT_EQ(opening.monsterId, 30);
    EXPECT_EQ(opening.cameraPosition.x, 11);
    EXPECT_EQ(opening.cameraPosition.z, 13);
    EXPECT_EQ(opening.cameraTarget.y, 22);
    EXPECT_EQ(opening.moveFrames, 45);
}

// Flags b and a are tried before the attribute bits. The bits then go in the order 0x400, 0x100,
// 0x20, 0x10, 0x08, 0x200, 0x80, which is not numeric: 0x2FF has 0x200 set, yet 0x20 wins and
// gives pair 1. With 0x47 none of these bits is left, and pair 0 is the fallback.
TEST_F(BattleParameterTest, EffectPairChoiceOrder)
{
    load(SamplePack());
    struct Case {
        u32 attributes;
        bool a, b, c;
        s16 expected;
    };
    // c's pair holds -1, so c falls through to b.
    const Case cases[] = {
        {0, false, false, false, 100}, {0, false, false, true, 100}, {0, false, true, true, 109},
        {0x7FF, true, false, false, 108}, {0x7FF, false, false, false, 105}, {0x3FF, false, false, false, 104},
        {0x2FF, false, false, false, 101}, {0x2DF, false, false, false, 102}, {0x2CF, false, false, false, 103},
        {0x2C7, false, false, false, 106}, {0xC7, false, false, false, 107}, {0x47, false, false, false, 100},
        {0, true, true, false, 109},  // b before a
    };
    for (const Case& c : cases) {
        btl::EffectPair pair{};
        ASSERT_TRUE(params().getEffectPair(0, c.attributes, c.a, c.b, c.c, &pair));
        EXPECT_EQ(pair.first, c.expected) << std::hex << c.attributes << " " << c.a << c.b << c.c;
        EXPECT_EQ(pair.second, c.expected + 100);
    }
    btl::EffectPair pair{};
    // The sample holds one effect record, so index 0 is the only valid one; indices on both sides
    // of it are refused without stopping.
    EXPECT_FALSE(params().getEffectPair(1, 0, false, false, false, &pair));
    EXPECT_FALSE(params().getEffectPair(-1, 0, false, false, false, &pair));

    // Only a negative value makes a pair unusable: a pair of zeros is chosen.
    btl::EffectPair pairs[btl::BattleParameter::kEffectPairCount];
    for (btl::EffectPair& p : pairs) p = {-1, -1};
    pairs[0] = {100, 200};
    pairs[4] = {0, 0};   // bit 0x100
    pairs[9] = {0, -1};  // b
    // Flag b is set, but one negative half is enough to rule out pair 9. The choice moves on to
    // bit 0x100, whose zeros must win over the fallback 100 and 200.
    const btl::EffectPair chosen = btl::BattleParameter::selectEffectPair(pairs, 0x100, false, true, false);
    EXPECT_EQ(chosen.first, 0);
    EXPECT_EQ(chosen.second, 0);
}

TEST_F(BattleParameterTest, KickEntries)
{
    load(SamplePack());
    const u8* kick = params().findKickRecord(9);
    ASSERT_NE(kick, nullptr);
    // The entry number is the first index * 2 + the second: (2, 1) is entry 5, filled with 0x15,
    // and (1, 0) is entry 2, filled with 0x12.
    EXPECT_EQ(BattleParameter::getKickEntry(kick, 0, 0)[0], 0x10);
    EXPECT_EQ(BattleParameter::getKickEntry(kick, 0, 1)[15], 0x11);
    EXPECT_EQ(BattleParameter::getKickEntry(kick, 2, 1)[0], 0x15);
    EXPECT_EQ(BattleParameter::getKickEntry(kick, 1, 0)[0], 0x12);
    EXPECT_EXIT(BattleParameter::getKickEntry(kick, 3, 0), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(BattleParameter::getKickEntry(kick, 0, 2), testing::ExitedWithCode(1), "index over\\.");
}

TEST_F(BattleParameterTest, StateWordsAndUnload)
{
    load(SamplePack());
    BattleParameter& p = params();
    p.setStateFlag(8);
    p.setStateFlag(32 + 10);  // modulo 32
    EXPECT_TRUE(p.isStateFlag(8));
    EXPECT_TRUE(p.isStateFlag(10));
    // Bits 8 and 10 give 0x100 + 0x400. The clear below wraps as well: 40 modulo 32 is 8, which
    // leaves 0x400.
    EXPECT_EQ(p.stateFlags(), 0x500u);
    p.clearStateFlag(40);
    EXPECT_EQ(p.stateFlags(), 0x400u);
    p.advanceBattleTime(4096);
    p.setPartyLayoutId(2);
    p.unload();
    EXPECT_EQ(p.stateFlags(), 0u);
    EXPECT_EQ(p.battleTime(), 0);
    EXPECT_EQ(p.partyLayoutId(), 2);  // kept until clear
    EXPECT_EQ(p.findPair(3, 7), nullptr);
    EXPECT_EQ(p.getWeaponRow(0, 0), nullptr);
    EXPECT_EQ(p.findLayout(), nullptr);
    for (u32 t = 0; t < BattleParameter::kTableCount; ++t) EXPECT_EQ(p.count(t), 0);
    p.clear();
    EXPECT_EQ(p.partyLayoutId(), -1);
    EXPECT_FALSE(p.loaded());
}

TEST_F(BattleParameterTest, BrokenPacksAreRefused)
{
    std::array<Bytes, 29> tables = orvtool::WriteBattleParamTables(SamplePack());
    std::vector<Bytes> short28(tables.begin(), tables.begin() + 28);
    EXPECT_FALSE(params().parse(ByteSpan(nullptr, 0)));
    const Bytes fewer = orvtool::WriteBattleParamPackRaw(short28);
    EXPECT_FALSE(params().parse(ByteSpan(fewer.data(), fewer.size())));
    // An entry whose size reaches past the pack.
    Bytes past = orvtool::WriteBattleParamPack(SamplePack());
    // Entries of 8 bytes follow a 16-byte header, with the size in an entry's second half; bytes
    // 60 and 61 therefore belong to the size of entry 5.
    past[16 + 8 * 5 + 4] = 0xFF;
    past[16 + 8 * 5 + 5] = 0xFF;
    EXPECT_FALSE(params().parse(ByteSpan(past.data(), past.size())));
    // More records than a 16-bit count holds.
    tables[25] = Bytes(2 * 65536, 0);
    // 65536 ids would wrap to a count of 0 in 16 bits, so the whole pack is refused; 65535 below
    // is the largest count accepted.
    const Bytes huge = orvtool::WriteBattleParamPackRaw({tables.begin(), tables.end()});
    EXPECT_FALSE(params().parse(ByteSpan(huge.data(), huge.size())));
    EXPECT_FALSE(params().loaded());
    tables[25] = Bytes(2 * 65535, 0);
    const Bytes most = orvtool::WriteBattleParamPackRaw({tables.begin(), tables.end()});
    EXPECT_TRUE(params().parse(ByteSpan(most.data(), most.size())));
    EXPECT_EQ(params().count(25), 65535);

    put(BattleParameter::kFileName, orvtool::LzCompress(fewer));
    // The same short pack that parse refused with false ends the process when it comes from the
    // file. EXPECT_EXIT runs the call in a child process, so this one carries on.
    EXPECT_EXIT(params().load(), testing::ExitedWithCode(1), "broken file.*battle_parameter\\.chain\\.lz");
}

TEST_F(BattleParameterTest, MissingFileAndNegativeLayoutStop)
{
    // This has to come before load(SamplePack()), which creates the file.
    EXPECT_EXIT(params().load(), testing::ExitedWithCode(1), "not load file!!!.*battle_parameter\\.chain\\.lz");
    load(SamplePack());
    btl::HomeEntry home{};
    params().setPartyLayoutId(-1);
    EXPECT_EXIT(params().getHome(0, 0, &home), testing::ExitedWithCode(1), "layout id");
    // A layout that exists rules out the layout id as the cause, so the stops below come from the
    // row (0 to 1) and the place (0 to 4).
    params().setPartyLayoutId(1);
    EXPECT_EXIT(params().getHome(2, 0, &home), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(params().getHome(0, 5, &home), testing::ExitedWithCode(1), "index over\\.");
}

// A weapon table longer than its 23 kinds still answers nothing for kind 23, and a stored id
// of -1 is not found among the HUD values.
TEST_F(BattleParameterTest, KindsPastTheWeaponRowsAndNegativeHudIds)
{
    orvtool::BattleParamDesc d = SamplePack();
    d.weapons[3].push_back({3, 323, {}});
    d.hudValues.push_back({-1, 5});
    load(d);
    // Weapon tables start at table 8, so this is character 3. The extra row is counted, but its
    // word 323 is never handed out.
    EXPECT_EQ(params().count(8 + 3), 24);
    EXPECT_EQ(params().getWeaponRow(3, 23), nullptr);
    EXPECT_EQ(params().getWeaponRowWord(3, 23), 0);
    EXPECT_EQ(params().getWeaponRowWord(3, 22), 322);
    EXPECT_EQ(params().findHudValue(-1), nullptr);
    EXPECT_NE(params().findHudValue(3), nullptr);
}

}  // namespace
