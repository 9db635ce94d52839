// The equipment change's settling with members of a real party: a member who now wears an
// item that brings condition 33 into a battle that asks for it takes the condition and loses
// its action; one that holds the berserk axe takes condition 14.
#include <gtest/gtest.h>

#include "tests/user/battle/monster_action/monster_action_fixture.h"
#include "tests/user/rules/battle/player/player_fixture.h"
#include "user/battle/monster_action/equipment_change.h"
#include "user/state/battle/battle_outside_data.h"

namespace {

using btl::BattleOutsideData;
using btl::EquipmentChangePerformance;
using namespace playertest;

class EquipmentChangePartyTest : public PlayerTest {
protected:
    void TearDown() override
    {
        BattleOutsideData::instance().situation = 0;
        PlayerTest::TearDown();
    }
    playbacktest::Log log;
    macttest::RecordingWorld world{log};
};

TEST_F(EquipmentChangePartyTest, SettlingAppliesTheNewItemsConditions)
{
    struct Case {
        bool magnetic;  // the battle's situation asks for condition 33
        s16 item;       // what the right hand holds after the change
        bool condition33, condition14, dropped;
    } cases[] = {
        {true, kMagnetShield, true, false, true},
        {false, kMagnetShield, false, false, false},
        {true, kShield, false, false, false},
        {false, kBerserkAxe, false, true, true},
    };
    pl::Player* a = join(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magnetic << " " << c.item);
        a->getConditions().clearAll();
        a->getEquipment().put(pl::Equipment::kRightHand, 0);
        BattleOutsideData::instance().situation = 0;  // the member entered the battle able to act
        party.reset();
        setup();
        BattleOutsideData::instance().situation = c.magnetic ? BattleOutsideData::kSituationMagnetic : 0;
        btl::BattlePlayer& p = *party.getPlayer(0);
        a->getEquipment().put(pl::Equipment::kRightHand, static_cast<u16>(c.item));  // as the change equips it
        p.actions[0].command = EquipmentChangePerformance::kCommandChanged;
        p.actionState = btl::BaseBattleCharacter::kActing;
        p.handReservations[0] = {1, c.item};
        p.actions[0].partner = &p;

        EquipmentChangePerformance change{world};
        ASSERT_TRUE(change.start(*manager));
        ASSERT_TRUE(change.update());
        EXPECT_EQ(a->getConditions().test(33), c.condition33);
        EXPECT_EQ(a->getConditions().test(14), c.condition14);
        EXPECT_EQ(p.isBattleFlag(34), c.dropped);
        EXPECT_EQ(p.actionState, c.dropped ? btl::BaseBattleCharacter::kGaugeFilling
                                           : btl::BaseBattleCharacter::kActing);
        EXPECT_EQ(p.actions[0].partner == nullptr, c.condition33 || c.condition14);
    }
}

}  // namespace
