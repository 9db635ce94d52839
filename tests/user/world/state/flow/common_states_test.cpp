// The common states (fade in and out, wait, terminate), the call-part family, "go title"
// and "call conte event".
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/character/player/staged_characters.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "user/egs/character_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/flow/player_place.h"
#include "user/world/state/user/flow/common_states.h"

namespace {

class CommonStatesTest : public flowtest::FlowTest {};

TEST_F(CommonStatesTest, WaitOfNLastsNPlusOneFramesThenFifteenAgain)
{
    for (s32 n : {0, 1, 4}) {
        world::wsSetNextWaitFrames(n);
        EXPECT_EQ(runAlone(state("common wait process"), 100), n + 1) << n;
        EXPECT_EQ(world::WSWait::nextWaitFrames(), 15);
    }
    EXPECT_EQ(runAlone(state("common wait process"), 100), 16);
}

// A custom fade-out is used once: the next one is the 15-frame black fade again.
TEST_F(CommonStatesTest, ACustomFadeOutIsUsedOnce)
{
    world::wsSetCommonFadeOutParam(1, 4, 1);
    EXPECT_EQ(runAlone(state("common fadeout process"), 100), 4);
    EXPECT_EQ(dgs::FadeRecord(0).current, 16);  // white
    EXPECT_EQ(dgs::FadeRecord(1).current, 16);
    DGSFadeReset();
    EXPECT_EQ(runAlone(state("common fadeout process"), 100), 15);
    EXPECT_EQ(dgs::FadeRecord(0).current, -16);  // black
}

// The fade-in waits one frame, then fades both screens in over 15 frames.
TEST_F(CommonStatesTest, FadeInStartsInItsFirstFrameAndEndsWhenBothAreIn)
{
    dgs::FadeRecord(0).current = dgs::FadeRecord(1).current = -16;
    EXPECT_EQ(runAlone(state("common fadein process"), 100), 16);
    EXPECT_EQ(dgs::FadeRecord(0).current, 0);
    EXPECT_EQ(dgs::FadeRecord(1).current, 0);
}

TEST_F(CommonStatesTest, TerminateEndsTheHostPart)
{
    u32 result = 0;
    EXPECT_EQ(runAlone(state("common_terminate"), 5, &result), 1);
    EXPECT_EQ(result, 1u);
}

// Each member of the family requests its part when it starts and ends the field once both
// screens are black, with the player's place stored.
TEST_F(CommonStatesTest, TheCallPartFamilyRequestsItsPartAndLeavesAfterBlack)
{
    const struct {
        const char* name;
        s32 part;
    } cases[] = {{"call_theater", 15},    {"call_music_player", 22}, {"call_monster_ref", 14},
                 {"ending_after", 9},     {"goto_title", 3}};
    auto* player = flowtest::fieldPlayer(FixedVec3{5, 6, 7});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DGSFadeReset();
        root_.player = player;
        root_.position = {};
        world::WorldState* s = state(c.name);
        s->wsClearFlags();
        s->wsInitialize(&root_);
        EXPECT_EQ(gmGetNextPartId(), c.part);
        int frames = 0;
        u32 result = 0;
        while ((result = s->wsProcess(&root_)) == 0 && frames < 100) {
            DGSFadeUpdate();
            ++frames;
        }
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(frames, 15);
        EXPECT_EQ(root_.position.y, 6);
    }
}

// "go title" goes to part 0 once black and clears the event flags of banks 0 and 1.
TEST_F(CommonStatesTest, GoTitleClearsTheEventFlags)
{
    evt::FlagManager::set(0, 12);
    evt::FlagManager::set(1, 999);
    evt::FlagManager::set(2, 7);
    u32 result = 0;
    EXPECT_EQ(runAlone(state("go title"), 100, &result), 16);  // 15 to black, then the request
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(gmGetNextPartId(), 0);
    EXPECT_FALSE(evt::FlagManager::isOn(0, 12));
    EXPECT_FALSE(evt::FlagManager::isOn(1, 999));
    EXPECT_TRUE(evt::FlagManager::isOn(2, 7));
}

// The cut-scene hand-over: nothing more when the event command already requested the part;
// the alternate route never asks for a part that is not registered.
TEST_F(CommonStatesTest, CallConteEventRoutes)
{
    u32 result = 0;
    evt::EventManager::instance().noPartChange = 1;
    EXPECT_EQ(runAlone(state("call conte event"), 1, &result), 1);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(evt::EventManager::instance().noPartChange, 0);
    EXPECT_EQ(gmGetNextPartId(), -1);

    auto* player = flowtest::fieldPlayer(FixedVec3{1, 2, 3});
    root_.player = player;
    evt::EventManager::instance().callOtherPart = 1;
    runAlone(state("call conte event"), 1);
    EXPECT_EQ(gmGetNextPartId(), 7);
    EXPECT_EQ(evt::EventManager::instance().callOtherPart, 0);
    EXPECT_EQ(root_.position.z, 3);

    resetParts();
    EXPECT_EQ(gmGetNextPartId(), -1);
    runAlone(state("call conte event"), 1);
    EXPECT_EQ(gmGetNextPartId(), 7);
}

}  // namespace

namespace {

class PlayerPlaceTest : public flowtest::FlowTestT<orvtest::ScratchDataTreeTest> {
protected:
    void SetUp() override
    {
        FlowTestT::SetUp();
        characters_.emplace([this](const char* name, const std::vector<u8>& bytes) { put(name, bytes); });
    }
    void TearDown() override
    {
        object::deleteAllMapObjects();
        characters_.reset();
        FlowTestT::TearDown();
    }
    std::optional<partytest::StagedCharacters> characters_;
};

// The place the field resumes at is the player's own model's, whatever the leader change
// left in the root's free slot (0 forward, 1 backward; -1 untouched). Model 0 belongs to
// someone else here and stands elsewhere.
TEST_F(PlayerPlaceTest, ThePlaceComesFromThePlayersModelNotTheRootsSlot)
{
    CCharacterMng& cm = CCharacterMng::instance();
    const s32 other = cm.setCharacterSameName("p01_00", 0);
    const s32 mine = cm.setCharacterSameName("p02_00", 0);
    ASSERT_EQ(other, 0);
    ASSERT_GT(mine, 0);
    const FixedVec3 elsewhere{-4096, 0, -8192}, here{12288, 2048, 20480};
    cm.setPosition(other, &elsewhere);
    cm.setRotation(other, 0x1000, 0x2000, 0x3000);
    cm.setPosition(mine, &here);
    cm.setRotation(mine, 0x0100, 0x4000, 0x0200);
    auto* player = flowtest::fieldPlayer(FixedVec3{1, 2, 3});
    player->setModelIndex(mine);
    root_.player = player;
    for (s32 slot : {-1, 0, 1}) {
        SCOPED_TRACE(slot);
        root_.index = slot;
        root_.position = {};
        root_.direction[0] = root_.direction[1] = root_.direction[2] = 0;
        world::wsStorePlayerPlace(&root_);
        EXPECT_EQ(root_.position.x, 12288);
        EXPECT_EQ(root_.position.y, 2048);
        EXPECT_EQ(root_.position.z, 20480);
        EXPECT_EQ(root_.direction[0], 0x0100);
        EXPECT_EQ(root_.direction[1], 0x4000);
        EXPECT_EQ(root_.direction[2], 0x0200);
        EXPECT_EQ(world::wsPlayerModelIndex(&root_), mine);
    }
    player->setModelIndex(-1);
    EXPECT_EQ(world::wsPlayerModelIndex(&root_), -1);
}

}  // namespace
