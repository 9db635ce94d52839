// The game state the achievement checks read, on a scratch data tree: master tables with
// three decants, the party loaded and attached to fresh records, a monster reference list,
// the store client started in a scratch user folder. resetWorld() returns to that state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/user/rules/achievement/store_home.h"
#include "tests/user/character/player/master_tables.h"
#include "tests/user/common/table_tree.h"
#include "tools/achievement/achievement_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_result.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/character/player/player_party.h"
#include "system/debug/dg_menu_system.h"
#include "user/state/flags/flag_manager.h"
#include "user/character/monster/book/mr_data.h"
#include "user/state/map/current_map.h"

namespace achtest {

using orvtool::AchievementParamDesc;

// Decants 9104, 9105 and 9106 teach abilities 200, 201 and 202 (efficacy records 100-102);
// character 1's learn table names ability 201. Item 1001 is a weapon, 1 a consumable.
enum : s32 {
    // The decants, and the abilities below, must stay consecutive: SetUp builds the items and the
    // efficacy records by adding 0 to 2 to kDecantA and kAbilityA.
    kDecantA = 9104,
    kDecantB = 9105,
    kDecantC = 9106,
    kAbilityA = 200,
    kAbilityB = 201,
    kAbilityC = 202,
    kWeapon = 1001,
    kPotion = 1,
};

// Monster reference list: monsters 1, 2 and 3.
inline constexpr u32 kReferenceCount = 3;

// SetUp writes the tables, loads them once and ends in resetWorld(), which a test can call again
// between its cases. Tests change flags, records or the bag through the helpers, then either build
// one record with param() or run the manager on a written file with startManager().
class AchievementWorld : public tabletest::TableTreeTest {
protected:
    void SetUp() override
    {
        tabletest::TableTreeTest::SetUp();
        home_ = std::make_unique<StoreHome>();
        orvtool::AbilityDesc ability;
        ability.id = 1;
        orvtool::MagicDesc magic;
        magic.id = 4001;
        put("ability.bbd", orvtool::WriteAbilityTable({ability}));
        put("magic_parameter.bbd", orvtool::WriteMagicTable({magic}));
        put("condition_parameter.bbd", orvtool::WriteFullConditionTable());
        orvtool::EfficacyTypeDesc efficacy;
        // With i = 1 this makes record 101, which carries ability 201; the decant items below
        // refer to these numbers.
        for (u32 i = 0; i < 3; ++i) efficacy.records.push_back({static_cast<s32>(100 + i), 0, 0, kAbilityA + i});
        put("efficacy.beld.lz", orvtool::WriteEfficacyFile({efficacy}));
        std::vector<orvtool::ItemDesc> items[4];
        items[0].push_back(item(0, kPotion, 0));
        items[1].push_back(item(2, kWeapon, 0));
        // The third step makes item 9106 with efficacy 102, and so ability 202. The decants go
        // into the fourth item list, and the third stays empty.
        for (s32 i = 0; i < 3; ++i) items[3].push_back(item(28, static_cast<s16>(kDecantA + i), static_cast<u16>(100 + i)));
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
        // Gives character 1 a way to learn ability 201 apart from its decant, so the checks can
        // meet an ability that has both sources.
        chain.learn[1].push_back({99, kAbilityB});
        put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
        // All the table files have to be written before this load, and the party's chain data is
        // loaded before resetWorld() initializes the party.
        partytest::LoadMasterTables();
        pl::PlayerParty::instance().loadChainData();
        // Writes the first byte of each entry and leaves the rest at the zeros of the initializer,
        // so the three entries name monsters 1, 2 and 3.
        for (u32 i = 0; i < kReferenceCount; ++i) references_[i * kMonsterReferenceEntrySize] = static_cast<u8>(i + 1);
        reference_ = {references_, kReferenceCount};
        // Hands out a pointer to a member of the fixture, so it is valid no longer than the
        // fixture itself. TearDown therefore sets the list back to null.
        mrSetList(&reference_);
        resetWorld();
    }

    void TearDown() override
    {
        // The manager goes first, while the store, the client and the tables are still there. The
        // home ends the store and the client before the base class takes down its tree.
        achDestroyManager();
        mrSetList(nullptr);
        dgResetGlobalMenu();
        home_.reset();
        tabletest::TableTreeTest::TearDown();
    }

    void unloadTables() override { partytest::UnloadAllTables(); }

    // Static and without access to the fixture's members: it sets back the game state but leaves
    // the loaded tables, the reference list, the manager and the store's progress as they are.
    static void resetWorld()
    {
        evt::FlagManager::clearAll();
        // The records must be fresh before the party is initialized on the next line, because the
        // party attaches to them.
        gpGetGameParameter()->initialize();
        pl::PlayerParty::instance().initialize();
        BattleEncounterId = 0;
        LastBattleResult = kBattleResultLost;
        wdSetCurrentMapName("f00");
        MonsterMania::clearAll();
    }

    // Sets the learned bit of the ability in the character's record.
    static void learn(s32 character, s32 id)
    {
        struct Range {
            s32 start, size, offset;
        };
        // Each row maps a run of ids to the byte where its bits start. The runs follow each other
        // without gaps: 256 ids fill bytes 0 to 31, the next 32 fill 32 to 35, and the last row
        // ends at byte 49. An id outside all rows sets nothing.
        static constexpr Range kRanges[] = {{0, 256, 0}, {1500, 32, 32}, {4000, 40, 36},
                                            {4500, 40, 41}, {4800, 16, 46}, {4900, 16, 48}};
        u8* bits = gpGetGameParameter()->getCharacterRecord(character)->abilityFlags;
        for (const Range& r : kRanges) {
            if (id >= r.start && id < r.start + r.size) {
                // Ability 201 has k = 201 in the first row, so it sets bit 1 of byte 25. Ability
                // 4001 has k = 1 in the third row and sets bit 1 of byte 36.
                const s32 k = id - r.start;
                bits[r.offset + k / 8] |= static_cast<u8>(1u << (k % 8));
            }
        }
    }

    static ItemBag* bag() { return gpGetGameParameter()->getItemBag(); }

    // The record as the checks see it.
    static AchievementParam param(const AchievementParamDesc& desc)
    {
        // The record is built as file bytes and copied over the struct, so a check sees the same
        // layout as one read from the parameter file.
        const std::vector<u8> bytes = orvtool::WriteAchievementParam(desc);
        AchievementParam p;
        std::memcpy(&p, bytes.data(), sizeof p);
        return p;
    }

    // Writes the parameter file and starts the manager on it.
    AchievementManager* startManager(const std::vector<AchievementParamDesc>& records)
    {
        // The file must be written before initialize() reads it. The manager returned is the
        // program-wide one, which TearDown destroys, so the caller must not delete it.
        put("achievement_param.bbd", orvtool::WriteAchievementParamFile(records));
        AchievementManager* m = achGetManager();
        m->initialize("ACHIEVEMENT/achievement_param.bbd");
        return m;
    }

    StoreHome& home() { return *home_; }

private:
    static orvtool::ItemDesc item(u8 kind, s16 id, u16 efficacy)
    {
        orvtool::ItemDesc d;
        d.kind = kind;
        d.id = id;
        d.efficacyId = efficacy;
        d.characterMask = 0x7FFF;
        d.slotMask = 0x1F;
        return d;
    }

    std::unique_ptr<StoreHome> home_;
    u8 references_[kReferenceCount * kMonsterReferenceEntrySize] = {};
    MonsterReferenceList reference_{};
};

}  // namespace achtest
