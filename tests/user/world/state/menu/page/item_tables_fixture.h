// A scratch tree with a small item table for the items page and its rules: consumables with
// distinct sort keys (a potion, an ether, a whole-party remedy, the field-acting items and a
// frog cure),
// two weapons, one armour, and important items of which two are decants; the efficacy table
// gives the potion 50 HP and the decants their abilities and presenter textures.
#pragma once

#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/state/param/game_parameter.h"

namespace itemtest {

// These ids tie the fixture together: the same constants build the item table, fill the bag and
// appear in the expected lists. The signed type matches the id that item() takes, while the bag's
// ids are read back as u16.
enum : s16 {
    kPotion = 1, kEther = 2, kRemedy = 3, kFrogCure = 4, kWeaponA = 6001, kWeaponB = 6002, kArmour = 7001,
    kDecant = 9000, kKey = 9001, kSchoolDecant = 9100, kLastSchoolDecant = 9103, kDecantAfterSchools = 9104,
};
// Plain key items (no decant), enough for the important list to scroll.
inline constexpr s16 kKeyItemFirst = 9200;
// Gives ids 9200 to 9215.
inline constexpr s32 kKeyItemCount = 16;
// An efficacy id must appear both in an item's efficacyId and as the first value of a record in
// SetUp, and an ability id both in such a record and in the ability table. Changing only one side
// breaks the link.
enum : u32 { kPotionEfficacy = 1, kDecantEfficacy = 10, kSchoolEfficacy = 11, kDecantAbility = 40, kSchoolAbility = 41 };
// Each ability's name is message kAbilityNameBase + its id.
inline constexpr u32 kAbilityNameBase = 60000;
inline constexpr u16 kPotionHp = 50;
// Bit masks to be combined: the default kUsable | kFieldUse is 6, and the remedy's flags with
// kWholeParty are 38.
inline constexpr u16 kFieldUse = 1u << 2, kUsable = 1u << 1, kWholeParty = 1u << 5;
// All get sort key 0 in SetUp, so sorted they fall between the ether (-5) and the remedy (12),
// with no order among themselves set by the key.
inline constexpr u16 kFieldItems[] = {5020, 5021, 5022, 5023, 5024, 5025, 5029, 5030, 5031};

// Writes its tables into the scratch tree, then loads them into process-wide singletons. Because
// those and the bag outlive a test, SetUp and TearDown both clear the bag and party, and TearDown
// unloads what was loaded.
class ItemTablesTest : public orvtest::ScratchDataTreeTest {
protected:
    // Message numbers come from the last three digits of the id, so items can share them: the
    // potion (1) and weapon A (6001) both get name 101 and help 201.
    static orvtool::ItemDesc item(s16 id, s16 sortKey, u16 flags = kUsable | kFieldUse)
    {
        orvtool::ItemDesc d;
        d.id = id;
        d.sortKey = sortKey;
        d.flags = flags;
        d.nameMessage = static_cast<u16>(100 + (id % 1000));
        d.helpMessage = static_cast<u16>(200 + (id % 1000));
        return d;
    }
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        // The position in this array is the category: 0 consumables, 1 weapons, 2 armour, 3
        // important items.
        std::vector<orvtool::ItemDesc> categories[4];
        orvtool::ItemDesc potion = item(kPotion, 30);
        potion.efficacyId = kPotionEfficacy;
        potion.consumableFlags = 1;  // recovery
        potion.effectNumber = 4;
        potion.useSoundArchive = 7;
        potion.useSoundIndex = 2;
        orvtool::ItemDesc remedy = item(kRemedy, 12, kUsable | kFieldUse | kWholeParty);
        // Shares the potion's efficacy record, so its 50 HP comes from the same place; the
        // whole-party flag sets the two apart.
        remedy.efficacyId = kPotionEfficacy;
        remedy.consumableFlags = 1;
        categories[0] = {potion, item(kEther, -5), remedy};
        for (u16 id : kFieldItems) categories[0].push_back(item(static_cast<s16>(id), 0));
        orvtool::ItemDesc frogCure = item(kFrogCure, 40);
        frogCure.conditions = u64{1} << 4;  // cures frog
        frogCure.consumableFlags = 1;
        categories[0].push_back(frogCure);
        categories[1] = {item(kWeaponA, 7), item(kWeaponB, 3)};
        categories[2] = {item(kArmour, 2)};
        orvtool::ItemDesc decant = item(kDecant, 5), key = item(kKey, 1), school = item(kSchoolDecant, 9);
        // The plain key has the same kind as the decants, so only the decant field below tells
        // them apart.
        decant.kind = school.kind = key.kind = 28;
        decant.decant = school.decant = 1;
        decant.efficacyId = kDecantEfficacy;
        school.efficacyId = kSchoolEfficacy;
        // The last school decant and the decant after the schools teach the school's ability too.
        orvtool::ItemDesc lastSchool = school, afterSchools = school;
        // Copied after the school decant was filled in, so only the id changes. All three keep
        // sort key 9, the same messages and the same efficacy.
        lastSchool.id = kLastSchoolDecant;
        afterSchools.id = kDecantAfterSchools;
        categories[3] = {decant, key, school, lastSchool, afterSchools};
        // Sort keys 20 to 35 place these after the key and the decants, whose keys are 9 or less.
        for (s32 i = 0; i < kKeyItemCount; ++i) {
            orvtool::ItemDesc k = item(static_cast<s16>(kKeyItemFirst + i), static_cast<s16>(20 + i));
            k.kind = 28;
            categories[3].push_back(k);
        }
        put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
        orvtool::EfficacyTypeDesc efficacy;
        efficacy.recordSize = 20;
        efficacy.records = {{kPotionEfficacy, kPotionHp, 0, 0, 0},
                            {kDecantEfficacy, 0, 0, kDecantAbility, 7},
                            {kSchoolEfficacy, 0, 0, kSchoolAbility, 123}};
        put("efficacy.beld.lz", orvtool::WriteEfficacyFile({efficacy}));
        std::vector<orvtool::AbilityDesc> abilities;
        // The list needs a single element type, hence the u32 braces around the enumerators.
        for (u32 id : {1u, 13u, u32{kDecantAbility}, u32{kSchoolAbility}}) {
            orvtool::AbilityDesc a;
            a.id = id;
            // For example, ability 40 is named by message 60040.
            a.nameMessageId = kAbilityNameBase + id;
            a.flags = 1u << 1;  // learnable
            abilities.push_back(a);
        }
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        orvtool::MagicDesc magic;
        magic.id = 1;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({magic}));
        put("player.chaindata.lz", orvtool::WritePlayerChainData(orvtool::StandardPlayerChain()));
        ItemManager::instance().load();
        // A failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
        common::EfficacyData::instance().enable();
        common::EfficacyData::instance().load();
        common::AbilityData::instance().load();
        bag().clear();
        bag().clearImportant();
        clearParty();
    }
    void TearDown() override
    {
        // Bag and party are cleared while the tables and player data are still loaded; the base
        // class goes last, after every unload.
        bag().clear();
        bag().clearImportant();
        clearParty();
        ItemManager::instance().unload();
        pl::PlayerParty::instance().unloadChainData();
        common::EfficacyData::instance().unload();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
    static ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
    static void clearParty()
    {
        pl::PlayerParty& party = pl::PlayerParty::instance();
        // Conditions and the record byte are reset as well as membership, since the player objects
        // are reused by the next test.
        for (s32 id = 0; id < 15; ++id) {
            pl::Player* p = party.getPlayer(static_cast<u32>(id));
            p->getConditions().clearAll();
            p->getRecordByte1() = 0;
            party.leave(id);
        }
    }
    // The ids of a list in order.
    static std::vector<u16> normalIds()
    {
        // Walks the list up to its count without skipping anything, so a hole left inside it would
        // appear in the result.
        std::vector<u16> ids;
        for (s32 i = 0; i < bag().getCount(); ++i) ids.push_back(bag().getEntry(i).id);
        return ids;
    }
    static std::vector<u16> importantIds()
    {
        std::vector<u16> ids;
        for (s32 i = 0; i < bag().getImportantCount(); ++i) ids.push_back(bag().getImportantEntry(i).id);
        return ids;
    }
};

}  // namespace itemtest
