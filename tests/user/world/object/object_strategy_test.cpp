// Object strategies: the pool, the holder's slots, the kinds' stepping and the motion queue.
#include <gtest/gtest.h>

#include "tests/user/world/object/character_fixture.h"
#include "tests/user/world/object/fake_character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/strategy_kinds.h"

namespace {

using chartest::F;
using chartest::V;
using object::NPCObject;
using object::StrategyHolder;

// Exercises the strategies that move, turn, fade and animate a map object over several frames. A
// test makes an npc, hands a new strategy to a slot of its holder and calls moUpdate once per
// frame; the step then shows in the npc's position or rotation, or in the record of the fake
// models. A strategy that is done leaves its slot, so a null slot is the sign of completion. The
// motion queue belongs to the npc itself and is advanced by the same moUpdate.
class StrategyTest : public chartest::CharacterFixture {
protected:
    // The npcs share one name and id, so tests have to hold on to the returned pointer; the object
    // itself belongs to the map-object list. With the default of 0 no motion is registered, which
    // decides whether some strategies run.
    NPCObject* makeNpc(const FixedVec3& p, u32 motions = 0)
    {
        auto* npc = new NPCObject("n001", 1);
        const s32 model = chartest::fakeModels().setCharacterSameName("n001", 0);
        for (u32 i = 0; i < motions; ++i) chartest::fakeModels().addMotion(model, "m");
        npc->setModelIndex(model);
        npc->moSetPosition(p);
        return npc;
    }
};

TEST_F(StrategyTest, PoolUnitsFitTheirSizesAndComeBack)
{
    static_assert(sizeof(object::OSRandomWalk) <= 512);
    EXPECT_EQ(object::strategyPoolFreeUnits(), 32u);
    auto* npc = makeNpc(V(0, 0, 0));
    object::OSLinerMoveByFrame::Parameter p{V(4, 0, 0), 4};
    // Each strategy takes one unit whatever its size, so filling the slots brings 32 down to 26,
    // which makes six slots, 0 to 5.
    for (s32 slot = 0; slot < StrategyHolder::kSlots; ++slot)
        npc->strategies.add(new object::OSLinerMoveByFrame(npc, p), slot);
    EXPECT_EQ(object::strategyPoolFreeUnits(), 26u);
    // Slot 7 with 0..3 taken and a taken explicit slot: not stored, and the unit returns.
    EXPECT_EQ(npc->strategies.add(new object::OSLinerMoveByFrame(npc, p), 7), 1);
    EXPECT_EQ(npc->strategies.add(new object::OSLinerMoveByFrame(npc, p), 2), 1);
    EXPECT_EQ(npc->strategies.add(new object::OSLinerMoveByFrame(npc, p), 6), 1);
    EXPECT_EQ(object::strategyPoolFreeUnits(), 26u);
    object::deleteAllMapObjects();
    EXPECT_EQ(object::strategyPoolFreeUnits(), 32u);
    EXPECT_DEATH(object::ObjectStrategy::operator new(513), "unit size over!! allocatable unit size = 512, request size = 513");
}

TEST_F(StrategyTest, SlotSevenFillsTheFirstFreeOfTheFirstFour)
{
    auto* npc = makeNpc(V(0, 0, 0));
    object::OSLinerMoveByFrame::Parameter p{V(4, 0, 0), 4};
    npc->strategies.add(new object::OSLinerMoveByFrame(npc, p), 0);
    npc->strategies.add(new object::OSLinerMoveByFrame(npc, p), 2);
    auto* s = new object::OSLinerMoveByFrame(npc, p);
    npc->strategies.add(s, 7);
    EXPECT_EQ(npc->strategies.at(1), s);
    EXPECT_TRUE(npc->strategies.isRunning(object::kOSLinerMoveByFrame, 1));
    // −1 asks whether the kind runs in some slot; a number past the last slot, such as the 6
    // below, answers false.
    EXPECT_TRUE(npc->strategies.isRunning(object::kOSLinerMoveByFrame, -1));
    EXPECT_FALSE(npc->strategies.isRunning(object::kOSLinerMoveByFrame, 3));
    EXPECT_FALSE(npc->strategies.isRunning(object::kOSLinerMoveByFrame, 6));
    EXPECT_FALSE(npc->strategies.isRunning(object::kOSGazeService, -1));
    npc->strategies.stop(object::kOSLinerMoveByFrame, 2, true);
    EXPECT_EQ(npc->strategies.at(2), nullptr);
    // With true the slot was emptied at once; with false the strategy is only marked finished and
    // stays until the next update removes it.
    npc->strategies.stop(object::kOSLinerMoveByFrame, 0, false);
    EXPECT_EQ(npc->strategies.at(0)->finished, 1);
    npc->strategies.update();
    EXPECT_EQ(npc->strategies.at(0), nullptr);
}

TEST_F(StrategyTest, LinearMovesStepAndLandExactly)
{
    // Kind 0, 1 frame: at the target on the first update.
    auto* a = makeNpc(V(0, 0, 0));
    a->strategies.add(new object::OSLinerMoveByFrame(a, {V(3, 0, 0), 1}), 0);
    a->moUpdate();
    EXPECT_EQ(a->moGetPosition().x, F(3));
    // This kind leaves previousPosition at the new place, not at the start; the kind 6 move
    // further down keeps 50, where the npc stood before.
    EXPECT_EQ(a->previousPosition.x, F(3));
    // Kind 0, 4 frames from 0 to 10 raw-ish: three truncated steps, then the target.
    auto* b = makeNpc(V(0, 0, 0));
    const FixedVec3 target{10, -7, 40963};
    b->strategies.add(new object::OSLinerMoveByFrame(b, {target, 4}), 0);
    const s32 xs[] = {2, 4, 6, 10};
    // The division drops the fraction towards zero: −7 over 4 frames steps by −1, not −2, and 10
    // steps by 2. Three steps reach only −3 and 6, so the last frame sets the target outright to
    // make up the rest.
    const s32 ys[] = {-1, -2, -3, -7};
    const s32 zs[] = {10240, 20480, 30720, 40963};
    for (int i = 0; i < 4; ++i) {
        b->moUpdate();
        EXPECT_EQ(b->moGetPosition().x, xs[i]) << i;
        EXPECT_EQ(b->moGetPosition().y, ys[i]) << i;
        EXPECT_EQ(b->moGetPosition().z, zs[i]) << i;
    }
    EXPECT_EQ(b->strategies.at(0), nullptr);
    EXPECT_EQ(chartest::fakeModels().getPosition(b->modelIndex).z, 40963);
    // Kind 6: start + counter × step, the end on the last frame.
    auto* c = makeNpc(V(50, 0, 0));
    // The move starts from its own parameter, not from where the npc stands: x jumps from 50 to
    // the start at 1, plus a step of 9 / 3 = 3 raw units.
    c->strategies.add(new object::OSLinearMoveByFrame(c, {V(1, 0, 0), {F(1) + 9, 0, 0}, 3}), 0);
    c->moUpdate();
    EXPECT_EQ(c->moGetPosition().x, F(1) + 3);
    EXPECT_EQ(c->previousPosition.x, F(50));
    c->moUpdate();
    c->moUpdate();
    EXPECT_EQ(c->moGetPosition().x, F(1) + 9);
    EXPECT_EQ(c->strategies.at(0), nullptr);
    // Kind 7: 3.0 at 1.0 a frame → 3 frames.
    auto* d = makeNpc(V(0, 0, 0));
    d->strategies.add(new object::OSLinearMoveFixedAndRelative(d, V(0, 0, 0), V(0, 0, 3), F(1)), 0);
    d->moUpdate();
    EXPECT_EQ(d->moGetPosition().z, F(1));
    d->moUpdate();
    EXPECT_EQ(d->moGetPosition().z, F(2));
    d->moUpdate();
    EXPECT_EQ(d->moGetPosition().z, F(3));
    EXPECT_EQ(d->strategies.at(0), nullptr);
}

TEST_F(StrategyTest, RotationTakesTheShorterWay)
{
    auto* npc = makeNpc(V(0, 0, 0), 2);
    npc->rotation[1] = 0xF000;
    object::OSRotationByFrame::Parameter p;
    object::OSRotationByFrame::initParameter(&p);
    EXPECT_EQ(p.frames, -1);
    EXPECT_EQ(p.direction, 3);
    p.y = 0x1000;
    p.frames = 4;
    p.afterMotion = 1;
    npc->strategies.add(new object::OSRotationByFrame(npc, p), 0);
    // The unsigned 16-bit angle wraps. From 0xF000 up to 0x1000 is 0x2000, against 0xE000
    // downwards, so the turn goes up by 0x800 a frame through 0. The fifth update shows that it
    // then stays put.
    const s32 ys[] = {0xF800, 0x0000, 0x0800, 0x1000, 0x1000};
    for (int i = 0; i < 5; ++i) {
        npc->moUpdate();
        EXPECT_EQ(npc->rotation[1], ys[i]) << i;
    }
    EXPECT_EQ(npc->strategies.at(0), nullptr);
    EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(npc->modelIndex), 1);
    EXPECT_EQ(chartest::fakeModels().getLastBlendFrames(npc->modelIndex), 2);
    // Decreasing the other way round.
    npc->rotation[1] = 0x1000;
    p.y = 0xF000;
    npc->strategies.add(new object::OSRotationByFrame(npc, p), 0);
    npc->moUpdate();
    EXPECT_EQ(npc->rotation[1], 0x0800);
}

