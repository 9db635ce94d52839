/*
 * Builds the small battle that the behaviour tests share and takes it down again. Setup writes the
 * master tables and loads them into shared singletons, resets the global flags, fills both sides
 * with fighters and then hands the doubles to a new manager. The order matters: tables and
 * fighters are in place before the manager is built and reset, and the thinker is given the
 * manager last, because each of the two refers to the other.
 */
#include "tests/user/rules/battle/behavior/behavior_fixture.h"

#include <cstring>

#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace behaviortest {

namespace {
struct AbilitySpec {
    u32 id;
    u16 flags;        // bit 8: provokes counters
    u16 targetFlags;  // byte 38
    u8 targetType;    // byte 40
};
}  // namespace

void BehaviorTest::SetUp()
{
    FighterTest::SetUp();
    const AbilitySpec specs[] = {
        {1, 0x100, 0x0004, 0},  // fight: provokes counters; bit 2 aims a counter at the attacker
        {kFire, 0, 0, 0},
        {kPairSpell, 0, 0, 0},     // one monster
        {4101, 0, 0x0004, 0},      // every monster
        {kCounterAbility, 0, 0x0020, 0},
        {kReachFallen, 0, 0x0030, 0},  // a command of its own that may reach fallen fighters
    };
    std::vector<orvtool::AbilityDesc> descs;
    for (const AbilitySpec& s : specs) {
        orvtool::AbilityDesc d;
        d.id = s.id;
        d.actionWait = 2;
        d.flags = s.flags;
        d.allowed = ~0ull;
        descs.push_back(d);
    }
    orvtool::Bytes table = orvtool::WriteAbilityTable(descs);
    // The descriptors above set no target fields, so these are patched into the written bytes.
    // Records lie 44 bytes apart in the order of specs, flags low byte first: for kReachFallen,
    // index 5, 0x30 goes to byte 44 * 5 + 38 = 258 and 0 to byte 259.
    for (u32 i = 0; i < std::size(specs); ++i) {
        table[44 * i + 38] = static_cast<u8>(specs[i].targetFlags);
        table[44 * i + 39] = static_cast<u8>(specs[i].targetFlags >> 8);
        table[44 * i + 40] = specs[i].targetType;
    }
    put("ability.bbd", table);
    orvtool::MagicDesc fire;
    fire.id = kFire;
    fire.power = 5;
    orvtool::MagicDesc pair;
    pair.id = kPairSpell;
    pair.power = 5;
    put("magic_parameter.bbd", orvtool::WriteMagicTable({fire, pair}));
    common::AbilityData::instance().load();
    std::vector<orvtool::ItemDesc> items[4];
    for (s32 id : {s32{kPotion}, s32{kEther}, s32{kBomb}, btl::rule::kAutoItem}) {
        orvtool::ItemDesc d;
        d.id = static_cast<s16>(id);
        d.spellId = -1;
        items[0].push_back(d);
    }
    put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
    ItemManager::instance().load();

    orvtool::BattleParamDesc param;
    // Characters 10 and 11 (members 0 and 1): sync 0 casts nothing, 1 and 2 the pair spell
    // for 20 MP.
    orvtool::PairDesc p;
    p.a = 11;
    p.b = 10;
    // One group of four bytes per sync value: 0x04, 0x10 read low byte first is 0x1004 = 4100,
    // which is kPairSpell, and 20 is its cost.
    p.rest = {0, 0, 0, 0, 0x04, 0x10, 20, 0, 0x04, 0x10, 20, 0};
    param.pairs.push_back(p);
    // The random spells: weights 30 and 30 (a roll of 60 or more walks past the table).
    param.managerRecords.push_back({kFire, 0, 30, 0});
    param.managerRecords.push_back({kFire, 0, 30, 0});
    const orvtool::Bytes pack = orvtool::WriteBattleParamPack(param);
    // A failed parse leaves SetUp here with behaviors still null, and the test body is then not
    // run.
    ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));

    evt::FlagManager::clearAll();
    // Assigned rather than OR-ed, so bits that an earlier test left in the shared word are
    // dropped.
    btl::FlagBits32::instance().word = 1u << btl::FlagBits32::kSurelyHit;
    for (s32 id = 0; id < 3; ++id) {
        Fighter& f = fighters.emplace_back(id, BaseBattleCharacter::kSideParty, id);
        party.members[id] = &f;
    }
    for (s32 id = 5; id < 7; ++id) {
        Fighter& f = fighters.emplace_back(id, BaseBattleCharacter::kSideMonster, -1);
        monsters.monsters[id - 5] = &f;
    }
    btl::BehaviorServices services;
    services.player = &player;
    services.effects = &runningEffects;
    services.targets = &targets;
    services.script = &script;
    services.thinker = &thinker;
    services.playerDirector = &playerDirector;
    services.monsterDirector = &monsterDirector;
    services.equipment = &equipment;
    services.members = &members;
    services.flow = &flow;
    behaviors = std::make_unique<BattleBehaviorManager>(characters, services);
    behaviors->reset();
    thinker.manager = behaviors.get();
}

void BehaviorTest::TearDown()
{
    // The manager goes first, while the doubles it points to and the base fixture are still up.
    behaviors.reset();
    evt::FlagManager::clearAll();
    FighterTest::TearDown();
}

}  // namespace behaviortest
