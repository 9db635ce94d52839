// Monster actions that change the acting monster itself, fought through the running battle on
// the sample tree: the chain's first monster gives way link by link (199, 200, then 198), each
// newcomer at its own place and facing, the first two unable to die, with the battle's queues
// cleared of every monster; the watcher's eyes change colour on every turn; ability 74 lays the
// blue tint over the screen and takes it away again, and changes the form of the class with
// water and guard forms (its element words, and those of the class's shared master records);
// the mist boss turns into mist and back behind the fade; the many-legged boss's legs beyond
// its HP share fade out and the rest take their places by the layout records; the charger
// takes the master record of monster 199 behind the fade, with a model made anew; the caller's
// model takes its second texture behind the fade, and music 17 starts.
#include <gtest/gtest.h>

#include <vector>

#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/orv-mkdata/sample_tree_chain.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/special/expressions.h"
#include "user/rules/battle/special/many_legs.h"
#include "user/rules/battle/special/mist_form.h"
#include "user/rules/battle/special/special_monsters.h"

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

// The special classes' fighters are made for these battles, as the game makes them.
class ClassRunTest : public SelfChangeRunTest {
public:
    void SetUp() override
    {
        SelfChangeRunTest::SetUp();
        m_makerBefore = btl::setMonsterClassMaker(btl::makeSpecialMonster);
        DGSColorPlaneInitAll();  // as the game starts: shown, but switched off
    }
    void TearDown() override
    {
        btl::setMonsterClassMaker(m_makerBefore);
        SelfChangeRunTest::TearDown();
    }

    // What the tint looked like when it came up, and when the ability ended.
    struct Tint {
        bool shown = false;
        u32 flags = 0;
        u16 colour = 0;
        u32 colourFrames = 0;
        s32 alpha = -1;
        u32 alphaFrames = 0;
    };
    static Tint tintNow()
    {
        const dgs::ScreenColorPlane& plane = dgs::ColorPlane(0);
        return Tint{true, plane.flags, plane.targetColors[0], plane.colorFrames, plane.targetAlpha, plane.alphaFrames};
    }
    // Frames (at most n) until the monster's ability 74 has played once: the tint as it came
    // up and as the ability left it.
    static int playTint(btl::BattleRun& run, const btl::BaseBattleCharacter* m, Tint* up, Tint* down, int n)
    {
        constexpr s32 kAbility = 4;
        bool running = false;
        for (int frame = 0; frame < n && !run.system.isHalted(); ++frame) {
            stepFrame(run);
            DGSFadeUpdate();
            DGSColorPlaneUpdateAll();
            btl::BattleBehavior& playback = run.presentation->playback();
            const btl::BehaviorRequest* r = playback.request();
            const bool now = r && r->actor == m && r->actionId == kAbility && !playback.isFinished();
            if (now && !up->shown && (dgs::ColorPlane(0).flags & dgs::ScreenColorPlane::kFlagEnabled)) *up = tintNow();
            if (running && !now) {
                *down = tintNow();
                return frame;
            }
            running = now;
        }
        return -1;
    }

private:
    btl::MonsterClassMaker m_makerBefore = nullptr;
};