TEST_F(StrategyTest, RotationWithAnUnregisteredAfterMotionFinishesAtOnce)
{
    auto* npc = makeNpc(V(0, 0, 0), 1);
    object::OSRotationByFrame::Parameter p;
    object::OSRotationByFrame::initParameter(&p);
    p.y = 0x4000;
    p.frames = 4;
    p.afterMotion = 5;  // only motion 0 is registered
    auto* s = new object::OSRotationByFrame(npc, p);
    // The constructor itself gives up, before the strategy has a slot; it can still be added, and
    // the update then removes it without turning the npc.
    EXPECT_EQ(s->finished, 1);
    npc->strategies.add(s, 0);
    npc->moUpdate();
    EXPECT_EQ(npc->rotation[1], 0);
    EXPECT_EQ(npc->strategies.at(0), nullptr);
}

TEST_F(StrategyTest, RotationOfAModelWithoutMotionsFinishesAtOnceEvenWithoutMotionsAsked)
{
    // A turn over frames needs a model with a motion set, whatever motions it asks for; with
    // one it turns, without it the turn ends at once where it stood (a script's turn-wait then
    // does not wait).
    struct Case {
        u32 motions;
        s32 after;
        bool turns;
    };
    // The first case asks for no motion and still does not turn, since the model has none; the
    // last turns with the same request because one is registered. Its first step is 0x4000 / 4 =
    // 0x1000.
    for (const Case& c : {Case{0, -1, false}, Case{0, 0, false}, Case{1, -1, true}}) {
        auto* npc = makeNpc(V(0, 0, 0), c.motions);
        object::OSRotationByFrame::Parameter p;
        object::OSRotationByFrame::initParameter(&p);
        p.y = 0x4000;
        p.frames = 4;
        p.afterMotion = c.after;
        npc->strategies.add(new object::OSRotationByFrame(npc, p), 0);
        EXPECT_EQ(npc->strategies.isRunning(object::kOSRotationByFrame, 0), c.turns) << c.motions << " " << c.after;
        npc->moUpdate();
        EXPECT_EQ(npc->rotation[1], c.turns ? 0x1000 : 0) << c.motions << " " << c.after;
    }
}

