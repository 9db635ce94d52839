// The game on the sample data tree with the town walker's flag on: as the town loads, its
// script boots the walker, walks it along its path, turns it round and sets the done flag.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/port/data_folder.h"
#include "program/game_frame.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_charcmd.h"
#include "user/egs/character_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/cast_list.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/object/character_object.h"

namespace {

using part::WorldPart;

TEST(TownWalkerRunTest, TheWalkerEndsAtItsPlaceFacingBack)
{
    if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
    orvtest::ScratchDataTree tree("orv-town-walker");
    ASSERT_TRUE(orvtool::MakeSampleTree(tree.root()));
    ASSERT_TRUE(OS_SetSaveFilePath((tree.root() + "/SAVE.BIN").c_str()));
    testing::internal::CaptureStdout();
    auto step = [] {
        OS_GameFrame(0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    };
    for (int i = 0; i < 600 && gmGetCurrentPartId() != 1; ++i) step();
    ASSERT_EQ(gmGetCurrentPartId(), 1) << "the backup check did not hand over to the logo";

    evt::FlagManager::set(1, orvtool::kSampleNpcWalkFlag);
    const FixedVec3 start = {4096, 0, -4096};
    const s32 direction[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("t00_00"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(direction), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, 3, 0);
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    for (int i = 0; i < 5 && gmGetCurrentPartId() != WorldPart::kPartId; ++i) step();
    ASSERT_EQ(gmGetCurrentPartId(), WorldPart::kPartId);

    // The walker greys on the way: a fade of its own texture's palette runs, then is emptied.
    const evt::GreyFadeList& fades = evt::GreyFadeList::field();
    bool greying = false;
    int frames = 0;
    for (; frames < 200 && !evt::FlagManager::isOn(1, orvtool::kSampleNpcDoneFlag); ++frames) {
        step();
        greying = greying || (fades.count() > 0 && fades.record(0).active && fades.record(0).colourCount > 0);
    }
    EXPECT_TRUE(greying);
    EXPECT_EQ(fades.record(0).palette, nullptr);
    EXPECT_TRUE(evt::FlagManager::isOn(1, orvtool::kSampleNpcDoneFlag)) << "after " << frames << " frames";

    const s32 id = evt::CastList::instance().castIdToObjectIndex(orvtool::kSampleNpcCastId);
    auto* walker = static_cast<object::CharacterObject*>(object::findMapObjectById(id, object::NPCObject::classTypeId()));
    ASSERT_NE(walker, nullptr);
    const FixedVec3& at = walker->moGetPosition();
    EXPECT_EQ(at.x, orvtool::kSampleNpcEnd[0] * 4096);
    EXPECT_EQ(at.y, orvtool::kSampleNpcEnd[1] * 4096);
    EXPECT_EQ(at.z, orvtool::kSampleNpcEnd[2] * 4096);
    EXPECT_EQ(walker->rotation[1], static_cast<s32>(orvtool::kSampleNpcEndYaw));
    // The model shows the same.
    FixedVec3 model{};
    u16 x = 0, y = 0, z = 0;
    CCharacterMng::instance().getPosition(walker->modelIndex, &model);
    CCharacterMng::instance().getRotation(walker->modelIndex, &x, &y, &z);
    EXPECT_EQ(model.x, at.x);
    EXPECT_EQ(model.z, at.z);
    EXPECT_EQ(y, orvtool::kSampleNpcEndYaw);
    // Standing after the turn.
    EXPECT_EQ(CCharacterMng::instance().getMotionId(walker->modelIndex), 1000);

    // Leave for the logo: the walker goes with the map.
    gmRequestPart(1);
    WorldPart::instance().setFinished(true);
    for (int i = 0; i < 5 && gmGetCurrentPartId() != 1; ++i) step();
    EXPECT_EQ(gmGetCurrentPartId(), 1);
    EXPECT_EQ(object::countMapObjects(), 0u);
    evt::FlagManager::clear(1, orvtool::kSampleNpcWalkFlag);
    evt::FlagManager::clear(1, orvtool::kSampleNpcDoneFlag);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
    SndBridgeTerminate();
}

}  // namespace
