// The model pass-throughs of a fighter and the camera shake of the shaking abilities.
#include <cstring>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player_party.h"

namespace fightertest {
namespace {

class MonsterFighter : public TestFighter {
public:
    MonsterFighter(s32 fighterId, s32 monster) : TestFighter(fighterId, 1), monsterId(monster) {}
    s32 getMonsterId() const override { return monsterId; }
    s32 monsterId;
};

void PutS32(orvtool::Bytes& b, u32 at, s32 v) { std::memcpy(b.data() + at, &v, sizeof v); }

TEST_F(FighterTest, ModelPassThroughsNameTheFightersModel)
{
    TestFighter f(0, 0);
    f.modelIndex = 4;
    EXPECT_EQ(f.getModel(), nullptr);
    FixedMatrix43 m{};
    f.getMatrix(&m);
    EXPECT_EQ(m.m[3][0], 4 * 4096);
    EXPECT_TRUE(f.getJointMatrix("hand_r", &m, true));
    EXPECT_EQ(m.m[3][1], 4);
    EXPECT_FALSE(f.getJointMatrix("none", &m, false));
    EXPECT_EQ(models.calls, (std::vector<std::string>{"model 4", "joint hand_r 4 1", "joint none 4 0"}));
}

TEST_F(FighterTest, AbilityShakeDurationFromTheRecords)
{
    orvtool::PlayerChainDesc player = orvtool::StandardPlayerChain();
    player.defaultIds = {115, 4520, 116};
    player.defaultShakeFrames = {9, 7, 5};
    put("player.chaindata.lz", orvtool::WritePlayerChainData(player));
    ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
    orvtool::MonsterChainDesc monsters;
    orvtool::Bytes effect = orvtool::VariantRecord(115, 40);
    PutS32(effect, 16, 12);
    monsters.raw[11] = effect;
    orvtool::Bytes fallback = orvtool::IdRecord(68, 115);  // monsters without their own record
    PutS32(fallback, 16, -3);
    monsters.raw[5] = fallback;
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(monsters);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));

    struct Row {
        s32 side, monster;
        u32 ability;
        std::vector<std::array<s32, 3>> shakes;
    };
    const Row rows[] = {
        {1, 40, 115, {{12, 819, 819}}},   // the monster's effect record of ability 115
        {1, 41, 115, {}},                 // the fallback record: -3 frames, no shake
        {0, -1, 115, {{9, 819, 819}}},    // a party member: the defaults record
        {0, -1, 4520, {{7, 819, 819}}},
        {1, 40, 4520, {{7, 819, 819}}},   // ability 4520 reads the defaults on either side
        {0, -1, 116, {}},                 // not a shaking ability
    };
    for (const Row& r : rows) {
        view.shakes.clear();
        MonsterFighter f(r.side == 0 ? 0 : 5, r.monster);
        f.side = r.side;
        f.currentAction.ability = r.ability;
        f.startAbilityShake();
        EXPECT_EQ(view.shakes, r.shakes) << r.monster << " " << r.ability;
    }
    MonsterManager::instance().unload();
    pl::PlayerParty::instance().unloadChainData();
}

}  // namespace
}  // namespace fightertest
