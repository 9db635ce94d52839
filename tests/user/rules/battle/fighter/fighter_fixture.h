// A fighter of the base class alone (its conditions, base values and set abilities held by
// the test), recording doubles of the services it reports to, and the master tables its rules
// read, written into a scratch data tree.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/tables/tables_writer.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/item/data/item_bag.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "tests/support/quiet_fighter_models.h"

namespace fightertest {

using btl::BaseBattleCharacter;

// Stands in for a concrete fighter by answering the base class's virtual queries from public
// fields, so a test sets up a case by writing to a field before calling the rule. The hooks that
// matter to tests only count or record their calls.
class TestFighter : public BaseBattleCharacter {
public:
    TestFighter(s32 fighterId, s32 fighterSide)
    {
        // Runs before the id, side, active flag and model index are assigned, so the values given
        // here are the ones left in place when the constructor ends. Model index 7 is also the
        // number that shows up in the recorded model calls.
        initialize();
        setId(fighterId);
        side = fighterSide;
        active = 1;
        modelIndex = 7;
    }

    bool fadeInStep(s32) override { return true; }
    bool isModelLoading() const override { return false; }
    void hook9() override {}
    void onModelLoaded() override {}
    s32 getShownCondition() const override { return shownCondition; }
    // Only the condition currently shown has a colour; any other argument gives 0. With both
    // fields at their defaults the answer is 0 for every condition.
    s32 getConditionColourIndex(s32 c) const override { return c == shownCondition ? colourIndex : 0; }
    void onModelStateRequest() override { ++modelStateRequests; }
    // Hands out the fighter's own set, not a copy, so changes made by the rules are visible in the
    // public field afterwards.
    common::ConditionSet* getConditionSet() override { return &conditions; }
    const btl::FighterStats* getBaseStats() const override { return &baseStats; }
    const btl::AttackBlock* getBaseAttackBlock() const override { return &baseAttack; }
    const btl::DefenceBlock* getBaseDefenceBlock() const override { return &baseDefence; }
    const btl::MagicBlock* getBaseMagicBlock() const override { return &baseMagic; }
    bool hasSetAbility(u32 a) const override { return setAbilities.count(a) != 0; }
    bool isBerserkFixed() const override { return berserkFixed; }
    // Records the requested kind and reports success, so a test can check both which standby
    // motions were asked for and their order.
    bool playStandbyMotion(s32 kind) override
    {
        standby.push_back(kind);
        return true;
    }
    // Counts the call and then runs the base class's death handling, so a test sees the real
    // effects as well as the number of deaths.
    void die() override
    {
        ++deaths;
        BaseBattleCharacter::die();
    }
    u8 recordLevel() const override { return level; }
    const MonsterParameter* monsterRecord() const override { return record; }
    void afterResultsApplied() override { ++refreshes; }

    common::ConditionSet conditions;
    btl::FighterStats baseStats;
    btl::AttackBlock baseAttack;
    btl::DefenceBlock baseDefence;
    btl::MagicBlock baseMagic;
    std::set<u32> setAbilities;
    bool berserkFixed = false;
    s32 shownCondition = 0;
    s32 colourIndex = 0;
    u8 level = 0;
    // Not owned: a test that sets it must keep the record alive as long as the fighter. Null until
    // then.
    const MonsterParameter* record = nullptr;
    int deaths = 0;
    int refreshes = 0;
    int modelStateRequests = 0;
    std::vector<s32> standby;
};

// Every model call as one line of text.
class RecordingModels : public orvtest::QuietFighterModels {
public:
    bool isLoading(s32) const override { return loading; }
    void setPosition(s32 m, const FixedVec3& p) override { log("position", m, p.x, p.y, p.z); }
    void setRotation(s32 m, s32 x, s32 y, s32 z) override { log("rotation", m, x, y, z); }
    // Every motion exists except the one named by the test. The default of -1 leaves all
    // non-negative motion ids available.
    bool hasMotion(s32, s32 motion) const override { return motion != missingMotion; }
    // The loop flag is written as a number, so model 7 starting motion 12 looped with blend 4
    // gives "motion 7 12 1 4".
    void startMotion(s32 m, s32 motion, bool loop, s32 blend) override { log("motion", m, motion, loop, blend); }
    // Motions count as finished at once, so code that waits for an end never has to be stepped
    // through frames.
    bool isMotionEnd(s32) const override { return true; }
    s32 getMotionId(s32) const override { return 0; }
    void setMotionSpeed(s32 m, Fixed32 s) override { log("speed", m, s); }
    void setAlpha(s32 m, s32 a) override { log("alpha", m, a); }
    void setShadowAlpha(s32 m, s32 a) override { log("shadow", m, a); }
    void setShadowScale(s32 m, const FixedVec3& s) override { log("shadowscale", m, s.x, s.y, s.z); }
    void setPolygonMode(s32 m, u32 mode) override { log("polygon", m, static_cast<s32>(mode)); }
    void setLightMask(s32 m, u32 mask) override { log("lights", m, static_cast<s32>(mask)); }
    void setMaterial(s32 m, u16 a, u16 d) override { log("material", m, a, d); }
    void setEmission(s32 m, u16 c) override { log("emission", m, c); }
    // The request is logged but the result is null, so only paths that accept a missing model can
    // be driven through this double.
    ds::sys3d::CModel* getModel(s32 m) override
    {
        log("model", m);
        return nullptr;
    }
    // Writes one cell and leaves the rest of the matrix as the caller had it. The value is the
    // model index in 12-bit fixed point: model 7 gives 28672. Being const, it can't add to the
    // log.
    void getMatrix(s32 m, FixedMatrix43* out) const override { out->m[3][0] = m * 4096; }
    // Puts the unscaled model index in a different cell from getMatrix, so a test can tell which
    // source a position came from. The joint "none" reports failure, yet the call is still logged
    // and the cell still written.
    bool getJointMatrix(s32 m, const char* joint, FixedMatrix43* out, bool recompute) override
    {
        log((std::string("joint ") + joint).c_str(), m, recompute);
        out->m[3][1] = m;
        return std::string(joint) != "none";
    }