// The tint: switched on and shown, blue in 1 frame, alpha to 5 over 10 frames; at the end its
// alpha goes back to 0 over 10 frames. The shape change: the 15-frame sink; absorb gains 0x40
// and loses 0x10, weak loses 0x48 and gains 0x10, on the fighter and on the shared master record
// of monster 199.
TEST_F(ClassRunTest, AbilityTintsTheScreenAndChangesTheWaterClassesForm)
{
    constexpr u16 kBlue = 0x7C00;
    constexpr s16 kShared = 199;
    constexpr u32 kWeakAt = 100;
    fightParty(orvtool::kSampleShapeParty);
    btl::BattleRun run;
    run.start();
    auto* m = dynamic_cast<btl::BattleQuorvel*>(monsterWithId(run, orvtool::kSampleShapeChanger));
    ASSERT_NE(m, nullptr);
    m->baseDefenceBlock.absorbElements = 0x10;
    m->baseMagicBlock.weakElements = 0x48;
    ASSERT_FALSE(dgs::ColorPlane(0).flags & dgs::ScreenColorPlane::kFlagEnabled);
    Tint up, down;
    ASSERT_GE(playTint(run, m, &up, &down, 3000), 0);
    ASSERT_TRUE(up.shown);
    EXPECT_EQ(up.flags & (dgs::ScreenColorPlane::kFlagEnabled | dgs::ScreenColorPlane::kFlagVisible),
              dgs::ScreenColorPlane::kFlagEnabled | dgs::ScreenColorPlane::kFlagVisible);
    EXPECT_EQ(up.colour, kBlue);
    EXPECT_EQ(up.colourFrames, 1u);
    EXPECT_EQ(up.alpha, 5);
    EXPECT_EQ(up.alphaFrames, 10u);
    EXPECT_EQ(down.alpha, 0);
    EXPECT_EQ(down.alphaFrames, 10u);
    EXPECT_EQ(m->sinkFrames, 15);
    EXPECT_EQ(m->baseDefenceBlock.absorbElements, 0x40);
    EXPECT_EQ(m->baseMagicBlock.weakElements, 0x10);
    const MonsterParameter* shared = MonsterManager::instance().findMonster(kShared);
    ASSERT_NE(shared, nullptr);
    const u8* word = reinterpret_cast<const u8*>(shared) + kWeakAt;
    EXPECT_EQ(word[0] | (word[1] << 8), 0x10);
    run.end();
}

