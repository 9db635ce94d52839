// The presentation records read from the game's data: a monster's effects info by action and
// monster (with its fallback), its kind and number offset, a spell's type and flags, an
// action's presentation record and its position record per battle layout and side.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/battle/action_look_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/playback/game_records.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

// Checks that btl::GameRecords turns raw game data into the values the battle playback uses. Each
// test builds records with known contents, either as a pack parsed from memory or as files in a
// scratch tree, and loads them into a process-wide manager. It then queries the fixture's
// GameRecords, which is never handed the data directly, so loading has to come before the query.
// Lookups with an unknown id are expected to return false.
void Put16(orvtool::Bytes& b, u32 at, s32 v)
{
    // Narrowing first makes the two copied bytes the value itself, not whichever half of the s32
    // lies first in memory. Values outside the s16 range would not survive.
    const s16 x = static_cast<s16>(v);
    std::memcpy(b.data() + at, &x, 2);
}
// Copies four bytes in host order without a bounds check, so the caller must keep at + 4 within
// the record.
void Put32(orvtool::Bytes& b, u32 at, s32 v) { std::memcpy(b.data() + at, &v, 4); }

class GameRecordsTest : public orvtest::ScratchDataTreeTest {
protected:
    // The managers are singletons that outlive the fixture, so each is unloaded here. Otherwise
    // records from one test could still answer lookups in the next.
    void TearDown() override
    {
        MonsterManager::instance().unload();
        common::AbilityData::instance().unload();
        pl::PlayerParty::instance().unloadChainData();
        btl::BattleParameter::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }
    btl::GameRecords records;
};

TEST_F(GameRecordsTest, MonsterEffectsInfoFieldsAndFallback)
{
    orvtool::MonsterChainDesc chain;
    orvtool::Bytes info = orvtool::VariantRecord(700, 42);
    // Pairs of byte offset and value for the 16-bit fields. Neighbours such as motion (201 at 2)
    // and triggerMotion (202 at 4) differ, so reading the wrong offset fails. Byte 15 and the
    // 32-bit value at 16 have other widths and are set separately below.
    const std::pair<u32, s32> fields16[] = {{2, 201}, {4, 202}, {6, 3}, {8, 41}, {10, 2}, {20, 100}, {22, 200},
                                            {24, 300}, {26, 9}, {28, 55}, {30, 5}, {52, 120}, {54, 7}, {60, 121},
                                            {62, 8}};
    for (const auto& [at, v] : fields16) Put16(info, at, v);
    info[15] = 2;
    Put32(info, 16, 14);
    chain.raw[11] = info;
    // This record is keyed by action 700 alone, with no monster id. Its package sits at byte 8,
    // the same offset as in the monster's own record.
    orvtool::Bytes fallback = orvtool::IdRecord(68, 700);
    Put16(fallback, 8, 77);
    chain.raw[5] = fallback;
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(chain);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));

    btl::MonsterEffectInfo i;
    ASSERT_TRUE(records.monsterEffects(700, 42, &i));
    EXPECT_EQ(i.motion, 201);
    EXPECT_EQ(i.triggerMotion, 202);
    EXPECT_EQ(i.triggerFrame, 3);
    EXPECT_EQ(i.package, 41);
    EXPECT_EQ(i.number, 2);
    EXPECT_EQ(i.attachKind, 2);
    EXPECT_EQ(i.length, 14);
    EXPECT_EQ(i.facing[0], 100);
    EXPECT_EQ(i.facing[1], 200);
    EXPECT_EQ(i.secondMotion, 300);
    EXPECT_EQ(i.secondFrame, 9);
    EXPECT_EQ(i.secondPackage, 55);
    EXPECT_EQ(i.secondNumber, 5);
    EXPECT_EQ(i.soundGroup, 120);
    EXPECT_EQ(i.soundNumber, 7);
    EXPECT_EQ(i.secondSoundGroup, 121);
    EXPECT_EQ(i.secondSoundNumber, 8);
    btl::MonsterEffectInfo other;
    ASSERT_TRUE(records.monsterEffects(700, 43, &other));  // another monster: the fallback
    EXPECT_EQ(other.package, 77);
    // Monster 42 has a record, but only for action 700. Action 701 is in neither table, so there
    // is nothing to fall back to.
    EXPECT_FALSE(records.monsterEffects(701, 42, &other));
}

TEST_F(GameRecordsTest, MonsterKindAndNumberOffset)
{
    orvtool::MonsterChainDesc chain;
    orvtool::MonsterDesc m;
    m.id = 42;
    m.battleClass = 6;
    chain.monsters.push_back(m);
    orvtool::Bytes display = orvtool::IdRecord(84, 42);
    // Three consecutive 32-bit values become x, y and z of the number offset; the negative one
    // checks that the sign survives.
    Put32(display, 40, 1);
    Put32(display, 44, 5);
    Put32(display, 48, -2);
    chain.raw[4] = display;
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(chain);
    ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));
    btl::BattleMonster monster;
    // The monster is set up from the parsed pack's own record, so parse() must have succeeded
    // first.
    monster.mbSetup(MonsterManager::instance().findMonster(42));
    const btl::MonsterLook look = records.monster(monster);
    EXPECT_EQ(look.kind, 6);
    EXPECT_EQ(look.defeatStyle, 0);
    EXPECT_EQ(look.numberOffset.x, 1);
    EXPECT_EQ(look.numberOffset.y, 5);
    EXPECT_EQ(look.numberOffset.z, -2);
}

