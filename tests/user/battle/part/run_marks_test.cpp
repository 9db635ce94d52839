// Where the opening's mark effect stands: 18.0 above a party member; above a monster by its
// display record's hit-point height (whole units) at the record's model scale, plus 3.0; a
// monster without a display record gets the 3.0 alone.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/battle/part/run_marks.h"
#include "user/character/monster/data/monster_manager.h"

namespace {

constexpr Fixed32 kOne = 4096;
constexpr s16 kTall = 40;
constexpr s16 kPlain = 41;

class MarkedFighter : public fightertest::TestFighter {
public:
    MarkedFighter(s32 fighterId, s32 fighterSide, s32 monster) : TestFighter(fighterId, fighterSide), monsterId(monster)
    {
    }
    s32 getMonsterId() const override { return monsterId; }
    s32 monsterId;
};

void PutS32(orvtool::Bytes& b, u32 at, s32 v) { std::memcpy(b.data() + at, &v, sizeof v); }

TEST(OpeningMarkTest, TheMarkStandsAboveTheFighterByItsDisplayRecord)
{
    orvtool::MonsterChainDesc monsters;
    orvtool::Bytes display = orvtool::IdRecord(84, kTall);
    PutS32(display, 4, 11);             // the hit-point distance plays no part here
    PutS32(display, 8, 7);              // height 7
    PutS32(display, 68, 3 * kOne / 2);  // model scale 1.5
    monsters.raw[4] = display;
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(monsters);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));

    struct Row {
        const char* name;
        s32 side, monster;
        Fixed32 lift;
    };
    const Row rows[] = {
        {"monster with a record", 1, kTall, 13 * kOne + kOne / 2},  // 7 x 1.5 + 3.0
        {"monster without one", 1, kPlain, 3 * kOne},
        {"party member", 0, kTall, 18 * kOne},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MarkedFighter f(r.side == 0 ? 0 : 5, r.side, r.monster);
        f.position = {2 * kOne, 5 * kOne, -9 * kOne};
        FixedVec3 at{};
        ASSERT_TRUE(f.getPosition(&at));
        const FixedVec3 mark = btl::OpeningMarkPoint(f);
        EXPECT_EQ(mark.x, at.x);
        EXPECT_EQ(mark.y, at.y + r.lift);
        EXPECT_EQ(mark.z, at.z);
    }
    MonsterManager::instance().unload();
}

}  // namespace