// A caster of a plain class gets the tint and nothing more.
TEST_F(ClassRunTest, APlainCasterOnlyTintsTheScreen)
{
    fightParty(orvtool::kSampleTintParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = monsterWithId(run, orvtool::kSampleTintCaster);
    ASSERT_NE(m, nullptr);
    m->baseDefenceBlock.absorbElements = 0x10;
    m->baseMagicBlock.weakElements = 0x48;
    Tint up, down;
    ASSERT_GE(playTint(run, m, &up, &down, 3000), 0);
    EXPECT_EQ(up.alpha, 5);
    EXPECT_EQ(down.alpha, 0);
    EXPECT_EQ(m->baseDefenceBlock.absorbElements, 0x10);
    EXPECT_EQ(m->baseMagicBlock.weakElements, 0x48);
    run.end();
}

// The mist: on its first turn the boss takes battle flag 30, its body is hidden and its mist
// shown, the change made behind the fade; on its second the body comes back and the mist goes.
TEST_F(ClassRunTest, TheMistBossTurnsIntoMistAndBack)
{
    constexpr s32 kMist = 28, kReturn = 29;
    fightParty(orvtool::kSampleMistParty);
    btl::BattleRun run;
    run.start();
    auto* v = dynamic_cast<btl::BattleVellicor*>(monsterWithId(run, orvtool::kSampleMistBoss));
    ASSERT_NE(v, nullptr);
    CCharacterMng& models = CCharacterMng::instance();
    const s32 actions[2] = {kMist, kReturn};
    int played = 0;
    bool running = false, seenChange = false;
    for (int frame = 0; frame < 9000 && played < 2 && !run.system.isHalted(); ++frame) {
        const bool before = v->isBattleFlag(btl::BattleVellicor::kMistFlag);
        stepFrame(run);
        DGSFadeUpdate();
        if (v->isBattleFlag(btl::BattleVellicor::kMistFlag) != before) {
            seenChange = true;
            EXPECT_FALSE(dgs::FadeRecord(0).isFadedIn()) << "the change is made behind the fade";
        }
        btl::BattleBehavior& playback = run.presentation->playback();
        const btl::BehaviorRequest* r = playback.request();
        const bool now = r && r->actor == v && r->actionId == actions[played] && !playback.isFinished();
        if (running && !now) {
            SCOPED_TRACE(played);
            const bool mist = played == 0;
            EXPECT_TRUE(seenChange);
            EXPECT_EQ(v->isBattleFlag(btl::BattleVellicor::kMistFlag), mist);
            ASSERT_GE(v->modelIndex, 0);
            ASSERT_GE(v->mistModel, 0);
            EXPECT_EQ(models.isHidden(v->modelIndex), mist);
            EXPECT_EQ(models.isHidden(v->mistModel), !mist);
            ++played;
            seenChange = false;
        }
        running = now;
    }
    EXPECT_EQ(played, 2);
    run.end();
}

// At 8 of 20 HP three legs stay (8 × 10 / 20 − 1). Legs 3-7 fade together, 7 alpha percent a
// frame from 100 (93, 86, ... 2), and are released when their alpha would drop to 0; legs 0-2
// keep theirs and end at the boss's home plus the layout offsets of (3, leg), turned about y
// by the layout's degrees (90, 45 and 180: 16384, 8192 and 32768 angle steps).
TEST_F(ClassRunTest, TheLegsBeyondTheHpShareFadeAndTheRestTakeTheirPlaces)
{
    constexpr s32 kErase = 27, kKept = 3, kUnit = 4096;
    constexpr u16 kAngles[3] = {16384, 8192, 32768};
    fightParty(orvtool::kSampleLegsParty);
    btl::BattleRun run;
    run.start();
    auto* b = dynamic_cast<btl::BattleBrumhold*>(monsterWithId(run, orvtool::kSampleLegsBoss));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->hp.maximum, orvtool::kSampleLegsHp);
    b->hp.current = 8;
    CCharacterMng& models = CCharacterMng::instance();
    std::vector<s32> fading, sinking;
    bool running = false, done = false;
    for (int frame = 0; frame < 9000 && !done && !run.system.isHalted(); ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        btl::BattleBehavior& playback = run.presentation->playback();
        const btl::BehaviorRequest* r = playback.request();
        const bool now = r && r->actor == b && r->actionId == kErase && !playback.isFinished();
        if (now && b->legModels[kKept] >= 0) {
            const s32 alpha = models.getAlphaPercent(b->legModels[kKept]);
            fading.push_back(alpha);
            for (s32 leg = kKept + 1; leg < 8; ++leg) {
                ASSERT_GE(b->legModels[leg], 0);
                EXPECT_EQ(models.getAlphaPercent(b->legModels[leg]), alpha) << "leg " << leg;
            }
            for (s32 leg = 0; leg < kKept; ++leg) EXPECT_EQ(models.getAlphaPercent(b->legModels[leg]), 100);
        } else if (now && sinking.size() < 4) {
            FixedVec3 at{};
            models.getPosition(b->legModels[0], &at);
            sinking.push_back(at.y);
        }
        done = running && !now;
        running = now;
    }
    ASSERT_TRUE(done);
    std::vector<s32> expected;
    for (s32 a = 93; a > 0; a -= 7) expected.push_back(a);
    // The frame the action starts shows the legs before their first step.
    if (!fading.empty() && fading.front() == 100) fading.erase(fading.begin());
    EXPECT_EQ(fading, expected);
    // Once the legs are gone the rest sink from where they stand, half a unit times the frame
    // count further each frame.
    ASSERT_EQ(sinking.size(), 4u);
    EXPECT_EQ(sinking[1] - sinking[0], -2048);
    EXPECT_EQ(sinking[2] - sinking[1], -2 * 2048);
    EXPECT_EQ(sinking[3] - sinking[2], -3 * 2048);
    for (s32 leg = kKept; leg < 8; ++leg) EXPECT_LT(b->legModels[leg], 0) << "leg " << leg << " released";
    for (s32 leg = 0; leg < kKept; ++leg) {
        SCOPED_TRACE(leg);
        ASSERT_GE(b->legModels[leg], 0);
        FixedVec3 at{};
        models.getPosition(b->legModels[leg], &at);
        EXPECT_EQ(at.x, b->homePosition.x + orvtool::kSampleThreeLegs[leg][0] * kUnit);
        EXPECT_EQ(at.y, b->homePosition.y + orvtool::kSampleThreeLegs[leg][1] * kUnit);
        EXPECT_EQ(at.z, b->homePosition.z + orvtool::kSampleThreeLegs[leg][2] * kUnit);
        u16 rx = 1, ry = 0, rz = 1;
        models.getRotation(b->legModels[leg], &rx, &ry, &rz);
        EXPECT_EQ(rx, 0);
        EXPECT_EQ(ry, kAngles[leg]);
        EXPECT_EQ(rz, 0);
    }
    run.end();
}

