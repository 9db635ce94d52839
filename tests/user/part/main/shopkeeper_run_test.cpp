// The town's shopkeeper event on the sample data tree, stepped frame by frame with the
// platform's game frame under an offscreen GL context: once its flag is set it gives an item
// and money, runs the inn and warps the party to the field map.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/frame/input.h"
#include "platform/port/data_folder.h"
#include "program/game_frame.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_statecmd.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/item/data/item_bag.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::WorldPart;
constexpr u16 kDecide = 0x0002;

class ShopkeeperRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree_ = std::make_unique<orvtest::ScratchDataTree>("orv-shopkeeper");
        ASSERT_TRUE(orvtool::MakeSampleTree(tree_->root()));
        ASSERT_TRUE(OS_SetSaveFilePath((tree_->root() + "/SAVE.BIN").c_str()));
    }
    static void TearDownTestSuite()
    {
        SndBridgeTerminate();
        tree_.reset();
    }
    void SetUp() override
    {
        if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
    }
    static void step()
    {
        OS_GameFrame(0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static bool runUntilPart(s32 id, int limit)
    {
        for (int i = 0; i < limit && gmGetCurrentPartId() != id; ++i) step();
        return gmGetCurrentPartId() == id;
    }
    static std::string currentState()
    {
        world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
        return s ? s->wsGetString() : "";
    }
    static u32 giftCount()
    {
        ItemBagEntry* e = gpGetGameParameter()->getItemBag()->find(orvtool::kSampleGiftItem);
        return e ? e->count : 0;
    }

    static inline std::unique_ptr<orvtest::ScratchDataTree> tree_;
};

TEST_F(ShopkeeperRunTest, TheTownScriptGivesRunsTheInnAndWarpsToTheField)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runUntilPart(1, 600)) << "the backup check did not hand over to the logo";
    GameParameter& gp = *gpGetGameParameter();
    gp.setMurnel(50);
    const u32 giftsBefore = giftCount();
    evt::FlagManager::set(orvtool::kSampleShopkeeperFlagBank, orvtool::kSampleShopkeeperFlag);
    const FixedVec3 start = {4096, 0, -4096};
    const s32 direction[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("t00_00"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(direction), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(WorldPart::kPartId, 5));

    // The town loads and its shopkeeper's event runs: the gift, the inn (its offer read and
    // accepted with the decide button) and the warp, which the field event's end carries out.
    WorldPart& w = WorldPart::instance();
    for (int i = 0; i < 480 && !(std::string(w.root().mapName) == orvtool::kSampleWarpMap &&
                                 evt::EventManager::instance().eventRunning == 0 && currentState() == "world move" &&
                                 CStageMng::instance().isFieldStage());
         ++i) {
        frame::OS_SetPadWord(i % 8 == 7 ? kDecide : 0);
        step();
    }
    frame::OS_SetPadWord(0);
    const std::string state = currentState();
    const bool field = CStageMng::instance().isFieldStage();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(state, "world move") << out;
    EXPECT_TRUE(field);
    EXPECT_STREQ(w.root().mapName, orvtool::kSampleWarpMap);
    EXPECT_EQ(evt::EventManager::instance().eventRunning, 0);
    EXPECT_EQ(w.root().position.x, orvtool::kSampleWarpX * 4096);
    EXPECT_EQ(w.root().position.z, orvtool::kSampleWarpZ * 4096);
    EXPECT_EQ(w.root().direction[1], 0x8000);
    EXPECT_EQ(giftCount(), giftsBefore + orvtool::kSampleGiftCount);
    EXPECT_EQ(gp.getMurnel(), 50u + orvtool::kSampleGiftMoney - orvtool::kSampleInnPrice);
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;

    evt::FlagManager::clear(orvtool::kSampleShopkeeperFlagBank, orvtool::kSampleShopkeeperFlag);
    gmRequestPart(1);
    w.setFinished(true);
    ASSERT_TRUE(runUntilPart(1, 5));
}

}  // namespace
