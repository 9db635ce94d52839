// The monsters' holder: a coverer's own result once it stands in its pose, and the camera
// shake of the quaking ability and spell at the moment their effects begin.
#include "tests/user/battle/monster_action/boss_attack_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/character/player/player_party.h"

namespace macttest {
namespace {

using btl::BattleMonsterBehavior;

class AblePlayer : public playbacktest::TestPlayer {
public:
    using TestPlayer::TestPlayer;
    bool canAct() const override { return true; }
};

// The coverer (member 0, battle flag 0) takes the blow meant for member 1: its result, its
// settled conditions and its way home wait for its cover pose, and then come in one frame.
TEST_F(MonsterActionTest, TheCovererTakesItsResultAndGoesHomeOnceInItsPose)
{
    keep(2, 1);
    world.attacks[100] = {.hitFrame = 3, .hitPackage = 50, .hitNumber = 2, .soundFrame = 5, .soundGroup = 60,
                          .soundNumber = 7, .settleFrame = 6, .resultFrame = 8};
    world.attackOver = true;
    AblePlayer& coverer = replacePlayer<AblePlayer>(0);
    coverer.setBattleFlag(0);
    coverer.results[0].amount = 30;
    coverer.actionConditions.set(6);
    request.coveredPlayer = &player(1);
    act(0, BattleMonsterBehavior::kAttack, 1, {0});
    playback->addFlags(btl::play::kCover);
    for (s32 n = 1; n <= 11; ++n) playback->update();  // the motion, then blow frames 0 to 9
    EXPECT_NE(coverer.position.z, coverer.home.z);
    EXPECT_EQ(coverer.hp.current, 1000);
    EXPECT_FALSE(coverer.conditions.test(6));
    EXPECT_FALSE(playback->stateWord() & 0x10u);
    EXPECT_FALSE(playback->isFinished());

    coverer.currentMotionState = 35;
    playback->update();
    EXPECT_EQ(coverer.hp.current, 970);
    EXPECT_TRUE(coverer.conditions.test(6));
    EXPECT_EQ(coverer.position.x, coverer.home.x);
    EXPECT_EQ(coverer.position.y, coverer.home.y);
    EXPECT_EQ(coverer.position.z, coverer.home.z);
    EXPECT_FALSE(coverer.isBattleFlag(32));
    EXPECT_TRUE(playback->stateWord() & 0x10u);
    EXPECT_TRUE(playback->isFinished());
}

// Ability 4520 quakes for the frames its defaults record gives, amplitude 0x333 on each axis.
class QuakeTest : public BossAttackTest {
protected:
    void SetUp() override
    {
        BossAttackTest::SetUp();
        orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
        chain.defaultIds = {4520};
        chain.defaultShakeFrames = {9};
        put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
        ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
        keep(1, 1);
    }
    void TearDown() override
    {
        pl::PlayerParty::instance().unloadChainData();
        BossAttackTest::TearDown();
    }
    static constexpr const char* kShake = "shake 9 819 819";
};

// The ability's quake comes with its trigger point: not a frame before it.
TEST_F(QuakeTest, TheAbilityQuakesAtItsTrigger)
{
    btl::AbilityEffects info;
    info.motion = 301;
    info.triggerMotion[0] = 301;
    info.triggerFrame[0] = 4;
    world.effects[4520] = info;
    world.motions = {301};
    act(0, BattleMonsterBehavior::kAbility, 9, {0}, 4520);
    EXPECT_GT(updatesUntil("hidetop", 40), 0);
    playback->update();  // the end test starts the ability's motion
    jointModels.at(25, 301, 3);
    playback->update();
    EXPECT_FALSE(log.has(kShake));
    jointModels.at(25, 301, 4);
    playback->update();
    EXPECT_TRUE(playback->stateWord() & btl::play::kEffectPhase);
    EXPECT_EQ(log.count(kShake), 1u);
    playback->update();
    EXPECT_EQ(log.count(kShake), 1u);
}

// The spell's quake comes in the frame its name leaves the screen.
TEST_F(QuakeTest, TheSpellQuakesAsItsNameLeaves)
{
    records.spells[4520] = {.type = 1};
    act(0, BattleMonsterBehavior::kSpell, 5, {0}, 4520);
    EXPECT_EQ(updatesUntil(kShake, 40), 1 + 24);
    EXPECT_TRUE(log.has("hidetop"));
    EXPECT_EQ(log.count(kShake), 1u);
    playback->update();
    EXPECT_EQ(log.count(kShake), 1u);
}

}  // namespace
}  // namespace macttest
