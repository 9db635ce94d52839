// A member's weapon change in the running battle, on a sample whose sword stands in stance 7
// with weapon motion set 1 (the bare hands in stance 6, set 0): the change puts the reserved
// sword in the hand, marks the member as changing and, the stance being new, reloads the
// member's weapon motions from the sword's set; when it settles the member is no longer
// changing and the old stance's motion ("b_poise006") is gone from its model.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/staging/figure_model.h"
#include "user/battle/monster_action/equipment_change.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/player_model/player_model.h"
#include "user/egs/character_mng.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;
using btl::EquipmentChangePerformance;

constexpr s16 kBareStance = 6, kWeaponStance = 7;
constexpr u16 kMotionFrames = 20;
constexpr int kLoadFrames = 240;
// The sample sword made a weapon of kind 3 (kind index 1), apart from the bare hands' index 0.
constexpr u8 kSwordKind = 3;
constexpr std::size_t kSwordKindIndex = 1;
// Its weapon motion set 1 ("b_w01", at byte 14 of the row) holds motion 11.
constexpr std::size_t kMotionSetAt = 14 - 4;
constexpr u8 kSwordMotionSet = 1;
constexpr s32 kSwordSwing = 11;

class EquipmentChangeRunTest : public BattleRunTest {
public:
    void writeData() override
    {
        orvtool::BattleParamDesc d = orvtool::SampleBattleParamDesc();
        for (auto& rows : d.weapons) {
            rows[kSwordKindIndex].word = kWeaponStance;
            rows[kSwordKindIndex].rest[kMotionSetAt] = kSwordMotionSet;
        }
        put("battle_parameter.chain.lz", orvtool::WriteBattleParamFile(d));
        const std::vector<std::pair<s32, stagetool::FigurePose>> stance = {{kWeaponStance, stagetool::FigurePose::Still}};
        put("b_poise007.ncap.lz", orvtool::LzCompress(stagetool::FigureMotions(stance, kMotionFrames)));
        const std::vector<std::pair<s32, stagetool::FigurePose>> swing = {{kSwordSwing, stagetool::FigurePose::Still}};
        put("b_w01.ncap.lz", orvtool::LzCompress(stagetool::FigureMotions(swing, kMotionFrames)));
    }
};

TEST_F(EquipmentChangeRunTest, TheSwordBringsItsWeaponMotionsAndTheOldStanceMotionGoes)
{
    auto* sword = const_cast<WeaponRecord*>(ItemManager::instance().findWeapon(static_cast<s16>(orvtool::kSampleSword)));
    ASSERT_NE(sword, nullptr);
    sword->kind = kSwordKind;
    pl::addItem(orvtool::kSampleSword, 1);
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* p = battletest::FirstPresentMember(run);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < kLoadFrames && !(p->displayState == btl::PlayerModel::kReady && p->modelIndex >= 0); ++i) {
        stepFrame(run);
        TexDivideLoader::instance().tdlFlush();
    }
    ASSERT_GE(p->modelIndex, 0);
    const CCharacterMng& models = CCharacterMng::instance();
    ASSERT_LT(p->getEquippedItem(0), 0) << "bare hands";
    ASSERT_TRUE(models.isMotionRegistered(p->modelIndex, static_cast<u32>(kBareStance)));

    // The item list reserves the sword in the bag as it sets the hand's pending change.
    p->reserveItem(static_cast<s32>(orvtool::kSampleSword), 1);
    p->handReservations[0].reserved = 1;
    p->handReservations[0].itemId = static_cast<s16>(orvtool::kSampleSword);
    p->actions[0].command = EquipmentChangePerformance::kCommandChanged;
    p->actionState = btl::BaseBattleCharacter::kActing;
    btl::EquipmentChange& change = run.presentation->equipmentChange();
    ASSERT_TRUE(change.start(run.characters));
    // The new stance's weapon motions take the bare hands' place.
    EXPECT_EQ(p->weaponMotionNumber, kSwordMotionSet);
    for (int i = 0; i < 10; ++i) stepFrame(run);
    EXPECT_TRUE(models.isMotionRegistered(p->modelIndex, static_cast<u32>(kSwordSwing)));
    EXPECT_EQ(p->getEquippedItem(0), static_cast<s32>(orvtool::kSampleSword));
    EXPECT_EQ(p->handReservations[0].reserved, 0);
    EXPECT_TRUE(p->isBattleFlag(EquipmentChangePerformance::kFlagChanging));

    bool done = false;
    for (int i = 0; i < 60 && !done; ++i) {
        done = change.update();
        stepFrame(run);
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(p->isBattleFlag(EquipmentChangePerformance::kFlagChanging));
    EXPECT_FALSE(models.isMotionRegistered(p->modelIndex, static_cast<u32>(kBareStance)));
    EXPECT_EQ(run.presentation->playerModels().poiseMotionNumber(*p), kWeaponStance);
    run.end();
}

}  // namespace
