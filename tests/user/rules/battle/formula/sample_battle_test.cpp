// The sample tree's field battles worked out with the battle formulas: its level-1 party
// against the monster parties of the field's encounters, from the tree's own files. Each
// monster must fall to a few hits, and the monsters, acting as often as their gauges allow
// and hitting with the highest roll and a critical every time, must not defeat the party
// before it has won.
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/rules/battle/fighter/value_fighter.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/param/game_parameter.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"
#include "platform/nitro/math/random.h"
#include "user/rules/battle/formula/physical_formula.h"

namespace {

using btl::BaseBattleCharacter;
using btl::FlagBits32;

using SampleFighter = fightertest::ValueFighter;

// A party member's base values from the player's derived parameters.
void FromPlayer(SampleFighter& f, const pl::Player& p)
{
    f.base.stats = {p.getStat(pl::kStatStr), p.getStat(pl::kStatVit), p.getStat(pl::kStatAgi),
                    p.getStat(pl::kStatInt), p.getStat(pl::kStatMnd)};
    const PhysicsAttackParameter& a = p.getAttack();
    f.base.attack.attack = static_cast<s32>(a.attack);
    f.base.attack.hitRate = a.hitRate;
    f.base.attack.elements = a.elementBits;
    f.base.attack.backRowFactor = a.attackRate;
    f.base.attack.targetBackRowFactor = a.secondRate;
    f.base.attack.races = a.bits;
    const PhysicsDefenseParameter& d = p.getDefence();
    f.base.defence.defence = static_cast<s32>(d.defence);
    f.base.defence.evade = static_cast<s32>(d.evasion);
    f.base.defence.absorbElements = d.bitsA;
    f.base.defence.resistElements = d.bitsB;
    f.base.defence.raceGuard = d.bitsC;
    f.base.magic.magicDefence = static_cast<s16>(p.getMagicDefence().magicDefence);
    f.base.magic.magicEvade = static_cast<s16>(p.getMagicDefence().magicEvasion);
    f.level = p.getLevel();
    f.setHpPair(p.getHp());
}

// Frames of battle speed 3 (a time step of 4096) that fill an empty gauge.
s32 FramesPerTurn(BaseBattleCharacter& f)
{
    const Fixed32 step = f.calcGaugeStep(4096);
    return (BaseBattleCharacter::kGaugeFull + step - 1) / step;
}

class SampleBattleTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        std::string error;
        ASSERT_TRUE(orvtest::UseSampleTree(tree().root(), &error)) << error;
        FS_ReleaseFileCache();
        common::AbilityData::instance().load();
        common::EfficacyData::instance().enable();
        common::EfficacyData::instance().load();
        common::ConditionParameter::instance().load();
        ItemManager::instance().load();
        ASSERT_TRUE(MonsterManager::instance().load());
        ASSERT_TRUE(MonsterPartyTable::instance().load());
        gpGetGameParameter()->initialize();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        ASSERT_TRUE(party.loadChainData());
        party.initialize();
        party.setupNewGame(false);
        gpGetGameParameter()->setSetting(1, 0x28);  // normal difficulty
    }
    void TearDown() override
    {
        FlagBits32::instance().word = 0;
        pl::PlayerParty::instance().unloadChainData();
        MonsterPartyTable::instance().unload();
        MonsterManager::instance().unload();
        ItemManager::instance().unload();
        common::ConditionParameter::instance().unload();
        common::EfficacyData::instance().unload();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }

    // The least a hit of the attacker deals (every roll of the random multiplier tried).
    static s32 leastHit(SampleFighter& a, SampleFighter& t)
    {
        a.currentAction.command = 25;  // past the hit test
        s32 least = 1 << 30;
        for (u32 seed = 1; seed <= 400; ++seed) {
            RandomSeed(seed);
            const s32 d = btl::calcPhysicalDamage(a, t);
            least = d < least ? d : least;
        }
        a.currentAction.command = 0;
        return least;
    }
    // The most: the highest roll and a critical hit.
    static s32 mostHit(SampleFighter& a, SampleFighter& t)
    {
        FlagBits32& switches = FlagBits32::instance();
        switches.set(FlagBits32::kPhysicsRandomMax);
        switches.set(FlagBits32::kSurelyCritical);
        switches.set(FlagBits32::kSurelyHit);
        RandomSeed(1);
        const s32 d = btl::calcPhysicalDamage(a, t);
        switches.word = 0;
        return d;
    }
};

TEST_F(SampleBattleTest, ALevelOnePartyWinsTheFieldBattlesInAFewTurns)
{
    // The new game's party, taken back to level 1.
    pl::PlayerParty& party = pl::PlayerParty::instance();
    std::vector<pl::Player*> members;
    for (u8 order = 0; order < 5; ++order) {
        pl::Player* p = party.getMember(order);
        if (p->getCharacterId() < 0) continue;
        p->setLevel(1);
        p->refresh();
        p->restoreHpMp();
        members.push_back(p);
    }
    ASSERT_EQ(members.size(), 1u);
    SampleFighter hero(0, 0);
    FromPlayer(hero, *members[0]);
    EXPECT_EQ(hero.getLevel(), 1);
    EXPECT_EQ(hero.getHp()->current, 10);
    const s32 heroTurn = FramesPerTurn(hero);
    EXPECT_EQ(heroTurn, 87);  // 409,600 / 4736

    // The field's encounter group (sample_tree_field.cpp): parties 12 and 14.
    struct Expected {
        s16 party;
        std::vector<s32> hits;  // per monster, in slot order
        s32 heroActions;
        s32 worstDamage;
    };
    const Expected battles[] = {{12, {2, 2}, 4, 6}, {14, {2, 3}, 5, 8}};
    for (const Expected& e : battles) {
        SCOPED_TRACE(e.party);
        const MonsterPartyRecord* record = MonsterPartyTable::instance().find(e.party);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->id, e.party);
        std::vector<s32> hits;
        s32 actions = 0, damage = 0;
        for (u32 slot = 0; slot < MonsterPartyRecord::kSlotCount; ++slot) {
            const s16 id = record->slots[slot].monsterId;
            if (id < 0) continue;
            const MonsterParameter* m = MonsterManager::instance().findMonster(id);
            ASSERT_NE(m, nullptr) << id;
            SampleFighter monster(static_cast<s32>(5 + slot), 1);
            monster.record = m;
            monster.base = btl::readMonsterBlocks(*m);
            monster.level = m->level;
            monster.setHpAll(m->hp);
            EXPECT_EQ(btl::calcHitRate(hero, monster), 100) << id;
            const s32 least = leastHit(hero, monster);
            ASSERT_GE(least, 1);
            const s32 needed = (m->hp + least - 1) / least;
            hits.push_back(needed);
            actions += needed;
            // The monster acts until the hero's blow that fells it: as often as its gauge
            // fills in that time, and once more for a gauge that started full.
            const s32 turns = actions * heroTurn / FramesPerTurn(monster) + 1;
            damage += turns * mostHit(monster, hero);
        }
        EXPECT_EQ(hits, e.hits);
        EXPECT_EQ(actions, e.heroActions);
        EXPECT_EQ(damage, e.worstDamage);
        EXPECT_LT(damage, hero.getHp()->current);
    }
}

}  // namespace
