// Treasure boxes: opening money and item boxes, the full bag, trapped boxes and their battle,
// and the reward handed over afterwards.
#include <gtest/gtest.h>

#include "tests/support/scratch_data_tree.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "tools/navimap/navimap_writer.h"
#include "user/egs/message/msg_setup.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_result.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/item/data/item_bag.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/state/user/flow/tresure_states.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "user/egs/character_mng.h"

namespace {

using world::PendingReward;

// Every test here starts with an empty bag, no money and a won battle result, so the expected
// amounts follow from the test's own box. touch puts a box into event_, open runs its opening
// state to the end, and the reward then waits in the event node until settlePendingReward(&root_)
// hands it over.
class TresureTest : public flowtest::FlowTest {
protected:
    void SetUp() override
    {
        flowtest::FlowTest::SetUp();
        bag().clear();
        gpGetGameParameter()->setMurnel(0);
        // Settling a trapped box depends on this result, and a test changes it on the way, so it
        // is put back before each one.
        LastBattleResult = kBattleResultWon;
    }
    static ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
    // A box placed without a model, as the touched box of the event node.
    template <typename Box>
    Box* touch(s32 trapParty, s32 silent)
    {
        auto* box = new Box(nullptr, 3);
        // Bank and index together identify the box: the pending reward carries the same pair, and
        // the map icon is matched by it.
        box->flagBank = 1;
        box->flagIndex = 77;
        // -1 stands for no trap. Another value makes the box trapped and names the enemy party, so
        // 0x10023 becomes encounter 0x23.
        box->trapParty = trapParty;
        box->silent = silent;
        box->moSetPosition({4096, 0, 8192});
        event_.tresureObject = box;
        return box;
    }
    // The opening state of the box, run to its end; answers the state.
    world::WSTresureBoxOpen* open(const char* name)
    {
        auto* s = static_cast<world::WSTresureBoxOpen*>(state(name));
        // A positive answer means the state ended within 50 steps. EXPECT is used because the
        // ASSERT macros return without a value and so cannot stand in a function that returns one.
        EXPECT_GT(runAlone(s, 50), 0);
        return s;
    }
};

TEST_F(TresureTest, MoneyIsClampedToTheLimitAndTheBoxMarkedOpened)
{
    // 9999800 + 500 would be 10000300, so settling stops at 9999999. The message and the pending
    // record still carry the full 500, as the clamp is applied only to the money held.
    gpGetGameParameter()->setMurnel(9999800);
    auto* box = touch<object::MurnelBoxObject>(-1, 0);
    box->amount = 500;
    auto* s = open("murnelbox open");
    EXPECT_EQ(s->messageId(), 1000121u);
    EXPECT_EQ(world::getLastMoney(), 500u);
    EXPECT_EQ(msgGetMessageAmount(), 500);  // the amount the box's message prints
    // Without a trap the opening state goes straight back to walking, with no encounter scheduled.
    EXPECT_EQ(scheduled(), std::vector<std::string>{"world move"});
    const PendingReward pending = world::wsGetPendingReward(&event_);
    EXPECT_EQ(pending.flagBank, 1u);
    EXPECT_EQ(pending.flagIndex, 77u);
    // Kind 1 is a reward due without a battle, kind 2 one that waits for a won battle, and 0 means
    // nothing is pending. Content 2 is money.
    EXPECT_EQ(pending.kind, 1u);
    EXPECT_EQ(pending.content, 2u);
    EXPECT_EQ(pending.value, 500u);
    // Opening only records the reward. The box's flag changes when the reward is settled, so
    // reading the record beforehand neither pays it nor takes it.
    EXPECT_FALSE(box->isOpened());

    world::settlePendingReward(&root_);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 9999999u);
    EXPECT_TRUE(box->isOpened());
    EXPECT_EQ(world::wsGetPendingReward(&event_).kind, 0u);  // taken
    world::settlePendingReward(&root_);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 9999999u);
}

