// The game started once per test process on a scratch data tree holding every file the
// start-up reads, with the start-up steps and what the first frame set running recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/port/data_folder.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/user/support/data_tree.h"
#include "tools/achievement/achievement_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/main/game_main.h"

namespace maintest {

using usertest::Bytes;

// Music 5 marks flag 77 as heard.
inline Bytes MusicTable()
{
    Bytes b;
    usertest::putU16(b, 5);
    usertest::putU16(b, 77);
    b.resize(12, 0);
    return b;
}

// Every file the start-up needs; the monster reference lists monsters 1 and 2.
inline void PutStartupData(usertest::DataTree& tree)
{
    tree.put("music_player.bbd", MusicTable());
    orvtool::AbilityDesc ability;
    ability.id = 1;
    tree.put("ability.bbd", orvtool::WriteAbilityTable({ability}));
    orvtool::MagicDesc magic;
    magic.id = 1;
    tree.put("magic_parameter.bbd", orvtool::WriteMagicTable({magic}));
    orvtool::EfficacyTypeDesc efficacy;
    efficacy.records.push_back({});
    tree.put("efficacy.beld.lz", orvtool::WriteEfficacyFile({efficacy}));
    std::vector<orvtool::ItemDesc> items[4];
    items[0].push_back({});
    tree.put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
    tree.put("condition_parameter.bbd", orvtool::WriteFullConditionTable());
    tree.put("player.chaindata.lz", orvtool::WritePlayerChainData(orvtool::StandardPlayerChain()));
    Bytes refer(64, 0);
    refer[0] = 1;
    refer[32] = 2;
    tree.putCompressed("monster_refer.bbd.lz", refer);
    orvtool::AchievementParamDesc firstBattle;
    firstBattle.id = "ACH_FIRST_BATTLE";
    firstBattle.timing = 32;  // after a battle
    firstBattle.type = 15;
    tree.put("achievement_param.bbd", orvtool::WriteAchievementParamFile({firstBattle}));
    // The menu messages that the backup check's format screen loads.
    tree.put("morvo_menu.msd", msdtool::WriteMsd({{50834, {u"format failed"}}}));
    // The common messages the message set-up opens at start-up.
    tree.put("morvo_common.msd", msdtool::WriteMsd({{1, {u"common"}}}));
}

struct StartedGame {
    std::unique_ptr<usertest::DataTree> tree;
    std::vector<std::string> steps;
    std::vector<s32> startedParts;  // registered parts left initialised or suspended
    bool battleWorkTouched = false;  // the battle's work area is no longer all zero
    u32 frameRateBeforeStart = 0;
};

StartedGame& Game();

class StartedGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
};

}  // namespace maintest
