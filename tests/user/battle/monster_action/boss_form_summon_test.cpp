// The summon: the record read field by field, its loads, name, sound and effect, the counter
// slot, the candidate drawn at random into the formation row's place, the waits for the fade
// and the effect; nobody joins without a candidate, a place or a free slot; a summoner without
// a record stops the program.
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/battle/monster_action/boss_form_fixture.h"
#include "tools/battle/battle_param_writer.h"

namespace macttest {
namespace {

constexpr Fixed32 kUnit = 4096;
constexpr s32 kSummoner = 160;

// A record without an effect unless the package is given.
btl::SummonRecord Record(std::initializer_list<s16> candidates, u8 placement, s16 package = -1)
{
    // The fields set here are the same for every record in these tests. A list shorter than five
    // leaves the remaining candidates at the record's defaults, and one longer than five would
    // write past the array.
    btl::SummonRecord r;
    r.monsterId = kSummoner;
    s32 i = 0;
    for (s16 id : candidates) r.candidates[i++] = id;
    r.package = package;
    r.number = 2;
    r.soundGroup = 131;
    r.soundNumber = 4;
    r.placement = placement;
    return r;
}

class SummonTest : public BossFormTest {
protected:
    void SetUp() override
    {
        BossFormTest::SetUp();
        // The -1 entries sit before and between the real ids, so a draw over all five entries
        // would show up as a wrong or missing monster.
        boss.summons[kSummoner] = Record({-1, 61, -1, 63, 64}, 3, 380);
        boss.hasRow = true;
        // Each entry gets its own values, so a logged line shows which entry was used. Entry 3,
        // for example, has row 1, position (8, 3, -10) and facing 48 in units of 4096. Its own
        // ids, 40 to 45, are never candidates, so the id in the line must come from the draw.
        for (s16 i = 0; i < 6; ++i) {
            boss.row[i] = {static_cast<s16>(40 + i), static_cast<s16>(i % 2),
                           {(5 + i) * kUnit, i * kUnit, -(7 + i) * kUnit}, (45 + i) * kUnit};
        }
        boss.scale = 6000;
    }
    // Rebuilds the line that BossWorld::addMonster logs: the id comes from the caller, the place
    // from the row entry. addLine(61, 3) gives "add 61 1 32768 12288 -40960 196608".
    std::string addLine(s32 id, s32 entry) const
    {
        const btl::MonsterPlacement& p = boss.row[entry];
        return "add " + std::to_string(id) + " " + std::to_string(p.row) + " " + std::to_string(p.position.x) + " " +
               std::to_string(p.position.y) + " " + std::to_string(p.position.z) + " " + std::to_string(p.facing);
    }
};

TEST_F(SummonTest, SummonerCallsADrawnCandidateIntoTheRowsPlace)
{
    // Loaded beforehand so that the last check can show that the package is gone once the summon
    // has ended.
    effects.load(267, false);
    bossActs(0, kSummoner, 71, 111);
    for (const char* line : {"loadAsync e380.efp", "loadSE 131", "top 60111"}) EXPECT_TRUE(log.has(line)) << line;
    // The counter has already stepped when the action starts, before any update.
    EXPECT_EQ(monster(0).getCharacterVariable(0), 1);
    battle.resourceLoading = true;
    EXPECT_EQ(updatesUntil("wse 131 4 1", 2), 0);
    battle.resourceLoading = false;
    EXPECT_EQ(updatesUntil("wse 131 4 1", 2), 1);
    ASSERT_TRUE(log.has("create 380 2"));
    // The first effect created gets handle 0, which is also the first number in the scale line.
    const s32 h = 0;
    EXPECT_EQ(backend.positions[h].x, -30 * kUnit);
    EXPECT_EQ(backend.positions[h].z, 10 * kUnit);
    EXPECT_TRUE(log.has("scale 0 6000 6000 6000"));
    EXPECT_EQ(updatesUntil("hidetop", 30), 24);
    EXPECT_EQ(updatesUntil("fadeOut 10", 2), 1);
    EXPECT_EQ(updatesUntil("add", 3), 0);
    boss.fadedOut = true;
    // The same seed is set twice: once to work out the expected draw, once for the update that
    // draws. The draw is over the three valid ids, so an index of 1 means 63, not the 61 at index
    // 1 of the record. Any other draw between the second seeding and the candidate's would break
    // the match.
    RandomSeed(77);
    const s16 drawn[3] = {61, 63, 64};
    const s32 expected = drawn[ds::rand16(3)];
    RandomSeed(77);
    playback->update();
    EXPECT_TRUE(log.has(addLine(expected, 3)));
    EXPECT_EQ(updatesUntil("fadeIn 10", 3), 2);
    boss.fadedIn = true;
    EXPECT_EQ(updatesUntilFinished(3), 0);  // the effect still runs
    // The screen is already back, so ending the effect is the only thing left that can let the
    // behaviour finish.
    effects.destroy(h);
    EXPECT_EQ(updatesUntilFinished(2), 1);
    EXPECT_EQ(effects.findPackage(267), nullptr);
}

// Every candidate comes up; the draw is over the candidates that name a monster only.
TEST_F(SummonTest, EveryCandidateCanBeCalled)
{
    boss.fadedOut = boss.fadedIn = true;
    boss.summons[kSummoner].package = -1;
    std::set<s32> called;
    // The hook runs only when a slot is free, so the set holds monsters that really joined.
    boss.onAdd = [&called](const btl::MonsterPlacement& p) { called.insert(p.monsterId); };
    for (u32 seed = 1; seed <= 40; ++seed) {
        RandomSeed(seed);
        bossActs(0, kSummoner, 71, 111);
        ASSERT_GT(updatesUntilFinished(60), 0);
    }
    EXPECT_FALSE(log.has("create 380 2"));
    EXPECT_EQ(called, (std::set<s32>{61, 63, 64}));
}

TEST_F(SummonTest, NobodyJoinsWithoutCandidatePlaceOrSlot)
{
    struct Case {
        const char* name;
        btl::SummonRecord record;
        bool row, slotFree;
        // Only whether it is empty matters; the words are labels, and the expected line is built
        // from the record's placement.
        const char* add;  // "" when nothing is tried
    } cases[] = {
        {"the row's last entry", Record({12}, 5), true, true, "last"},
        {"no candidate", Record({-1, -1, -1, -1, -1}, 3), true, true, ""},
        {"no formation row", Record({12}, 3), false, true, ""},
        {"every slot taken", Record({12}, 1), true, false, "first"},
    };
    boss.fadedOut = boss.fadedIn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        boss.summons[kSummoner] = c.record;
        boss.hasRow = c.row;
        boss.slotFree = c.slotFree;
        bossActs(0, kSummoner, 71, 111);
        ASSERT_GT(updatesUntilFinished(60), 0);
        EXPECT_TRUE(log.has("fadeIn 10"));
        // BossWorld logs the attempt before it refuses, so the case with every slot taken still
        // counts one add.
        size_t adds = 0;
        for (const auto& line : log.lines) adds += line.rfind("add", 0) == 0;
        EXPECT_EQ(adds, c.add[0] ? 1u : 0u);
        if (c.add[0]) {
            EXPECT_TRUE(log.has(addLine(12, c.record.placement)));
        }
    }
}

// Without an effect the summon still waits for the screen to come back before it ends.
TEST_F(SummonTest, SummonEndsOnlyOnceFadedIn)
{
    boss.summons[kSummoner].package = -1;
    boss.fadedOut = true;
    bossActs(0, kSummoner, 71, 111);
    EXPECT_GT(updatesUntil("fadeIn 10", 60), 0);
    EXPECT_EQ(updatesUntilFinished(4), 0);
    boss.fadedIn = true;
    EXPECT_EQ(updatesUntilFinished(2), 1);
}

TEST_F(SummonTest, SummonerCountsItsCallsExceptMonster180)
{
    boss.summons[180] = Record({12}, 0);
    struct Case {
        s32 summoner, counter;
    } cases[] = {{kSummoner, 1}, {180, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summoner);
        // Cleared for each case, since the first summoner leaves the counter at 1.
        monster(0).setCharacterVariable(0, 0);
        bossActs(0, c.summoner, 71, 120);
        EXPECT_EQ(monster(0).getCharacterVariable(0), c.counter);
    }
}

TEST_F(SummonTest, SummonerWithoutARecordStops)
{
    // Only summoner 160 has a record here, so the lookup for 161 fails. The death test runs the
    // call in a child process, and the fixture's own state stays as it was.
    EXPECT_DEATH(bossActs(0, 161, 71, 111), "the actor can not use summon");
}

// The record as the battle parameters keep it, read field by field.
TEST(SummonRecordTest, ReadsEachFieldAtItsOffset)
{
    const orvtool::KeyedDesc d = orvtool::SummonRecordDesc({.monsterId = 160, .candidates = {61, -1, 63, 64, 65},
                                                            .package = 380, .number = 2, .soundGroup = 131,
                                                            .soundNumber = 4, .placement = 5});
    // The id is kept apart from the remaining bytes, so it is put in front, low byte first: 160
    // becomes A0 00.
    orvtool::Bytes bytes = {static_cast<u8>(d.id & 0xFF), static_cast<u8>((d.id >> 8) & 0xFF)};
    bytes.insert(bytes.end(), d.rest.begin(), d.rest.end());
    ASSERT_EQ(bytes.size(), btl::SummonRecord::kSize);
    btl::SummonRecord r;
    ASSERT_TRUE(btl::ReadSummonRecord(ByteSpan(bytes.data(), bytes.size()), &r));
    EXPECT_EQ(r.monsterId, 160);
    const s16 candidates[5] = {61, -1, 63, 64, 65};
    for (s32 i = 0; i < 5; ++i) EXPECT_EQ(r.candidates[i], candidates[i]) << i;
    EXPECT_EQ(r.package, 380);
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.soundGroup, 131);
    EXPECT_EQ(r.soundNumber, 4);
    EXPECT_EQ(r.placement, 5);
    s16 valid[5];
    // The valid ids are packed together in order, so index 1 holds 63 where the record has -1.
    ASSERT_EQ(r.validCandidates(valid), 4u);
    EXPECT_EQ(valid[1], 63);

    // One byte too few must fail without touching the output, which keeps its default id of -1.
    btl::SummonRecord untouched;
    EXPECT_FALSE(btl::ReadSummonRecord(ByteSpan(bytes.data(), bytes.size() - 1), &untouched));
    EXPECT_EQ(untouched.monsterId, -1);
}

}  // namespace
}  // namespace macttest
