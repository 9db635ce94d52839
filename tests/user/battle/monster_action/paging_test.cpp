// The paging: each of its steps and what it waits for, on the monsters' side and on the
// party's, with the fixed name presentation and a visitor double in the battle.
#include <gtest/gtest.h>

#include "tests/user/battle/monster_action/monster_action_fixture.h"
#include "tests/user/battle/player_action/fake_visitor.h"

namespace macttest {
namespace {

using btl::BABPaging;

// A fighter whose model alpha the fade steps really move (100 opaque, one fifth a step).
template <typename Base>
class Fading : public Base {
public:
    using Base::Base;
    bool fadeOutStep(s32 steps) override
    {
        ++outSteps;
        alpha = alpha - 100 / steps < 0 ? 0 : alpha - 100 / steps;
        return alpha == 0;
    }
    bool fadeInStep(s32 steps) override
    {
        ++inSteps;
        alpha = alpha + 100 / steps > 100 ? 100 : alpha + 100 / steps;
        return alpha == 100;
    }
    void setAlpha(s32 percent) override { alpha = percent; }
    s32 getAlpha() const override { return alpha; }
    void setShadowAlpha(s32 value) override { shadow = value; }
    s32 alpha = 100;
    s32 shadow = 31;
    s32 outSteps = 0;
    s32 inSteps = 0;
};
using FadingMonster = Fading<IdMonster>;
using FadingPlayer = Fading<playbacktest::TestPlayer>;

class PagingTest : public MonsterActionTest {
protected:
    void SetUp() override
    {
        MonsterActionTest::SetUp();
        for (s32 i = 0; i < 6; ++i) replaceMonster<FadingMonster>(i, 300 + i);
        for (s32 i = 0; i < 5; ++i) replacePlayer<FadingPlayer>(i);
        world.presentation = &performance;
        world.visitor = &visitor;
        btl::PresentationRecord look;
        look.package = 531;
        look.soundGroup = 141;
        records.looks[82] = look;
    }
    FadingMonster& fadingMonster(s32 slot) { return static_cast<FadingMonster&>(monster(slot)); }
    FadingPlayer& fadingPlayer(s32 slot) { return static_cast<FadingPlayer&>(player(slot)); }
    BABPaging& paging() { return actions->shared.paging; }
    bool step() { return paging().babUpdate(*playback); }
    // Steps until the paging reaches `state`; the number of steps (0 when it never does).
    s32 stepsUntil(s32 state, s32 limit)
    {
        for (s32 n = 1; n <= limit; ++n) {
            step();
            if (paging().state == state) return n;
        }
        return 0;
    }
    bool logHas(const std::string& prefix) const
    {
        for (const auto& l : log.lines) {
            if (l.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    pacttest::RecordingWorld nameWorld{log};
    btl::ActionPerformance performance{nameWorld};
    pacttest::FakeVisitor visitor{log};
};

TEST_F(PagingTest, MonstersStepAsideForTheVisitorAndComeBack)
{
    keep(5, 2);
    act(0, 103, 82, {});
    EXPECT_TRUE(log.has("loadAsync e286.efp"));
    EXPECT_TRUE(log.has("loadAsync e531.efp"));
    EXPECT_TRUE(log.has("startSE 100"));
    EXPECT_TRUE(log.has("startSE 141"));
    EXPECT_TRUE(log.has("vactive 0"));
    EXPECT_EQ(paging().state, BABPaging::kLoading);

    // 0: until nothing loads; then the common package goes.
    battle.resourceLoading = true;
    EXPECT_FALSE(step());
    EXPECT_EQ(paging().state, BABPaging::kLoading);
    EXPECT_EQ(log.count("vupdate"), 1u);  // the visitor steps every update, whatever the state
    battle.resourceLoading = false;
    step();
    EXPECT_EQ(paging().state, BABPaging::kFadingOut);
    EXPECT_TRUE(logHas("unload "));

    // 6: one fifth a step; the fifth step clears the stage for the visitor.
    EXPECT_EQ(stepsUntil(BABPaging::kVisitorLoading, 10), 5);
    EXPECT_EQ(fadingMonster(0).outSteps, 5);
    EXPECT_EQ(fadingMonster(1).outSteps, 5);
    EXPECT_EQ(fadingMonster(2).outSteps, 0);  // not present
    EXPECT_EQ(fadingPlayer(0).outSteps, 0);   // the other side stays
    EXPECT_TRUE(log.has("stepAside 0"));
    EXPECT_TRUE(log.has("vcreate n028_00"));

    // 16: the visitor's model, then its motion, at the actor's home.
    visitor.modelLoading = true;
    step();
    EXPECT_EQ(paging().state, BABPaging::kVisitorLoading);
    visitor.modelLoading = false;
    step();
    EXPECT_EQ(paging().state, BABPaging::kVisitorMotion);
    EXPECT_TRUE(log.has("vaddMotion b_paging"));
    const FixedVec3& home = monster(0).home;
    EXPECT_TRUE(log.has("vplace " + std::to_string(home.x) + " " + std::to_string(home.y) + " " + std::to_string(home.z)));

    // 17: the name presentation starts once the motion has loaded.
    visitor.motionLoading = true;
    step();
    EXPECT_EQ(performance.state, btl::ActionPerformance::kIdle);
    visitor.motionLoading = false;
    step();
    EXPECT_EQ(paging().state, BABPaging::kPresenting);
    EXPECT_EQ(performance.state, btl::ActionPerformance::kWaiting);
    EXPECT_EQ(performance.targetHeight, request.actorKind);
    EXPECT_EQ(performance.fixed, 0);
    EXPECT_EQ(performance.fixedTarget, &monster(0));

    // 11: 26 updates of the presentation; the effect phase begins when it has finished.
    for (s32 n = 1; n <= 25; ++n) step();
    EXPECT_FALSE(performance.finished);
    EXPECT_FALSE(playback->stateWord() & 0x800);
    step();
    EXPECT_TRUE(performance.finished);
    EXPECT_TRUE(playback->stateWord() & 0x800);
    EXPECT_TRUE(log.has("top 60082"));
    // Without results shown and over (bit 0x4) it stays.
    EXPECT_EQ(paging().state, BABPaging::kPresenting);
    EXPECT_FALSE(playback->stateWord() & 0x4);
    playback->addFlags(0x4);
    step();
    EXPECT_EQ(paging().state, BABPaging::kEffectsEnding);

    // 10: until the actor's reserved effects end; then the visitor fades out.
    const s32 handle = effects.create(9, 1);
    ASSERT_GE(handle, 0);
    monster(0).setReserve(0, handle);
    step();
    EXPECT_EQ(paging().state, BABPaging::kEffectsEnding);
    EXPECT_FALSE(log.has("valpha 0 5"));
    backend.running.erase(handle);
    effects.update();  // the manager drops the ended effect
    step();
    EXPECT_EQ(paging().state, BABPaging::kHolding);
    EXPECT_TRUE(log.has("valpha 31 0"));
    EXPECT_TRUE(log.has("valpha 0 5"));

    // 18: four more updates, then the stage is cleared and the monsters come back.
    for (s32 n = 0; n < 4; ++n) step();
    EXPECT_FALSE(log.has("vrelease"));
    EXPECT_EQ(effects.packageCount(), 1u);  // the ability's own package
    step();
    EXPECT_EQ(effects.packageCount(), 0u);
    EXPECT_TRUE(log.has("vrelease"));
    EXPECT_TRUE(log.has("stepBack 0"));
    EXPECT_EQ(paging().state, BABPaging::kModelsReturning);

    // 19: until every model has settled; then the side starts invisible.
    monster(1).displayState = btl::BaseBattleCharacter::kPlacingModel;
    step();
    EXPECT_EQ(paging().state, BABPaging::kModelsReturning);
    monster(1).displayState = btl::BaseBattleCharacter::kModelReady;
    step();
    EXPECT_EQ(paging().state, BABPaging::kFadingIn);
    EXPECT_EQ(fadingMonster(0).alpha, 0);
    EXPECT_EQ(fadingMonster(1).shadow, 0);

    // 20: five steps of one fifth, every member asked to show.
    monster(0).pendingModelState = 0;
    for (s32 n = 1; n <= 4; ++n) EXPECT_FALSE(step()) << n;
    EXPECT_TRUE(step());
    EXPECT_EQ(fadingMonster(0).inSteps, 5);
    EXPECT_EQ(fadingMonster(1).alpha, 100);
    EXPECT_EQ(monster(0).pendingModelState, 1);
}

TEST_F(PagingTest, ThePartyStepsAsideWithoutItsHiddenMemberAndCounterNamesUseTheWordSlot)
{
    player(3).setBattleFlag(21);
    battle.source = 1;
    act(0, 103, 82, {});
    playback->setStateWord(0);
    startAction(&player(0), 103, 82);
    step();
    ASSERT_EQ(paging().state, BABPaging::kFadingOut);
    EXPECT_EQ(stepsUntil(BABPaging::kVisitorLoading, 10), 5);
    EXPECT_EQ(fadingPlayer(0).outSteps, 5);
    EXPECT_EQ(fadingPlayer(4).outSteps, 5);
    EXPECT_EQ(fadingPlayer(3).outSteps, 0);  // off the field: not faded
    EXPECT_EQ(fadingMonster(0).outSteps, 0);
    EXPECT_TRUE(log.has("stepAside 1"));
    step();
    step();
    EXPECT_EQ(performance.fixed, 1);
    EXPECT_EQ(performance.fixedTarget, &player(0));
    EXPECT_EQ(performance.targetHeight, 0);  // a party member's actor kind
}

TEST_F(PagingTest, IsRegisteredForActionOneHundredAndThree)
{
    startAction(&monster(0), 103, 82);
    EXPECT_TRUE(log.has("vactive 0"));
    EXPECT_EQ(holder().actionId, -1);  // the monsters' holder never saw it
}

// A monster that faces a fixed angle at home.
class FacingMonster : public FadingMonster {
public:
    using FadingMonster::FadingMonster;
    u16 getHomeRotation() const override { return 0x2400; }
};

// The first step also waits for the textures and the sound groups; the visitor turns to the
// actor's facing; the ability's effects start in the update the presentation finishes; and
// the side fades in only once the models of both sides have settled.
TEST_F(PagingTest, WaitsForEveryLoadFacesTheVisitorAndWaitsForBothSidesModels)
{
    replaceMonster<FacingMonster>(0, 300);
    keep(5, 2);
    act(0, 103, 82, {});
    world.texturesLoading = true;
    step();
    EXPECT_EQ(paging().state, BABPaging::kLoading);
    world.texturesLoading = false;
    world.seLoading = true;
    step();
    EXPECT_EQ(paging().state, BABPaging::kLoading);
    world.seLoading = false;
    step();
    ASSERT_EQ(paging().state, BABPaging::kFadingOut);

    ASSERT_EQ(stepsUntil(BABPaging::kVisitorMotion, 10), 6);
    EXPECT_TRUE(log.has("vrotate 0 9216 0"));
    ASSERT_EQ(stepsUntil(BABPaging::kPresenting, 2), 1);
    for (s32 n = 1; n <= 25; ++n) step();
    EXPECT_FALSE(playback->stateWord() & 0x20);
    step();
    EXPECT_TRUE(playback->stateWord() & 0x800);
    EXPECT_TRUE(playback->stateWord() & 0x20);  // the ability's effects have started

    playback->addFlags(0x4);
    ASSERT_EQ(stepsUntil(BABPaging::kModelsReturning, 10), 7);
    player(2).displayState = btl::BaseBattleCharacter::kPlacingModel;
    step();
    EXPECT_EQ(paging().state, BABPaging::kModelsReturning);
    player(2).displayState = btl::BaseBattleCharacter::kModelReady;
    step();
    EXPECT_EQ(paging().state, BABPaging::kFadingIn);
}

}  // namespace
}  // namespace macttest
