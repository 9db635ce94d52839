// Monster actions that change the acting monster itself, fought through the running battle on
// the sample tree: the chain's first monster gives way link by link (199, 200, then 198), each
// newcomer at its own place and facing, the first two unable to die, with the battle's queues
// cleared of every monster; the watcher's eyes change colour on every turn.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_chain.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"

namespace {

using battletest::BattleRunTest;

class SelfChangeRunTest : public BattleRunTest {
public:
    static void fightParty(s16 party) { btl::BattleOutsideData::instance().encounterId = static_cast<u16>(party); }

    static btl::BattleMonster* monsterWithId(btl::BattleRun& run, s32 id)
    {
        for (u8 slot = 0; slot < btl::MonsterPartySide::kSlotCount; ++slot) {
            btl::BattleMonster* m = run.monsters.getSlot(slot);
            if (m && m->active && m->getMonsterId() == id) return m;
        }
        return nullptr;
    }
};

// Each link: the newcomer's id, its place (x, z in whole units; y 0), its facing in degrees and
// whether it is kept from dying. Every change is made behind the fade, in the first slot.
TEST_F(SelfChangeRunTest, TheChainGivesWayLinkByLinkAtEachNewcomersPlace)
{
    struct Link {
        s16 id;
        s32 x, z, facing;
        bool cannotDie;
    };
    constexpr Link kLinks[3] = {{orvtool::kSampleChain[1], -12, -25, 30, true},
                                {orvtool::kSampleChain[2], -12, 20, 30, true},
                                {orvtool::kSampleChain[3], -12, 18, 40, false}};
    constexpr s32 kUnit = 4096;
    fightParty(orvtool::kSampleChainParty);
    btl::BattleRun run;
    run.start();
    ASSERT_NE(monsterWithId(run, orvtool::kSampleChain[0]), nullptr);
    btl::BattleMonster* bystander = monsterWithId(run, orvtool::kSampleBystander);
    ASSERT_NE(bystander, nullptr);
    s32 changes = 0, forgotten = 0;
    bool bystanderQueued = false;
    for (int frame = 0; frame < 9000 && changes < 3 && !run.system.isHalted(); ++frame) {
        bystanderQueued = run.behaviors->isQueued(bystander);
        stepFrame(run);
        DGSFadeUpdate();
        const Link& link = kLinks[changes];
        btl::BattleMonster* m = monsterWithId(run, link.id);
        if (!m) continue;
        SCOPED_TRACE(link.id);
        EXPECT_EQ(run.monsters.getSlot(0), m);
        EXPECT_EQ(monsterWithId(run, changes == 0 ? orvtool::kSampleChain[0] : kLinks[changes - 1].id), nullptr);
        EXPECT_EQ(m->homePosition.x, link.x * kUnit);
        EXPECT_EQ(m->homePosition.y, 0);
        EXPECT_EQ(m->homePosition.z, link.z * kUnit);
        EXPECT_EQ(m->homeAngle, btl::FacingToAngle(link.facing * kUnit));
        EXPECT_EQ(m->isBattleFlag(btl::flag::kCannotDie), link.cannotDie);
        EXPECT_EQ(m->getCharacterVariable(0), 0);
        EXPECT_EQ(m->getCharacterVariable(1), 0);
        EXPECT_FALSE(dgs::FadeRecord(0).isFadedIn()) << "the change is made behind the fade";
        // Every monster is forgotten by the queues: one waiting beside the chain loses its turn.
        if (bystanderQueued) {
            ++forgotten;
            EXPECT_FALSE(run.behaviors->isQueued(bystander));
        }
        ++changes;
    }
    EXPECT_EQ(changes, 3);
    EXPECT_GT(forgotten, 0) << "the bystander was never waiting in the queue at a change";
    run.end();
}

// The eyes change colour on each use: the watcher's counter slot 0 runs 1, 0, 1.
TEST_F(SelfChangeRunTest, TheWatchersEyesChangeColourOnEachTurn)
{
    constexpr s32 kEyes = 110;
    constexpr s32 kSlots[3] = {1, 0, 1};
    fightParty(orvtool::kSampleWatcherParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = monsterWithId(run, orvtool::kSampleWatcher);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getCharacterVariable(0), 0);
    int played = 0;
    bool running = false;
    for (int frame = 0; frame < 9000 && played < 3 && !run.system.isHalted(); ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        btl::BattleBehavior& playback = run.presentation->playback();
        const btl::BehaviorRequest* r = playback.request();
        const bool now = r && r->actor == m && r->actionId == kEyes && !playback.isFinished();
        if (running && !now) {
            ++played;
            EXPECT_EQ(m->getCharacterVariable(0), kSlots[played - 1]) << "use " << played;
        }
        running = now;
    }
    EXPECT_EQ(played, 3);
    run.end();
}

}  // namespace
