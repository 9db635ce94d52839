// A menu model record whose job is the member's weapon models: it starts both hands' loads and
// holds at that step until both slots have finished loading (over staged character data).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/user/character/player/party_fixture.h"
#include "tests/user/character/player/staged_characters.h"
#include "user/egs/character_mng.h"
#include "user/world/state/user/menu/mss_chara_model.h"

namespace {

using partytest::ItemDesc;
using partytest::StagedCharacters;

constexpr s16 kWhip = 1010;  // loads its model, then its palette, then its motion

class MenuModelWeaponsTest : public partytest::PartyTest {
protected:
    void customise() override
    {
        CCharacterMng::instance().terminate();
        for (u32 c = 0; c < 15; ++c) {
            player(c)->releaseWeaponModels();
            player(c)->setActive(false);
        }
        ItemDesc whip = partytest::Item(21, kWhip);
        whip.slotMask = 0x3;
        items[1].push_back(whip);
        staged.emplace([&](const std::string& n, const std::vector<u8>& b) { put(n, b); });
    }
    void TearDown() override
    {
        for (u32 c = 0; c < 15; ++c) player(c)->releaseWeaponModels();
        staged.reset();
        PartyTest::TearDown();
    }
    std::optional<StagedCharacters> staged;
};

TEST_F(MenuModelWeaponsTest, TheWeaponJobWaitsUntilBothHandsHaveLoaded)
{
    pl::Player* p = party().getMember(1);
    ASSERT_NE(p, nullptr);
    p->getEquipment().put(0, kWhip);
    world::MenuModelRecord records[5];
    for (auto& r : records) r.init();
    world::mssArmModelRecord(records, 1, 4, world::kModelJobWeapons, nullptr);
    for (int i = 0; i < 20 && records[1].state != 13; ++i) world::mssStepModelRecord(&records[1]);
    ASSERT_EQ(records[1].state, 13);
    pl::WeaponModelSlot* slot = p->getWeaponModelSlot(0);
    ASSERT_EQ(slot->loadState(), pl::WeaponModelSlot::kLoadingModel);
    // Each stage of the load keeps the record waiting.
    const auto stepAndSee = [&] {
        world::mssStepModelRecord(&records[1]);
        return records[1].state;
    };
    EXPECT_EQ(stepAndSee(), 13);
    StagedCharacters::finishLoads();
    p->updateWeaponModels();
    ASSERT_EQ(slot->loadState(), pl::WeaponModelSlot::kLoadingPalette);
    EXPECT_EQ(stepAndSee(), 13);
    p->updateWeaponModels();
    ASSERT_EQ(slot->loadState(), pl::WeaponModelSlot::kLoadingMotion);
    EXPECT_EQ(stepAndSee(), 13);
    StagedCharacters::finishLoads();
    p->updateWeaponModels();
    ASSERT_EQ(slot->loadState(), pl::WeaponModelSlot::kIdle);
    EXPECT_EQ(stepAndSee(), world::kModelStateDone);
    EXPECT_TRUE(world::mssAreModelRecordsIdle(records));
}


// Hiding a member's weapons hides both hands' models, except for a frog (condition 4), whose
// weapons never take the hidden flag; a rebuild's first step shows them again.
TEST_F(MenuModelWeaponsTest, HidingTheWeaponsLeavesAFrogsShown)
{
    pl::Player* p = party().getMember(1);
    ASSERT_NE(p, nullptr);
    p->getEquipment().put(0, kWhip);
    world::MenuModelRecord records[5];
    for (auto& r : records) r.init();
    world::mssArmModelRecord(records, 1, 4, world::kModelJobWeapons, nullptr);
    for (int i = 0; i < 50 && records[1].state != world::kModelStateDone; ++i) {
        world::mssStepModelRecord(&records[1]);
        StagedCharacters::finishLoads();
        p->updateWeaponModels();
    }
    ASSERT_EQ(records[1].state, world::kModelStateDone);
    const s32 model = p->getWeaponModelSlot(0)->modelId();
    ASSERT_GE(model, 0);
    world::mssShowWeaponModels(true, 1);
    EXPECT_TRUE(CCharacterMng::instance().isHidden(model));
    world::mssShowWeaponModels(false, 1);
    EXPECT_FALSE(CCharacterMng::instance().isHidden(model));
    p->getConditions().set(4);
    world::mssShowWeaponModels(true, 1);
    EXPECT_FALSE(CCharacterMng::instance().isHidden(model)) << "a frog's weapons stay shown";
    p->getConditions().clear(4);
    // A rebuild's first step shows the weapons again.
    world::mssShowWeaponModels(true, 1);
    ASSERT_TRUE(CCharacterMng::instance().isHidden(model));
    world::mssArmModelRecord(records, 1, 4, world::kModelJobRebuild, nullptr);
    world::mssStepModelRecord(&records[1]);
    EXPECT_EQ(records[1].state, 2);
    EXPECT_FALSE(CCharacterMng::instance().isHidden(model));
}

// Shown again, a member's whip plays its motion on (the whip's load registers it): a whip held
// still starts moving when the weapons are shown, and stays as it is when they are hidden.
TEST_F(MenuModelWeaponsTest, ShowingTheWeaponsSetsTheWhipsMotionGoing)
{
    pl::Player* p = party().getMember(1);
    ASSERT_NE(p, nullptr);
    p->getEquipment().put(0, kWhip);
    world::MenuModelRecord records[5];
    for (auto& r : records) r.init();
    world::mssArmModelRecord(records, 1, 4, world::kModelJobWeapons, nullptr);
    for (int i = 0; i < 50 && records[1].state != world::kModelStateDone; ++i) {
        world::mssStepModelRecord(&records[1]);
        StagedCharacters::finishLoads();
        p->updateWeaponModels();
    }
    ASSERT_EQ(records[1].state, world::kModelStateDone);
    CCharacterMng& characters = CCharacterMng::instance();
    const s32 model = p->getWeaponModelSlot(0)->modelId();
    ASSERT_GE(model, 0);
    ASSERT_TRUE(characters.isMotionRegistered(model, pl::WeaponModelSlot::kWhipMotion));
    characters.startMotion(model, pl::WeaponModelSlot::kWhipMotion, true, 0);
    characters.update();
    const auto moves = [&] {
        const s32 before = characters.getMotionFrame(model);
        characters.update();
        characters.update();
        return characters.getMotionFrame(model) != before;
    };
    ASSERT_TRUE(moves());
    characters.setMotionPause(model, true);
    ASSERT_FALSE(moves());
    world::mssShowWeaponModels(true, 1);
    EXPECT_FALSE(moves()) << "hidden, the whip stays still";
    world::mssShowWeaponModels(false, 1);
    EXPECT_TRUE(moves()) << "shown, the whip moves again";
}

}  // namespace