TEST_F(StrategyTest, FadersStepInPercentAndLandOnTheTarget)
{
    auto* npc = makeNpc(V(0, 0, 0));
    chartest::FakeModels& cm = chartest::fakeModels();
    // A new record has both alphas at 100, so the fades step by (100 − 25) / 3 = 25 and (100 − 40)
    // / 2 = 30 a frame.
    npc->strategies.add(new object::OSAlphaFader(npc, {25.0f, 3}), 0);
    npc->strategies.add(new object::OSShadowTransparencyFader(npc, {40.0f, 2}), 1);
    npc->moUpdate();
    EXPECT_EQ(cm.getAlphaPercent(npc->modelIndex), 75);
    EXPECT_EQ(cm.getShadowAlpha(npc->modelIndex), 70);
    npc->moUpdate();
    EXPECT_EQ(cm.getAlphaPercent(npc->modelIndex), 50);
    EXPECT_EQ(cm.getShadowAlpha(npc->modelIndex), 40);
    npc->moUpdate();
    npc->moUpdate();
    EXPECT_EQ(cm.getAlphaPercent(npc->modelIndex), 25);
    EXPECT_EQ(npc->strategies.at(0), nullptr);
    EXPECT_EQ(npc->strategies.at(1), nullptr);
    // 0 frames: at once.
    auto* s = new object::OSAlphaFader(npc, {60.0f, 0});
    EXPECT_EQ(s->finished, 1);
    EXPECT_EQ(cm.getAlphaPercent(npc->modelIndex), 60);
    // The strategy was never given to a holder, so the test has to delete it.
    delete s;
}

