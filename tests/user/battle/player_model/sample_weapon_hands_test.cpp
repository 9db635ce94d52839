// The sample's sword in a member's hand through the game's weapon model slots: loaded at once
// or over the loader's frames with its own palette, shown and hidden with the member, and
// emptied again.
#include <gtest/gtest.h>

#include <string>

#include "tests/user/egs/staging_fixture.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/battle/stage/battle_display.h"
#include "user/battle/player_model/weapon_hands.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"
#include "user/item/data/item_manager.h"

namespace {

class TwoSlots : public btl::HandSlots {
public:
    pl::WeaponModelSlot* slot(s32 member, u32 hand) override { return member == 0 && hand < 2 ? &slots[hand] : nullptr; }
    pl::WeaponModelSlot slots[2];
};

class SampleWeaponHandsTest : public staging_fixture::StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        orvtool::SampleTree sample(tree().root());
        orvtool::AddStagingSample(sample);  // the shadow models
        orvtool::AddWayfowlSample(sample);  // the battle map archive
        orvtool::AddStartupTablesSample(sample);
        orvtool::AddBattleWeaponsSample(sample);
        sample.finish();
        ASSERT_TRUE(sample.ok()) << sample.error();
        FS_ReleaseFileCache();
        ItemManager::instance().load();
        display.initialize(0, 0);  // the battle's scenes: hand items go on layer 1
    }
    void TearDown() override
    {
        for (pl::WeaponModelSlot& s : slots.slots) s.release();
        display.terminate();
        display.deleteScenes();
        ItemManager::instance().unload();
        StagingTest::TearDown();
    }
    btl::BattleDisplay display;
    TwoSlots slots;
    btl::WeaponSlotHands hands{slots};
};

TEST_F(SampleWeaponHandsTest, TheSwordLoadsShowsAndEmpties)
{
    CCharacterMng& mng = CCharacterMng::instance();
    hands.load(0, 0, orvtool::kSampleSword, -1, false);
    ASSERT_TRUE(hands.hasModel(0, 0));
    EXPECT_FALSE(hands.isLoadPending(0, 0));
    const s32 model = slots.slots[0].modelId();
    EXPECT_EQ(mng.getName(model), std::string("w001"));
    hands.setShown(0, 0, false);
    EXPECT_TRUE(mng.isHidden(model));
    hands.setShown(0, 0, true);
    EXPECT_FALSE(mng.isHidden(model));

    // Over the loader's frames: the model, then the weapon's own palette.
    hands.load(0, 1, orvtool::kSampleSword, -1, true);
    ASSERT_TRUE(hands.hasModel(0, 1));
    EXPECT_TRUE(hands.isLoadPending(0, 1));
    for (int i = 0; i < 20 && hands.isLoadPending(0, 1); ++i) {
        finishLoads();
        mng.update();
        hands.update(0, 1);
    }
    EXPECT_FALSE(hands.isLoadPending(0, 1));

    hands.empty(0, 0);
    EXPECT_FALSE(hands.hasModel(0, 0));
    EXPECT_FALSE(hands.hasModel(3, 0));  // no record at that position
}

}  // namespace
