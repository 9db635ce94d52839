// Monster records written with the tools' writers and loaded into the monster tables, a
// rules double that names the running part, and the monster reference cleared per test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "platform/base/byte_span.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/tables/tables_writer.h"
#include "user/common/condition/condition_parameter.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "tests/support/quiet_fighter_models.h"

namespace monstertest {

// Serialises monster and party descriptors to bytes and has the game's own parsers read them back,
// so that battle code runs on tables of a test's choosing. SetUp stores and loads the condition
// table, then empties the fighter services and points them at the rules double. A test next calls
// the load helpers and may plug in the models double, which is not connected until it does. The
// tables and services are process-wide, so TearDown empties them again before the fixture's
// members go away.
class PartRules : public btl::BattleRules {
public:
    void requestRemoval(btl::BaseBattleCharacter&) override { ++removals; }
    s32 currentPartId() const override { return partId; }
    s32 partId = 8;
    int removals = 0;
};

// The fighters' models as the base operations reach them: an alpha, a shadow alpha and a
// motion per model index; every alpha set is also logged as model x 1000 + percent.
class FighterModelsDouble : public orvtest::QuietFighterModels {
public:
    void startMotion(s32 model, s32 id, bool, s32) override { motion[model] = id; }
    // A motion counts as running until the test puts its model index into ended; starting another
    // motion does not take the index out again.
    bool isMotionEnd(s32 model) const override { return ended.count(model) != 0; }
    s32 getMotionId(s32 model) const override { return motion.count(model) ? motion.at(model) : -1; }
    void setAlpha(s32 model, s32 percent) override
    {
        alpha[model] = percent;
        // The map keeps the last value and the log keeps the calls in order: 67 percent on model
        // 13 appends 13067.
        alphaCalls.push_back(model * 1000 + percent);
    }
    s32 getAlphaPercent(s32 model) const override { return alpha.count(model) ? alpha.at(model) : 0; }
    void setShadowAlpha(s32 model, s32 value) override { shadow[model] = value; }
    s32 getShadowAlpha(s32 model) const override { return shadow.count(model) ? shadow.at(model) : 0; }

    std::map<s32, s32> alpha, shadow, motion;
    std::set<s32> ended;
    std::vector<s32> alphaCalls;
};

inline orvtool::MonsterDesc Monster(s16 id, s32 hp = 100)
{
    orvtool::MonsterDesc d;
    d.id = id;
    d.hp = hp;
    d.mp = 40;
    d.level = 3;
    // Equal bounds shrink the rate's range to a single value.
    d.gaugeRateMin = d.gaugeRateMax = 4096;
    return d;
}

// Condition 1 (sleep) stops the gauge (flag 3); condition 7 carries every other flag.
inline u16 ConditionFlags(s16 n) { return n == 1 ? 1u << 3 : (n == 7 ? 0xFFF7 : 0); }

class MonsterTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        put("condition_parameter.bbd", orvtool::WriteFullConditionTable(&ConditionFlags));
        common::ConditionParameter::instance().load();
        MonsterMania::clearAll();
        btl::fighterServices() = {};
        btl::fighterServices().rules = &rules;
        btl::BattleParameter::instance().setEventMode(0);
    }
    void TearDown() override
    {
        // Dropped first, because rules points at a member of this fixture, which is destroyed
        // after TearDown.
        btl::fighterServices() = {};
        MonsterManager::instance().unload();
        MonsterPartyTable::instance().unload();
        common::ConditionParameter::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }

    void load(const orvtool::MonsterChainDesc& chain)
    {
        // The bytes sit in a member so that they last as long as the fixture, even if the parsed
        // table points into them. A failed ASSERT leaves this helper only; the calling test goes
        // on.
        pack = orvtool::WriteMonsterPack(chain);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));
    }
    void loadMonsters(const std::vector<orvtool::MonsterDesc>& monsters)
    {
        orvtool::MonsterChainDesc chain;
        chain.monsters = monsters;
        load(chain);
    }
    void loadParties(const std::vector<orvtool::MonsterPartyDesc>& parties, s16 current)
    {
        rows = orvtool::WriteMonsterPartyRecords(parties);
        ASSERT_TRUE(MonsterPartyTable::instance().parse(ByteSpan(rows.data(), rows.size())));
        // The table holds the rows passed in, and this id names the one taken as the current
        // encounter. A test can change it later to switch rows without parsing again.
        btl::BattleOutsideData::instance().encounterId = current;
    }
    static const MonsterParameter* record(s16 id) { return MonsterManager::instance().findMonster(id); }

    PartRules rules;
    std::vector<u8> pack;
    std::vector<u8> rows;
};

}  // namespace monstertest
