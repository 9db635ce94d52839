// The ability and magic tables: look-ups by id, the partial last record, load failures and
// the record queries.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/user/common/table_tree.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"

namespace {

using common::AbilityData;
using orvtool::AbilityDesc;
using orvtool::MagicDesc;

// The tables sit in one shared instance that outlives a single test, so the fixture supplies a way
// to empty it; records left behind would still be found by the next test.
class AbilityDataTest : public tabletest::TableTreeTest {
protected:
    void unloadTables() override { AbilityData::instance().unload(); }

    void putTables(const tabletest::Bytes& abilities, const tabletest::Bytes& magic)
    {
        // Both files are written together because load reads both, and stops the program when
        // either is missing or empty.
        put("ability.bbd", abilities);
        put("magic_parameter.bbd", magic);
    }
};

TEST_F(AbilityDataTest, FindsAbilitiesAndSpellsById)
{
    AbilityDesc fight;
    fight.id = 1;
    fight.nameMessageId = 70001;
    fight.helpMessageId = 70501;
    fight.actionWait = 12;
    // 0x0283 sets bits 0, 1, 7 and 9, which is enough for the usable, learnable, automatic and
    // known-command checks below to hold together.
    fight.flags = 0x0283;
    fight.variantA = 4;
    fight.variantB = 5;
    fight.variantC = 6;
    // The filler is not zero, so a field read from the wrong offset would pick up 0xCD instead of
    // a harmless zero.
    fight.filler = 0xCD;
    AbilityDesc cure;
    cure.id = 300;
    cure.repeat = 1;
    MagicDesc cureMagic;
    cureMagic.id = 300;
    cureMagic.power = 40;
    cureMagic.school = 0;
    cureMagic.mpCost = 3;
    cureMagic.fieldBits = 0x0102;
    // Condition 35 is bit 3 of the high word and 0x200 is condition 9 in the low word, so the
    // record must give back ConditionSet(0x200, 8).
    cureMagic.conditions = (u64{1} << 35) | 0x200;
    cureMagic.flags = 0x30;
    cureMagic.filler = 0xEF;
    MagicDesc zero;  // id 0 is never found
    putTables(orvtool::WriteAbilityTable({fight, cure}), orvtool::WriteMagicTable({zero, cureMagic}));

    AbilityData& data = AbilityData::instance();
    data.load();
    EXPECT_EQ(data.abilityCount(), 2u);
    // The record with id 0 still counts: the count comes from the file size, not from the ids that
    // can be found.
    EXPECT_EQ(data.magicCount(), 2u);

    const AbilityRecord* a = data.findAbility(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nameMessageId, 70001u);
    EXPECT_EQ(a->helpMessageId, 70501u);
    EXPECT_EQ(a->actionWait, 12u);
    EXPECT_EQ(a->repeat, 0u);
    EXPECT_TRUE(a->isUsable());
    EXPECT_TRUE(a->isLearnable());
    EXPECT_EQ(a->flags & AbilityRecord::kFlagAutomatic, AbilityRecord::kFlagAutomatic);
    EXPECT_EQ(a->flags & AbilityRecord::kFlagKnownCommand, AbilityRecord::kFlagKnownCommand);
    EXPECT_EQ(a->variantA, 4);
    EXPECT_EQ(a->variantC, 6);
    EXPECT_EQ(data.findAbility(300)->repeat, 1u);
    EXPECT_EQ(data.findAbility(2), nullptr);

    const MagicRecord* m = data.findMagic(300);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->power, 40);
    EXPECT_EQ(m->mpCost, 3);
    EXPECT_EQ(m->fieldBits, 0x0102);
    EXPECT_EQ(m->conditions(), common::ConditionSet(0x200, 8));
    EXPECT_TRUE(m->isUsableInBattle());
    EXPECT_TRUE(m->isUsableInField());
    EXPECT_EQ(data.findMagic(0), nullptr);
    // Spell ids are signed, so a negative id has to miss as well, and must not match the spell
    // with the same magnitude.
    EXPECT_EQ(data.findMagic(-300), nullptr);
    EXPECT_EQ(data.findMagic(301), nullptr);

    // The report line begins with an ideographic space, so an ordinary space would not match here.
    EXPECT_NE(console().find("\u3000- Max Ability Number : [2]\n////"), std::string::npos);
}

TEST_F(AbilityDataTest, PartialLastRecordIsCountedAndReadsZerosPastTheFile)
{
    AbilityDesc first;
    first.id = 10;
    AbilityDesc last;
    last.id = 77;
    last.nameMessageId = 0x01020304;
    last.flags = 0xFFFF;
    last.variantC = 9;
    tabletest::Bytes abilities = orvtool::WriteAbilityTable({first, last});
    // A full ability record is 44 bytes, so 56 bytes round up to two records, the second holding
    // 12 bytes of its own.
    abilities.resize(44 + 12);  // the last record keeps its id and name id only
    MagicDesc spell;
    spell.id = 500;
    spell.power = 25;
    spell.flags = 0x20;
    tabletest::Bytes magic = orvtool::WriteMagicRecord(spell);
    // Four bytes of a 36-byte spell record still count as one; id and power survive, while the
    // flags are lost and the field check turns false.
    magic.resize(4);
    putTables(abilities, magic);

    AbilityData& data = AbilityData::instance();
    data.load();
    EXPECT_EQ(data.abilityCount(), 2u);
    const AbilityRecord* a = data.findAbility(77);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nameMessageId, 0x01020304u);
    // The record was written with 0xFFFF, so a zero here can only come from the padding past the
    // end of the file.
    EXPECT_EQ(a->flags, 0);
    EXPECT_EQ(a->variantC, 0);
    EXPECT_FALSE(a->isUsable());
    EXPECT_EQ(data.magicCount(), 1u);
    ASSERT_NE(data.findMagic(500), nullptr);
    EXPECT_EQ(data.findMagic(500)->power, 25);
    EXPECT_FALSE(data.findMagic(500)->isUsableInField());
}