TEST_F(GameRecordsTest, SpellTypeFlightAndGroup)
{
    orvtool::MagicDesc flying;
    flying.id = 30;
    flying.school = 1;
    // Bit 2 of the field bits is what makes fliesBack true, while bit 0 of the other spell's flags
    // makes group true. Each spell sets just one of them, so mixing up the two sources would show.
    flying.fieldBits = 1u << 2;
    orvtool::MagicDesc group;
    group.id = 31;
    group.school = 6;
    group.flags = 1;
    put("magic_parameter.bbd", orvtool::WriteMagicTable({flying, group}));
    orvtool::AbilityDesc ability;
    ability.id = 1;
    put("ability.bbd", orvtool::WriteAbilityTable({ability}));
    common::AbilityData::instance().load();
    btl::SpellInfo s;
    ASSERT_TRUE(records.spell(30, &s));
    EXPECT_EQ(s.type, 1);
    EXPECT_TRUE(s.fliesBack);
    EXPECT_FALSE(s.group);
    // The same s is reused and still holds the flying spell's values, so the call must overwrite
    // fliesBack with false as well as set group.
    ASSERT_TRUE(records.spell(31, &s));
    EXPECT_EQ(s.type, 6);
    EXPECT_FALSE(s.fliesBack);
    EXPECT_TRUE(s.group);
    EXPECT_FALSE(records.spell(32, &s));
}

TEST_F(GameRecordsTest, ActionPresentationRecordFieldsByParameter)
{
    orvtool::ActionLookDesc fire;
    fire.id = 4001;
    fire.attachKind = 1;
    for (u8 i = 0; i < 6; ++i) fire.idsHead[i] = static_cast<u8>(0xA0 + i);
    fire.package = 301;
    fire.number = 2;
    fire.idsTail[0] = 0xB0;
    fire.idsTail[1] = 0xB1;
    fire.soundGroup = 120;
    fire.soundNumber = 7;
    fire.length = 14;
    orvtool::ActionLookDesc reflect;
    reflect.id = btl::PresentationRecords::kReflectRecord;
    reflect.package = 11;
    orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
    chain.defaultRecords = {orvtool::WriteActionLook(fire), orvtool::WriteActionLook(reflect)};
    put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
    ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());

    btl::PresentationRecord r;
    ASSERT_TRUE(records.presentation(4001, &r));
    EXPECT_EQ(r.attachKind, 1);
    EXPECT_EQ(r.package, 301);
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.soundGroup, 120);
    EXPECT_EQ(r.soundNumber, 7);
    EXPECT_EQ(r.length, 14);
    // The ids handed to a flight: the record's bytes 4-15, the package at their byte 6.
    const u8 ids[12] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x2D, 0x01, 0x02, 0x00, 0xB0, 0xB1};
    // Package 301 is 0x012D, stored low byte first as 2D 01, and number 2 follows as 02 00. With
    // six head bytes before and two tail bytes after, that makes 12.
    EXPECT_EQ(std::memcmp(r.ids, ids, sizeof ids), 0);
    ASSERT_TRUE(records.presentation(btl::PresentationRecords::kReflectRecord, &r));
    EXPECT_EQ(r.package, 11);
    EXPECT_FALSE(records.presentation(4002, &r));
}

TEST_F(GameRecordsTest, PositionRecordEntryPerLayoutAndSide)
{
    orvtool::PositionRecordDesc area;
    area.id = 4001;
    for (s32 layout = 0; layout < 3; ++layout) {
        for (s32 side = 0; side < 2; ++side) {
            // Numbers the six entries 1 to 6, so each has its own position. Layout 2, side 1 gives
            // k = 6 and therefore 24576, -12288, 6144; a swapped layout and side would pick
            // another entry.
            const s32 k = layout * 2 + side + 1;
            area.at[layout][side] = {k * 4096, -k * 2048, k * 1024, 0};
        }
    }
    // The record holds degrees scaled by 4096, while the entry read back uses 65536 steps per
    // turn. So 90 degrees becomes 65536 / 4 = 0x4000, and 180 degrees becomes 0x8000.
    area.at[2][1].facing = 90 * 4096;  // a quarter turn
    area.at[1][0].facing = 180 * 4096;
    orvtool::BattleParamDesc d;
    d.layouts.resize(1);
    d.kicks = {orvtool::ToKickDesc(area)};
    const orvtool::Bytes pack = orvtool::WriteBattleParamPack(d);
    ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));

    struct Case {
        s32 layout, side, x, y, z;
        AngleIndex facing;
    };
    const Case cases[] = {{0, 0, 4096, -2048, 1024, 0},       {0, 1, 8192, -4096, 2048, 0},
                          {1, 0, 12288, -6144, 3072, 0x8000}, {1, 1, 16384, -8192, 4096, 0},
                          {2, 0, 20480, -10240, 5120, 0},     {2, 1, 24576, -12288, 6144, 0x4000}};
    for (const Case& c : cases) {
        // Adds the layout and side to any failure message, since all six cases share the same
        // assertions.
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " side " << c.side);
        btl::PositionEntry e;
        ASSERT_TRUE(records.position(4001, c.layout, c.side, &e));
        EXPECT_EQ(e.position.x, c.x);
        EXPECT_EQ(e.position.y, c.y);
        EXPECT_EQ(e.position.z, c.z);
        EXPECT_EQ(e.facing, c.facing);
    }
    btl::PositionEntry e;
    EXPECT_FALSE(records.position(4002, 0, 0, &e));   // no record for the action
    EXPECT_FALSE(records.position(4001, 0, -1, &e));  // no target named a fighter
}

}  // namespace
