// A battle of the sample tree for the battle run's tests: the sample tree written to a scratch
// folder, the game's tables loaded, the new game's party, encounter 12 and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include "platform/nitro/math/random.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/battle/part/battle_run.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"

namespace battletest {

class BattleRunTest : public orvtest::ScratchDataTreeTest {
public:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        std::string error;
        ASSERT_TRUE(orvtool::MakeSampleTree(tree().root(), &error)) << error;
        writeData();
        FS_ReleaseFileCache();
        common::AbilityData::instance().load();
        common::EfficacyData::instance().enable();
        common::EfficacyData::instance().load();
        common::ConditionParameter::instance().load();
        ItemManager::instance().load();
        gpGetGameParameter()->initialize();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        ASSERT_TRUE(party.loadChainData());
        party.initialize();
        party.setupNewGame(false);
        btl::BattleOutsideData::reset();
        btl::BattleOutsideData::instance().encounterId = 12;
        RandomSeed(7);
        LastBattleResult = 0xFFFFFFFFu;
    }
    // Data a test writes over the sample's before the tables are loaded.
    virtual void writeData() {}
    void TearDown() override
    {
        pl::PlayerParty::instance().unloadChainData();
        ItemManager::instance().unload();
        common::ConditionParameter::instance().unload();
        common::EfficacyData::instance().unload();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
    // Frames until the battle halts (at most n); the fades step as the part's frame does.
    int runToHalt(btl::BattleRun& run, int n)
    {
        for (int i = 1; i <= n; ++i) {
            run.touch = (i % 2) == 0;
            run.step();
            DGSFadeUpdate();
            if (run.system.isHalted()) return i;
        }
        return -1;
    }
};

}  // namespace battletest
