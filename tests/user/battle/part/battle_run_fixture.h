// A battle of the sample tree for the battle run's tests: the sample tree written to a scratch
// folder, the game's tables loaded, the new game's party, encounter 12 and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include "platform/nitro/math/random.h"
#include "system/dgs/fade/dgs_fade.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/battle/part/battle_run.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/state/param/game_parameter.h"

namespace battletest {

// The first member of the party that is present in the battle.
inline btl::BattlePlayer* FirstPresentMember(btl::BattleRun& run)
{
    for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount; ++slot) {
        if (run.party.getPlayer(slot)->active) return run.party.getPlayer(slot);
    }
    return nullptr;
}

class BattleRunTest : public orvtest::ScratchDataTreeTest {
public:
    static constexpr s32 kFight = 1;
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        std::string error;
        ASSERT_TRUE(orvtest::UseSampleTree(tree().root(), &error)) << error;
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
        // The divided file loader the game starts up and its parts step (effect packages).
        ds::g_FileDivideLoader.initialize();
        // The sound bridge the game starts up and its main loop steps: a sound effect asked
        // for is started (or dropped) there, and then ends.
        SndBridgeInitialize();
    }
    // Data a test writes over the sample's before the tables are loaded.
    virtual void writeData() {}
    void TearDown() override
    {
        ds::g_FileDivideLoader.destroy();
        SndBridgeTerminate();
        pl::PlayerParty::instance().unloadChainData();
        ItemManager::instance().unload();
        common::ConditionParameter::instance().unload();
        common::EfficacyData::instance().unload();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
    // What a player would choose without the HUD: every member whose gauge has filled fights
    // the first monster the target rules allow.
    static void fightForWaitingMembers(btl::BattleRun& run)
    {
        for (s32 slot = 0; slot < static_cast<s32>(btl::PlayerPartySide::kSlotCount); ++slot) {
            btl::BaseBattleCharacter* m = run.characters.partySlot(slot);
            if (!m || !m->active || m->actionState != btl::BaseBattleCharacter::kAwaitingCommand) continue;
            btl::BattleAction& a = m->actions[0];
            a.init();
            s32 target = -1;
            if (!run.targets.pickOnMonsterSide(*m, kFight, a, &target)) continue;
            a.command = static_cast<u32>(kFight);
            a.targetSide = btl::BaseBattleCharacter::kSideMonster;
            a.setTarget(0, target);
            m->commitCommand();
        }
    }
    // One frame of the battle with the members' choices made as above; the divided loader
    // steps as the game's frame steps it.
    static void stepFighting(btl::BattleRun& run)
    {
        fightForWaitingMembers(run);
        stepFrame(run);
    }
    // One frame of the battle, and the divided file loader's step as the part's frame does it.
    static void stepFrame(btl::BattleRun& run)
    {
        run.step();
        ds::g_FileDivideLoader.update();
        SndBridgeUpdate();
    }
    // Frames until the battle halts (at most n); the fades step as the part's frame does.
    int runToHalt(btl::BattleRun& run, int n)
    {
        for (int i = 1; i <= n; ++i) {
            run.touch = (i % 2) == 0;
            stepFighting(run);
            DGSFadeUpdate();
            if (run.system.isHalted()) return i;
        }
        return -1;
    }
};

}  // namespace battletest
