// A monster's base values read from its record, every field a different value.
#include <gtest/gtest.h>

#include "tools/chaindata/chaindata_writer.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/fighter/monster_blocks.h"

namespace {

// Builds one monster description, writes it to a pack in memory, has the shared MonsterManager
// parse that pack, and looks the record up by id. A few fields are checked on the record itself.
// The rest go through readMonsterBlocks, which sorts them into stats, attack, defence and magic
// blocks. Because the values differ, a field read from a neighbour's place fails its own check.
TEST(MonsterBlocksTest, EveryFieldFromItsOffset)
{
    orvtool::MonsterDesc d;
    d.id = 31;
    d.level = 7;
    d.hp = 123456;
    d.mp = 321;
    // Gives 11, 12, 13, 14, 15, so two stats read in swapped order do not match.
    for (u8 i = 0; i < 5; ++i) d.stats[i] = static_cast<u8>(11 + i);
    d.attack = 4321;
    d.hitRate = 0xFFF6;  // -10 read signed by the hit rate
    d.elements = 0x0814;
    d.backRowFactor = 2048;
    d.targetBackRowFactor = 3072;
    // Both masks have bits set above and below bit 32, so losing or swapping a 32-bit half changes
    // the value.
    d.addedConditions[0] = 0x0000000500000002ull;
    d.addedConditions[1] = 0x0000004000000100ull;
    d.addedChances[0] = 25;
    d.addedChances[1] = -3;
    d.races = 0x0102;
    d.defence = 777;
    d.evade = 12;
    d.absorbElements = 0x0010;
    d.resistElements = 0x1020;
    d.immunities = 0x0000008000000200ull;
    d.raceGuard = 0x0400;
    d.weakElements = 0x0040;
    d.magicDefence = -20;
    d.magicEvade = 9;
    d.pairs[0][0] = 501;
    d.pairs[0][1] = 33;
    d.dropItems[0] = 601;
    orvtool::MonsterChainDesc chain;
    chain.monsters = {d};
    const orvtool::Bytes pack = orvtool::WriteMonsterPack(chain);
    MonsterManager& m = MonsterManager::instance();
    ASSERT_TRUE(m.parse(ByteSpan(pack.data(), pack.size())));
    const MonsterParameter* r = m.findMonster(31);
    // Stops the test here when the id is not found, since the lines below dereference the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->hp, 123456);
    EXPECT_EQ(r->mp, 321);
    EXPECT_EQ(r->level, 7);
    EXPECT_EQ(r->getPairA(0), 501);  // the steal entries follow the drops
    EXPECT_EQ(r->getPairB(0), 33);
    EXPECT_EQ(r->get4(0), 601);

    const btl::MonsterBlocks b = btl::readMonsterBlocks(*r);
    // Follows the index order of d.stats: strength must come from entry 0 and spirit from entry 4.
    const u8 stats[5] = {b.stats.strength, b.stats.vitality, b.stats.agility, b.stats.intellect, b.stats.spirit};
    for (u8 i = 0; i < 5; ++i) EXPECT_EQ(stats[i], 11 + i);
    EXPECT_EQ(b.attack.attack, 4321);
    // The block holds the raw 16 bits, 65526, not -10.
    EXPECT_EQ(b.attack.hitRate, 0xFFF6);
    EXPECT_EQ(b.attack.elements, 0x0814);
    EXPECT_EQ(b.attack.backRowFactor, 2048);
    EXPECT_EQ(b.attack.targetBackRowFactor, 3072);
    EXPECT_EQ(b.attack.addedEffects[0].conditions, 0x0000000500000002ull);
    EXPECT_EQ(b.attack.addedEffects[1].conditions, 0x0000004000000100ull);
    EXPECT_EQ(b.attack.addedEffects[0].chance, 25);
    EXPECT_EQ(b.attack.addedEffects[1].chance, -3);
    EXPECT_EQ(b.attack.races, 0x0102);
    EXPECT_EQ(b.defence.defence, 777);
    EXPECT_EQ(b.defence.evade, 12);
    EXPECT_EQ(b.defence.absorbElements, 0x0010);
    EXPECT_EQ(b.defence.resistElements, 0x1020);
    EXPECT_EQ(b.defence.immunities, 0x0000008000000200ull);
    EXPECT_EQ(b.defence.raceGuard, 0x0400);
    EXPECT_EQ(b.magic.weakElements, 0x0040);
    EXPECT_EQ(b.magic.magicDefence, -20);
    EXPECT_EQ(b.magic.magicEvade, 9);
    // The manager is shared, so the parsed monster is dropped once the last check is done.
    m.unload();
}

}  // namespace