    // Appends each value after a space, left to right, in plain decimal. Fixed-point arguments
    // appear raw, so 1.0 with 12 fraction bits reads as 4096. Expected strings in tests depend on
    // this exact format.
    template <typename... Args>
    void log(const char* what, Args... values)
    {
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        calls.push_back(line);
    }

    bool loading = false;
    s32 missingMotion = -1;
    std::vector<std::string> calls;
};

class FakeEffects : public btl::BattleEffects {
public:
    // No handle is alive until a test inserts it; erasing it again simulates the effect ending.
    bool isAlive(s32 handle) const override { return alive.count(handle) != 0; }
    std::set<s32> alive;
};

class CountingHud : public btl::BattleHud {
public:
    void refreshNumbers(const BaseBattleCharacter& f) override { refreshed.push_back(f.getId()); }
    std::vector<s16> refreshed;
};

class RecordingRules : public btl::BattleRules {
public:
    // Only notes the id; the fighter itself is left unchanged, so a test can inspect it after the
    // request.
    void requestRemoval(BaseBattleCharacter& f) override { removed.push_back(f.getId()); }
    s32 currentPartId() const override { return partId; }
    std::vector<s16> removed;
    s32 partId = 8;
};

// Projects by dropping the 12 fraction bits and ignoring z. The y result deliberately exceeds 16
// bits: a point at y = 0 gives 0x12345, which a caller keeping the low half sees as 0x2345, or
// 9029.
class FixedView : public btl::BattleView {
public:
    FixedVec3 cameraPosition() const override { return camera; }
    void worldToScreen(const FixedVec3& p, s32* x, s32* y) const override
    {
        *x = p.x >> 12;
        *y = 0x12345 + (p.y >> 12);  // the caller keeps the low 16 bits
    }
    void startShake(s32 frames, Fixed32 xy, Fixed32 z) override { shakes.push_back({frames, xy, z}); }
    std::vector<std::array<s32, 3>> shakes;
    FixedVec3 camera{0, 0, 0};
};

class RecordingSounds : public btl::BattleSounds {
public:
    // Packs both numbers into one: group 2, id 15 is stored as 2015. The packing is unambiguous
    // only for ids from 0 to 999.
    void playSE(s32 group, s32 id) override { played.push_back(group * 1000 + id); }
    std::vector<s32> played;
};

// Abilities and their waits (whole units), items and their spell links, and conditions with
// durations and removal masks, as the fighter tests use them.
class FighterTest : public orvtest::ScratchDataTreeTest {
protected:
    static constexpr s16 kPotion = 100;     // casts ability 200
    static constexpr s16 kEther = 300;      // casts nothing: its own id's wait
    static constexpr s16 kBomb = 301;
    static constexpr s16 kPhoenix = 302;

