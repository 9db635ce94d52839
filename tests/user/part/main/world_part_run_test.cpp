// The game on the sample data tree, stepped frame by frame in this process with the
// platform's game frame under an offscreen GL context: after the backup check it enters the
// world part on the empty town map, runs and draws its frames, leaves it and enters it
// again.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/field_run.h"
#include "tools/orv-mkdata/sample_tree_events.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/world/object/map_object.h"
#include "user/world/object/strategy_pool.h"
#include "user/world/param/map_parameter.h"
#include "user/world/task/world_task.h"

namespace {

using part::WorldPart;

class WorldRunTest : public orvtest::FieldRunTest {};

TEST_F(WorldRunTest, EntersTheEmptyTownDrawsFramesLeavesAndComesBack)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    // What the new-game part will send: the map, the start position and direction.
    sendFieldStart({});
    ASSERT_TRUE(enterFieldFromLogo());

    WorldPart& w = WorldPart::instance();
    EXPECT_EQ(world::wscGetRoot(), &w.root());
    EXPECT_EQ(w.scheduler().registeredCount(), 56u);
    EXPECT_EQ(world::countWorldTasks(), 4u);
    EXPECT_EQ(object::moStrategyPool().freeCount(), 32u);
    // The scripts' palette fades: 16 places from the part's start.
    EXPECT_EQ(evt::GreyFadeList::field().count(), 16);
    EXPECT_EQ(w.root().position.z, -4096);
    EXPECT_EQ(w.root().direction[1], 0x8000);
    // The preparation schedules the fade-in, then walking.
    bool fadedIn = false;
    for (int i = 0; i < 20 && currentState() != "world move"; ++i) {
        step();
        fadedIn = fadedIn || currentState() == "common fadein process";
    }
    EXPECT_TRUE(fadedIn);
    EXPECT_EQ(currentState(), "world move");
    // The preparation loaded the town's own parameters from the sample tree.
    world::EncountRow encount;
    ASSERT_TRUE(world::MapParameter::instance().mpReadEncountRow(0, &encount));
    EXPECT_EQ(encount.areaLevel, 1);
    // The town's map script ran when the map loaded: its own flag and the one its call into
    // the global script set; the map logic's thread has ended, and the one live thread is the
    // road's watcher waiting for the party on the bell place.
    EXPECT_TRUE(evt::FlagManager::isOn(1, orvtool::kSampleTownMapFlag));
    EXPECT_TRUE(evt::FlagManager::isOn(1, orvtool::kSampleTownGlobalFlag));
    EXPECT_NE(world::WorldTask::wtFindTask("event exec"), nullptr);
    EXPECT_EQ(evt::EventManager::instance().threads().liveCount(), 1u);
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(gmGetCurrentPartId(), WorldPart::kPartId);
    EXPECT_FALSE(w.isFinished());

    // The suspend save goes to slot 3 at once, with the field's position in its world block.
    w.root().position = FixedVec3{0x1234, 0, 0};
    part::wpSaveSuspendData();
    std::ifstream save(treeRoot() + "/SAVE.BIN", std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(save)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), 65536u);
    const char* slot = image.data() + 3 * 15808;
    EXPECT_STREQ(slot + 9024, "t00_00");
    s32 x = 0;
    std::memcpy(&x, slot + 9040, 4);
    EXPECT_EQ(x, 0x1234);

    // Leave for the logo: everything the run built goes; the static nodes keep their data.
    ASSERT_TRUE(leaveFieldForLogo());
    EXPECT_EQ(world::wscGetRoot(), nullptr);
    EXPECT_EQ(world::countWorldTasks(), 0u);
    EXPECT_FALSE(world::wtPool().isSetUp());
    EXPECT_FALSE(object::moStrategyPool().isSetUp());
    EXPECT_EQ(evt::GreyFadeList::field().count(), 0);
    EXPECT_EQ(object::countMapObjects(), 0u);
    EXPECT_EQ(w.scheduler().registeredCount(), 0u);
    EXPECT_EQ(w.root().wscFindNode("menu"), nullptr);
    EXPECT_EQ(w.state(0), nullptr);
    // The preparation took the entry vehicle (none on a town).
    EXPECT_EQ(w.vehicleNode().wscGetVehicleType(), -1);

    ASSERT_TRUE(enterFieldFromLogo());
    EXPECT_TRUE(runUntilState("world move", 20));
    EXPECT_STREQ(w.root().mapName, "t00_00");
    EXPECT_EQ(w.root().wscFindNode("wscmj"), &w.mapJumpNode());
    // Leaving again gives back what the second entry loaded (the effect packages among it).
    ASSERT_TRUE(leaveFieldForLogo());
    EXPECT_EQ(eff::CEffectMng::instance().countLoaded(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