// The box's icon on the navigation map shows the opened cell once the reward is given.
TEST_F(TresureTest, TheBoxIconTurnsOpenWhenTheRewardIsGiven)
{
    orvtest::ScratchDataTree tree("orv-box-icon");
    orvtool::NaviArchiveDesc d;
    ASSERT_TRUE(tree.put("NAVIMAP.dat", orvtool::WriteNaviArchive(d)));
    map2d::openNaviMapData("/NAVIMAP.dat");
    // The two icons share bank 1 and differ only in the index. The touched box has index 77, so
    // the icon with 78 must keep its cell.
    auto* icon = new map2d::NMITBox({0, 0, 0}, 1, 77);
    auto* other = new map2d::NMITBox({0, 0, 0}, 1, 78);
    touch<object::MurnelBoxObject>(-1, 0)->amount = 5;
    open("murnelbox open");
    EXPECT_EQ(icon->cell.cell, 1);  // not given yet
    world::settlePendingReward(&root_);
    EXPECT_EQ(icon->cell.cell, map2d::kBoxOpenedCell);
    EXPECT_EQ(other->cell.cell, 1);
    map2d::releaseNaviMapData();
}

// An item held 99 times: the full message, the lid closes again, nothing is stored and the
// box stays closed.
TEST_F(TresureTest, AFullBagLeavesTheBoxClosed)
{
    bag().m_normal.entries[0] = {5010, 99, 0};
    // The entry is written straight into the array, so the number of used entries has to be set by
    // hand.
    bag().m_normal.count = 1;
    auto* box = touch<object::ItemBoxObject>(-1, 0);
    box->itemId = 5010;
    auto* s = open("itembox open");
    EXPECT_EQ(s->messageId(), 1000125u);
    EXPECT_TRUE(s->lidClosed());
    EXPECT_EQ(world::getLastItem(), 5010u);
    EXPECT_EQ(msgGetMessageItem(), 5010);  // the item the box's message names
    // With no record pending, the settling below has nothing to give, and the box stays closed
    // even though the battle result is won.
    EXPECT_EQ(world::wsGetPendingReward(&event_).kind, 0u);
    EXPECT_EQ(scheduled(), std::vector<std::string>{"world move"});
    world::settlePendingReward(&root_);
    EXPECT_FALSE(box->isOpened());
}

// One row gives the state of the box and the bag with the two message numbers expected. The bag
// matters only for the item message, since money has no such limit on opening.
struct MessageCase {
    bool trapped, silent, full;
    u32 money, item;
};

TEST_F(TresureTest, MessagesByBoxAndBag)
{
    // A trap decides the message first, so silent makes no difference to a trapped box. Without a
    // trap, silent picks another message, and a full bag changes the item one again: 1000122
    // becomes 1000125, and silent 1000126 becomes 1000127.
    const MessageCase cases[] = {
        {false, false, false, 1000121, 1000122}, {true, false, false, 1000123, 1000124},
        {false, true, false, 1000129, 1000126},  {true, true, false, 1000123, 1000124},
        {false, false, true, 1000121, 1000125},  {false, true, true, 1000129, 1000127},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(world::wsMoneyBoxMessage(c.trapped, c.silent), c.money);
        EXPECT_EQ(world::wsItemBoxMessage(c.trapped, c.silent, c.full), c.item);
    }
}

// A trapped box starts its battle; the money comes only after the battle is won.
TEST_F(TresureTest, ATrappedBoxRewardsOnlyAfterAWonBattle)
{
    event_.boxBattleMap = 9;
    // The box is silent as well, yet the trapped message 1000123 is expected.
    auto* box = touch<object::MurnelBoxObject>(0x10023, 1);
    box->amount = 300;
    auto* s = open("murnelbox open");
    EXPECT_EQ(s->messageId(), 1000123u);
    // The encounter effect is scheduled ahead of the state that sets up the battle.
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"world encount1", "tresure encount"}));
    EXPECT_EQ(world::wsGetPendingReward(&event_).kind, 2u);

    u32 result = 0;
    EXPECT_EQ(runAlone(state("tresure encount"), 1, &result), 1);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(gmGetNextPartId(), 8);
    const btl::BattleOutsideData& battle = btl::BattleOutsideData::instance();
    EXPECT_EQ(battle.encounterId, 0x23);
    EXPECT_EQ(battle.battleMap, 9u);
    // The map number 9 is used for one battle: once handed to the battle data, the node's own
    // value goes back to 1.
    EXPECT_EQ(event_.boxBattleMap, 1u);
    EXPECT_TRUE(evt::FlagManager::isOn(0, 2));

    // The record is copied out first, so that the same reward can be put back and settled again
    // after the lost battle.
    const PendingReward pending = world::wsGetPendingReward(&event_);
    LastBattleResult = kBattleResultLost;
    world::settlePendingReward(&root_);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 0u);
    EXPECT_FALSE(box->isOpened());

    world::wsSetPendingReward(&event_, pending);
    LastBattleResult = kBattleResultWon;
    world::settlePendingReward(&root_);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 300u);
    EXPECT_TRUE(box->isOpened());
}