    // The order matters: the base class sets up first, the tables are written next, and only then
    // do the singletons load them. The service pointers are wired last.
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        std::vector<orvtool::AbilityDesc> abilities;
        // Pairs of ability id and wait. Id 200 is the potion's spell, with wait 5, while id 300
        // equals the ether's own item id, with wait 7, so the two lookup routes give different
        // answers.
        for (auto [id, wait] : std::vector<std::pair<u32, u32>>{
                 {1, 2}, {5, 9}, {10, 3}, {11, 4}, {65, 6}, {200, 5}, {300, 7}, {42, 8}}) {
            orvtool::AbilityDesc a;
            a.id = id;
            a.actionWait = wait;
            abilities.push_back(a);
        }
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        orvtool::MagicDesc raise;  // kind bit 0, revives (condition 9)
        raise.id = 20;
        // Condition masks use bit n for condition n, here and in the other tables below.
        raise.conditions = 1ull << 9;
        orvtool::MagicDesc soft;  // kind bit 0, cures stone
        soft.id = 21;
        soft.conditions = 1ull << 3;
        orvtool::MagicDesc life;  // kind bit 0, element bit 0
        life.id = 22;
        life.fieldBits = 1;
        orvtool::MagicDesc plain;  // condition 9 but kind bit 0 clear
        plain.id = 23;
        plain.conditions = 1ull << 9;
        orvtool::MagicDesc fire;  // uses intellect, fire, adds condition 5
        fire.id = 30;
        fire.power = 20;
        fire.school = 1;
        fire.fieldBits = 0x0010;
        fire.conditions = 1ull << 5;
        orvtool::MagicDesc toad;  // splits among its targets, adds condition 4
        toad.id = 31;
        toad.power = 10;
        toad.flags = 0x40;
        toad.conditions = 1ull << 4;
        orvtool::MagicDesc death;
        death.id = 74;
        death.conditions = 1ull << 9;
        orvtool::MagicDesc bolt;  // reflectable damage, uses intellect
        bolt.id = 32;
        bolt.power = 20;
        bolt.school = 1;
        bolt.flags = 0x02;
        // The byte patches below address records by position in this list, so inserting or
        // reordering entries means adjusting their index ranges.
        std::vector<orvtool::MagicDesc> magic = {raise, soft, life, plain, fire, toad, death, bolt};
        orvtool::Bytes magicTable = orvtool::WriteMagicTable(magic);
        // Set directly in the written bytes, 36 per record: raise, soft and life get offsets 20,
        // 56 and 92. The fourth record, plain, is skipped so that it differs from raise in this
        // bit.
        for (u32 i = 0; i < 3; ++i) magicTable[36 * i + 20] = 1;  // the kind byte
        // Covers fire and toad only, at offsets 150 and 186.
        for (u32 i = 4; i < 6; ++i) magicTable[36 * i + 6] = 80;  // the magic hit
        put("magic_parameter.bbd", magicTable);
        std::vector<orvtool::ConditionDesc> conditions;
        for (s16 n = 0; n <= 38; ++n) {
            orvtool::ConditionDesc c;
            c.number = n;
            // Condition 2 lasts 10, condition 16 lasts 4 and condition 5 lasts 3; all others get
            // 0.
            c.duration = n == 2 ? 10 : (n == 16 ? 4 : (n == 5 ? 3 : 0));
            if (n == 4 || n == 5) c.flags = 1u << 9;  // infliction rolls the status rate
            // Condition 9 lists 8, 10 and 15 in its removal mask, and condition 3 lists 8 and 11,
            // so the two overlap only in 8.
            if (n == 9) c.removal = (1ull << 8) | (1ull << 15) | (1ull << 10);
            if (n == 3) c.removal = (1ull << 11) | (1ull << 8);
            conditions.push_back(c);
        }
        put("condition_parameter.bbd", orvtool::WriteConditionTable(conditions));
        // The writer takes four item lists; only the first is filled, the other three stay empty.
        std::vector<orvtool::ItemDesc> items[4];
        orvtool::ItemDesc potion;
        potion.id = kPotion;
        potion.spellId = 200;
        orvtool::ItemDesc ether;
        ether.id = kEther;
        ether.spellId = -1;
        orvtool::ItemDesc bomb;
        bomb.id = kBomb;
        orvtool::ItemDesc phoenix;  // flag byte bit 0, cures death
        phoenix.id = kPhoenix;
        phoenix.conditions = 1ull << 9;
        phoenix.consumableFlags = 1;
        items[0] = {potion, ether, bomb, phoenix};
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        common::AbilityData::instance().load();
        common::ConditionParameter::instance().load();
        ItemManager::instance().load();

        // The service table is global and receives bare pointers to this fixture's members, which
        // is why TearDown must reset it before they are destroyed.
        btl::FighterServices& s = btl::fighterServices();
        s.models = &models;
        s.effects = &effects;
        s.hud = &hud;
        s.rules = &rules;
        s.sounds = &sounds;
        s.view = &view;
        s.bag = &bag;
        bag.clear();
    }

    // Undoes all the process-wide state the tests touch, so nothing carries over into the next
    // one. The tables are unloaded before the base class tears down.
    void TearDown() override
    {
        btl::fighterServices() = {};
        btl::FlagBits32::instance().word = 0;
        btl::BattleParameter::instance().clear();
        common::AbilityData::instance().unload();
        common::ConditionParameter::instance().unload();
        ItemManager::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }

    // GoogleTest builds a new fixture object for each test, so these recorders start out empty
    // every time.
    RecordingModels models;
    FakeEffects effects;
    CountingHud hud;
    RecordingRules rules;
    RecordingSounds sounds;
    FixedView view;
    ItemBag bag{};
};

}  // namespace fightertest