// With counter slot 0 set, the charge fades out, makes the charger's model anew (the old one's
// half alpha is gone) and gives it the master record of monster 199 (its monster id is not
// 223), then fades in.
TEST_F(ClassRunTest, TheChargeRemakesTheModelAndTakesTheRecordOf199BehindTheFade)
{
    constexpr s32 kCharge = 46;
    constexpr s16 kTaken = 199;
    fightParty(orvtool::kSampleChargerParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = monsterWithId(run, orvtool::kSampleCharger);
    ASSERT_NE(m, nullptr);
    m->setCharacterVariable(0, 1);
    // A mark on the old model: half faded. A model made anew stands at full alpha.
    CCharacterMng& models = CCharacterMng::instance();
    ASSERT_GE(m->modelIndex, 0);
    models.setAlpha(m->modelIndex, 50);
    ASSERT_EQ(models.getAlphaPercent(m->modelIndex), 50);
    bool running = false, done = false, changed = false;
    for (int frame = 0; frame < 9000 && !done && !run.system.isHalted(); ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        if (!changed && m->getMonsterId() == kTaken) {
            changed = true;
            EXPECT_FALSE(dgs::FadeRecord(0).isFadedIn()) << "the change is made behind the fade";
            ASSERT_GE(m->modelIndex, 0);
            EXPECT_EQ(models.getAlphaPercent(m->modelIndex), 100) << "its model is made anew";
        }
        btl::BattleBehavior& playback = run.presentation->playback();
        const btl::BehaviorRequest* r = playback.request();
        const bool now = r && r->actor == m && r->actionId == kCharge && !playback.isFinished();
        done = running && !now;
        running = now;
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(changed);
    EXPECT_EQ(m->getMonsterId(), kTaken);
    EXPECT_EQ(m->getCharacterVariable(0), 0);
    EXPECT_EQ(m->getCharacterVariable(1), 1);
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedIn());
    run.end();
}

// The caller's model number is 6 and "m006_00_01" is in the data tree: behind the fade its
// model's texture becomes that one, and music 17 starts with the change.
TEST_F(ClassRunTest, TheCallersModelTakesItsSecondTextureAndMusic17Starts)
{
    constexpr s32 kBring = 88, kMusic = 17;
    fightParty(orvtool::kSampleCallerParty);
    btl::BattleRun run;
    run.start();
    btl::BattleMonster* m = monsterWithId(run, orvtool::kSampleCaller);
    ASSERT_NE(m, nullptr);
    ASSERT_GE(m->modelIndex, 0);
    CCharacterMng& models = CCharacterMng::instance();
    ASSERT_EQ(models.record(m->modelIndex)->subTexture, -1);
    ASSERT_NE(btl::BattleBGM::instance().current(), kMusic);
    bool running = false, done = false, changed = false;
    for (int frame = 0; frame < 9000 && !done && !run.system.isHalted(); ++frame) {
        stepFrame(run);
        DGSFadeUpdate();
        if (!changed && models.record(m->modelIndex)->subTexture != -1) {
            changed = true;
            EXPECT_FALSE(dgs::FadeRecord(0).isFadedIn()) << "the change is made behind the fade";
            EXPECT_EQ(btl::BattleBGM::instance().current(), kMusic);
        }
        btl::BattleBehavior& playback = run.presentation->playback();
        const btl::BehaviorRequest* r = playback.request();
        const bool now = r && r->actor == m && r->actionId == kBring && !playback.isFinished();
        done = running && !now;
        running = now;
    }
    ASSERT_TRUE(done);
    EXPECT_TRUE(changed) << "the second texture was never taken";
    run.end();
}

}  // namespace