TEST_F(TresureTest, BadRecordsAndMissingNodesAreHandled)
{
    PendingReward bad;
    // Content and value describe a valid 10 of money, so the unknown kind alone must stop the
    // payment.
    bad.kind = 3;
    bad.content = 2;
    bad.value = 10;
    world::wsSetPendingReward(&event_, bad);
    world::settlePendingReward(&root_);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 0u);
    // A death test runs its statement in a child process, so the context here is intact
    // afterwards. The node is removed last because that change does last.
    EXPECT_DEATH(world::settlePendingReward(nullptr), "context");
    root_.wscRemoveNode("event");
    EXPECT_DEATH(world::settlePendingReward(&root_), "NULL \\(c\\)");
}

TEST_F(TresureTest, BoxShapesFollowThePosition)
{
    auto* box = touch<object::ItemBoxObject>(-1, 0);
    // The box stands at height 0, so the sphere's centre is 8 units up, with 4096 to the unit. The
    // half height of 30720 below is 7.5 units.
    EXPECT_EQ(box->sphereCentre.y, 8 * 4096);
    EXPECT_EQ(box->sphereCentre.z, 8192);
    EXPECT_EQ(box->boxCentre.x, 4096);
    EXPECT_EQ(box->boxHalfExtents.y, 30720);
    EXPECT_EQ(box->count, 1u);
    EXPECT_TRUE(box->moIsActive());
    EXPECT_DEATH(object::createItemBox(0, 1, 1, 1, -1, 2, {}, nullptr), "model_name");
}

}  // namespace

namespace {

// Boxes made with the stock model on the program's character manager.
class TresureModelTest : public flowtest::FlowTestT<staging_fixture::StagingTest> {
protected:
    void SetUp() override
    {
        FlowTestT::SetUp();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        put("o000.nmdp.lz", staging_fixture::Model());
        put("o000.ntxp.lz", staging_fixture::Texture());
        put("o000.ncap.lz", staging_fixture::Motion({1, 2, 3}));
        // The manager starts after the model and shadow files are in place, so whatever it loads
        // can be found.
        CCharacterMng::instance().initialize(&scene_, nullptr, 4);
    }
    void TearDown() override
    {
        // Boxes hold indices of models in the character manager, so they are deleted while it is
        // still running.
        object::deleteAllMapObjects();
        CCharacterMng::instance().terminate();
        FlowTestT::TearDown();
    }
    object::TresureObject* box(const char* name)
    {
        // The class id given to the lookup is what makes the cast valid. A null answer stays null,
        // and the test checks for it.
        return static_cast<object::TresureObject*>(object::findMapObjectByName(name, object::TresureObject::classTypeId()));
    }
    ds::sys3d::Scene scene_;
};

// A box whose flag is on shows its open pose when the map is built; a closed one does not.
TEST_F(TresureModelTest, AnOpenedBoxShowsItsOpenPose)
{
    // The flag must be on before the box is created, because the pose is chosen then. Flag 31 of
    // the second box stays off.
    evt::FlagManager::set(1, 30);
    EXPECT_EQ(object::createItemBox(0, 5001, 30, 1, -1, 4, {4096, 0, 0}, "o000"), 4);
    EXPECT_EQ(object::createMurnelBox(0, 50, 31, 1, -1, 5, {8192, 0, 0}, "o000"), 5);
    object::TresureObject* opened = box("ib_04");
    object::TresureObject* closed = box("gb_05");
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(closed, nullptr);
    // The indices are checked with ASSERT because the manager is asked about these models below.
    ASSERT_GE(opened->modelIndex, 0);
    ASSERT_GE(closed->modelIndex, 0);
    CCharacterMng& characters = CCharacterMng::instance();
    // Motion 2 is the open pose, one of the three motions put into the motion file.
    EXPECT_EQ(characters.getMotionId(opened->modelIndex), 2);
    EXPECT_NE(characters.getMotionId(closed->modelIndex), 2);
    EXPECT_EQ(opened->moGetId(), 4);
    FixedVec3 p{};
    characters.getPosition(closed->modelIndex, &p);
    EXPECT_EQ(p.x, 8192);
}

}  // namespace
