// The field-event states and the two stagings: frame counts, the event's script thread, the
// hand-over to the cut-scene part, the partner turning back, and the book scene's music.
#include <gtest/gtest.h>

#include "platform/frame/input.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/user/script/script_rig.h"
#include "tests/user/world/object/fake_character_models.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "user/script/flow_commands.h"
#include "user/world/object/character_object.h"
#include "user/world/object/object_strategy.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/state/user/flow/event_states.h"

namespace {

using evtest::kNone;

class EventStatesTest : public flowtest::FlowTest {
protected:
    void SetUp() override
    {
        flowtest::FlowTest::SetUp();
        object::createStrategyPool();
        chartest::fakeModels().reset();
        object::setCharacterModels(&chartest::fakeModels());
    }
    void TearDown() override
    {
        object::deleteAllMapObjects();
        object::releaseStrategyPool();
        object::setCharacterModels(nullptr);
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().update();
        flowtest::FlowTest::TearDown();
    }
    // A map script with entries 1 and 2, each waiting a while.
    void mapScript(evtest::ScriptRig& rig)
    {
        orvtool::ScriptAssembler a(9, 2);
        u32 code[2];
        for (u16 i = 0; i < 2; ++i) {
            code[i] = a.here();
            a.op(evt::kOpWaitFrame).u16v(30);
            evtest::End(a);
        }
        for (u16 i = 0; i < 2; ++i) a.setEntry(i, i + 1, kNone, code[i], kNone);
        rig.setup(a.build());
    }
};

// Six frames of rest then the event's entry starts on the seventh; not while a cut-scene runs.
TEST_F(EventStatesTest, FieldEventPrepareRestsThenStartsTheEntry)
{
    evtest::ScriptRig rig;
    mapScript(rig);
    event_.eventEntry = 2;
    EXPECT_EQ(runAlone(state("field event prepare"), 20), 7);
    EXPECT_TRUE(rig.threads().isThreadRunning(rig.localId(), 2));
    EXPECT_FALSE(rig.threads().isThreadRunning(rig.localId(), 1));

    rig.threads().clearThreads();
    evt::EventManager::instance().eventRunning = 1;
    EXPECT_EQ(runAlone(state("field event prepare"), 20), 7);
    EXPECT_EQ(rig.threads().liveCount(), 0u);
    evt::EventManager::instance().eventRunning = 0;
}

TEST_F(EventStatesTest, FieldEventHandsOverToTheCutscenePart)
{
    evt::EventManager::instance().callCutscene = 1;
    EXPECT_EQ(runAlone(state("field event"), 10), 1);
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"call conte event"}));
    evt::EventManager::instance().callCutscene = 0;
}

// The field camera stops while the event's camera runs (once the first-entry marker is
// set), and follows again afterwards; a partner with talk flag 4 turns back in four frames.
TEST_F(EventStatesTest, FieldEventLastsWhileTheEventRunsAndTurnsThePartnerBack)
{
    auto* npc = new object::NPCObject("npc", 3);
    npc->setTalkFlag(0x4, true);
    npc->rememberedFacing = 0x4000;
    event_.partner = npc;
    event_.partnerId = 3;
    event_.partnerTurned = 1;
    event_.eventStarted = 1;
    evt::EventManager& events = evt::EventManager::instance();
    events.eventRunning = 1;
    world::WorldState* s = state("field event");
    s->wsClearFlags();
    s->wsInitialize(&root_);
    EXPECT_EQ(root_.camera.enabled, 0);
    for (int i = 0; i < 5; ++i) s->wsProcess(&root_);
    EXPECT_FALSE(s->wsIsFinished());
    events.eventRunning = 0;
    s->wsProcess(&root_);
    EXPECT_TRUE(s->wsIsFinished());
    s->wsFinalize(&root_);
    EXPECT_EQ(root_.camera.enabled, 1);
    EXPECT_EQ(event_.partner, nullptr);
    EXPECT_EQ(event_.partnerId, -1);
    EXPECT_EQ(event_.partnerTurned, 0);
    auto* turn = npc->strategies.at(0);
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->osKind(), object::kOSRotationByFrame);

    // Without the marker (an event entered again) the field camera keeps running.
    event_.eventStarted = 0;
    s->wsInitialize(&root_);
    EXPECT_EQ(root_.camera.enabled, 1);
    EXPECT_EQ(event_.eventStarted, 1);
}

TEST_F(EventStatesTest, MiddleEventPrepareIsOneFrame)
{
    EXPECT_EQ(runAlone(state("middle event prepare"), 5), 1);
}

// "1stsp" without a message window: six frames before the window would open, then it waits
// for the second button.
TEST_F(EventStatesTest, FirstSaveAreaMessageWaitsForTheSecondButton)
{
    auto* s = static_cast<world::WS1stSPDirection*>(state("1stsp"));
    s->wsClearFlags();
    s->wsInitialize(&root_);
    int frames = 0;
    while (s->step() < 3 && frames < 20) {
        s->wsProcess(&root_);
        ++frames;
    }
    EXPECT_EQ(frames, 1 + 6 + 1);
    for (int i = 0; i < 10; ++i) s->wsProcess(&root_);
    EXPECT_EQ(s->step(), 3);
    frame::OS_SetPresentedPadWord(world::WS1stSPDirection::kCloseButton);
    ds::CPad::instance().update();
    s->wsProcess(&root_);
    EXPECT_EQ(s->step(), 4);
    s->wsProcess(&root_);
    s->wsProcess(&root_);
    EXPECT_TRUE(s->wsIsFinished());
}

// The book scene: without a field BGM nothing is resumed, and the walking state follows
// (the vehicle state when the menu was opened from a vehicle).
TEST_F(EventStatesTest, TheBookSceneReturnsToWalkingOrRiding)
{
    struct Case {
        u32 menuMode;
        const char* next;
    };
    for (const Case c : {Case{0, "world move"}, Case{3, "vehicle move"}, Case{4, "vehicle move"}}) {
        while (scheduler_.scheduledCount() > 0) scheduler_.wssRemoveSchedule(scheduler_.scheduledAt(0)->wsGetString());
        menu_.mode = c.menuMode;
        auto* s = static_cast<world::WSSexualDirection*>(state("use sexual book"));
        EXPECT_GT(runAlone(s, 2000), 4 * 60) << c.menuMode;
        EXPECT_EQ(s->rememberedBgm(), -1);
        EXPECT_EQ(scheduled(), (std::vector<std::string>{c.next})) << c.menuMode;
    }
    EXPECT_EQ(world::WSSexualDirection::bankOfBgm(49), 2u);
    EXPECT_EQ(world::WSSexualDirection::bankOfBgm(60), 11u);
    EXPECT_EQ(world::WSSexualDirection::bankOfBgm(38), 38u);
}

TEST_F(EventStatesTest, TheBookSceneNeedsTheSoundNode)
{
    world::WorldStateContext bare;
    EXPECT_DEATH(state("use sexual book")->wsInitialize(&bare), "Pointer must not be NULL");
}

}  // namespace