TEST_F(AbilityDataTest, ReloadReplacesBothTables)
{
    AbilityDesc a;
    a.id = 5;
    putTables(orvtool::WriteAbilityTable({a}), orvtool::WriteMagicTable({{7, 1}}));
    AbilityData& data = AbilityData::instance();
    data.load();
    a.id = 6;
    // The same record is written twice: the count of 2 below shows that duplicates are counted,
    // and the look-up still succeeds.
    putTables(orvtool::WriteAbilityTable({a, a}), orvtool::WriteMagicTable({{8, 1}}));
    // No unload comes between the two loads; load itself must drop the old records, or ids 5 and 7
    // would still be found.
    data.load();
    EXPECT_EQ(data.findAbility(5), nullptr);
    EXPECT_NE(data.findAbility(6), nullptr);
    EXPECT_EQ(data.abilityCount(), 2u);
    EXPECT_EQ(data.findMagic(7), nullptr);
    EXPECT_NE(data.findMagic(8), nullptr);
}

using AbilityDataDeathTest = AbilityDataTest;

TEST_F(AbilityDataDeathTest, MissingFilesStopNamingThem)
{
    // The exit happens in a child process, so the test goes on afterwards. With neither file
    // present the message names ability.bbd, which shows that it is read first.
    EXPECT_EXIT(AbilityData::instance().load(), testing::ExitedWithCode(1),
                "ability_data.*not load file \\[ ability\\.bbd \\]");
    put("ability.bbd", orvtool::WriteAbilityTable({AbilityDesc{}}));
    EXPECT_EXIT(AbilityData::instance().load(), testing::ExitedWithCode(1),
                "not load file \\[ magic_parameter\\.bbd \\]");
    // An empty file is treated like a missing one and stops with the same message.
    put("magic_parameter.bbd", {});
    EXPECT_EXIT(AbilityData::instance().load(), testing::ExitedWithCode(1),
                "not load file \\[ magic_parameter\\.bbd \\]");
}

AbilityRecord recordOf(const AbilityDesc& d)
{
    const tabletest::Bytes bytes = orvtool::WriteAbilityRecord(d);
    AbilityRecord r;
    // The record is copied out because the byte vector is destroyed on return; a pointer into it
    // would dangle.
    std::memcpy(&r, bytes.data(), sizeof r);
    return r;
}

TEST(AbilityRecord, UsableUnderTheAllowedConditionsOnly)
{
    AbilityDesc d;
    d.flags = AbilityRecord::kFlagUsable;
    d.allowed = (u64{1} << 5) | (u64{1} << 33);
    const AbilityRecord r = recordOf(d);
    common::ConditionSet none;
    EXPECT_TRUE(r.isUsableUnder(none));
    common::ConditionSet death;
    death.set(9);
    // Condition 9 is not among the allowed 5 and 33, and a single such condition is enough to
    // refuse.
    EXPECT_FALSE(r.isUsableUnder(death));
    common::ConditionSet allowed;
    allowed.set(5);
    allowed.set(33);
    EXPECT_TRUE(r.isUsableUnder(allowed));
    // Conditions above 38 are not looked at.
    common::ConditionSet high;
    high.set(40);
    EXPECT_TRUE(r.isUsableUnder(high));
    EXPECT_TRUE(r.isAllowedUnder(33));
    EXPECT_FALSE(r.isAllowedUnder(9));

    d.flags = 0;
    // Without the usable flag even an empty condition set is refused, so the flag is needed
    // besides the allowed conditions.
    EXPECT_FALSE(recordOf(d).isUsableUnder(none));
}

TEST(AbilityRecord, VariantChoiceAndSchoolCommands)
{
    AbilityDesc d;
    d.variantA = 1;
    d.variantB = 2;
    d.variantC = 3;
    const AbilityRecord r = recordOf(d);
    EXPECT_EQ(r.selectVariant(false, false), 1);
    EXPECT_EQ(r.selectVariant(true, false), 2);
    EXPECT_EQ(r.selectVariant(false, true), 3);
    // When both arguments are true the second one wins, giving variant C rather than B.
    EXPECT_EQ(r.selectVariant(true, true), 3);

    const std::pair<u8, u32> schools[] = {{0, 6}, {1, 5}, {2, 13}, {3, 18}, {4, 0}, {5, 0}, {6, 83}, {7, 0}};
    // Schools without a command give 0. The school is cast to int because a u8 would be printed as
    // a character.
    for (const auto& [school, command] : schools) EXPECT_EQ(MagicSchoolCommand(school), command) << int(school);
}

}  // namespace
