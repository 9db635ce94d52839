// The town's shopkeeper event on the sample data tree, stepped frame by frame with the
// platform's game frame under an offscreen GL context: once its flag is set it gives an item
// and money, runs the inn and warps the party to the field map.
#include <gtest/gtest.h>

#include <string>

#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "platform/frame/input.h"
#include "tools/orv-mkdata/sample_tree_statecmd.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/item/data/item_bag.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::WorldPart;
constexpr u16 kDecide = ds::kPadB;

class ShopkeeperRunTest : public orvtest::FieldRunTest {
protected:
    static u32 giftCount()
    {
        ItemBagEntry* e = gpGetGameParameter()->getItemBag()->find(orvtool::kSampleGiftItem);
        return e ? e->count : 0;
    }
};

TEST_F(ShopkeeperRunTest, TheTownScriptGivesRunsTheInnAndWarpsToTheField)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    GameParameter& gp = *gpGetGameParameter();
    gp.setMurnel(50);
    const u32 giftsBefore = giftCount();
    evt::FlagManager::set(orvtool::kSampleShopkeeperFlagBank, orvtool::kSampleShopkeeperFlag);
    sendFieldStart({.direction = {0, 0, 0}, .vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());

    // The town loads and its shopkeeper's event runs: the gift, the inn (its offer read and
    // accepted with the decide button) and the warp, which the field event's end carries out.
    WorldPart& w = WorldPart::instance();
    for (int i = 0; i < 480 && !(std::string(w.root().mapName) == orvtool::kSampleWarpMap &&
                                 evt::EventManager::instance().eventRunning == 0 && currentState() == "world move" &&
                                 CStageMng::instance().isFieldStage());
         ++i) {
        step(i % 8 == 7 ? kDecide : 0);
    }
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
    ASSERT_TRUE(leaveFieldForLogo());
}

}  // namespace