TEST_F(StrategyTest, GazeAndSpin)
{
    auto* a = makeNpc(V(0, 0, 0));
    auto* b = makeNpc(V(5, 0, 0));
    a->strategies.add(new object::OSGazeService(a, b, 1, 0), 0);
    a->moUpdate();
    EXPECT_EQ(a->rotation[1], 0x4000);  // +x
    EXPECT_NE(a->strategies.at(0), nullptr);
    b->moSetPosition(V(0, 0, -5));
    a->moUpdate();
    EXPECT_EQ(a->rotation[1], 0x8000);
    EXPECT_EQ(a->strategies.at(0), nullptr);

    auto* c = makeNpc(V(0, 0, 0));
    c->strategies.add(new object::OSEverLastingSpin(c, 4, 1, 0), 0);
    c->moUpdate();
    EXPECT_EQ(c->rotation[1], (0 - 16383) & 0xFFFF);
    c->moUpdate();
    // The step is 16383, not 16384, and the angle wraps at 16 bits: 0, 49153, 32770.
    EXPECT_EQ(c->rotation[1], (0 - 2 * 16383) & 0xFFFF);
    EXPECT_DEATH(object::OSEverLastingSpin(c, 0, 0, 0), "at least 1 frame");
    EXPECT_DEATH(object::OSGazeService(c, nullptr, 1, 0), "trg_");
}

TEST_F(StrategyTest, PauseStopsARandomWalkButNotALinearMove)
{
    auto* walker = makeNpc(V(0, 0, 0));
    object::OSRandomWalk::Parameter p;
    object::OSRandomWalk::initParameter(&p);
    EXPECT_EQ(p.unusedA, 1000);
    EXPECT_EQ(p.unusedB, 1001);
    p.range = F(8);
    auto* walk = new object::OSRandomWalk(walker, p);
    walker->strategies.add(walk, 0);
    // The walk may begin only after a number of updates the test does not know, so it updates
    // until walking starts, with 200 as a bound against hanging.
    for (int i = 0; i < 200 && !walk->isWalking(); ++i) walker->moUpdate();
    ASSERT_TRUE(walk->isWalking());
    // The npc has no motions, so the fake keeps 1001 as the last start requested while its current
    // motion stays unset.
    EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(walker->modelIndex), 1001);

    auto* mover = makeNpc(V(0, 0, 0));
    mover->strategies.add(new object::OSLinerMoveByFrame(mover, {V(10, 0, 0), 10}), 0);
    walker->strategies.pause(-1);
    mover->strategies.pause(-1);
    EXPECT_FALSE(walk->isWalking());
    EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(walker->modelIndex), 1000);
    const FixedVec3 stood = walker->moGetPosition();
    walker->moUpdate();
    mover->moUpdate();
    EXPECT_EQ(walker->moGetPosition().x, stood.x);
    EXPECT_EQ(mover->moGetPosition().x, F(1));
    walker->strategies.resume(-1);
    EXPECT_GE(walk->waitLeft(), 30);
}

TEST_F(StrategyTest, MotionQueueWaitsSkipsAndEnds)
{
    auto* npc = makeNpc(V(0, 0, 0), 8);
    chartest::FakeModels& cm = chartest::fakeModels();
    object::StockMotionPlayer& q = npc->motionQueue;
    // An entry holds the way of waiting, the motion id, the blend frames and the wait. A first
    // field of 0 holds the next entry back until the motion ends; 1 goes by the last field, where
    // 2 counts down frames and a negative value lets the next start on the following update.
    q.entries[0] = {1, 3, 4, -1};
    q.entries[1] = {0, 5, 6, 0};  // waits for its motion's end
    q.entries[2] = {1, 0, 5, 2};  // id 0 skipped; the next starts after 2 frames
    q.entries[3] = {1, 6, 7, -1};
    q.next = 0;
    npc->moUpdate();
    EXPECT_EQ(cm.getMotionId(npc->modelIndex), 3);
    npc->moUpdate();  // the previous entry's wait is negative: next at once
    EXPECT_EQ(cm.getMotionId(npc->modelIndex), 5);
    EXPECT_EQ(cm.getLastBlendFrames(npc->modelIndex), 6);
    npc->moUpdate();
    npc->moUpdate();
    // Starting motion 5 cleared the end flag in the fake, so the queue stays here until the test
    // sets it.
    EXPECT_EQ(q.next, 2);  // motion 5 has not ended
    cm.setMotionEndForTest(npc->modelIndex, true);
    npc->moUpdate();
    EXPECT_EQ(q.next, 3);  // entry 2 skipped without starting
    EXPECT_EQ(cm.getMotionId(npc->modelIndex), 5);
    npc->moUpdate();
    EXPECT_EQ(q.next, 3);  // wait 2 → 1
    npc->moUpdate();
    EXPECT_EQ(cm.getMotionId(npc->modelIndex), 6);
    npc->moUpdate();
    EXPECT_EQ(q.next, 4);  // entry 4 is empty: the queue has run out
}

}  // namespace
