// A loaded save's character record drives the player: whatever its equipment ids, book
// counts, ability ids and bits hold (the level is checked by the save loader), the player
// reads only within the record and the tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/fuzz_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/user/character/player/party_fixture.h"

namespace {

// Feeds arbitrary bytes into character 3's record and runs the player and party code that reads
// it. setUp writes a small set of tables, loads them and brings up the game block and the party
// once. For each input the entry point then overwrites the record, brings the level and book
// counts into range, refreshes the player and calls the lookups, with the experience and level
// changes after them. The loaded tables outlive an input, so each run clears the record first and
// empties party slot 0 at the end.
bool setUp()
{
    // The tables are read once; the tree goes when they are loaded.
    const TempDir root(TempDir::Made{orvtest::FuzzScratchFolder("orv-record-fuzz")});
    OS_SetDataRoot(root.path().c_str());
    ds::CHeap::initialize(0x100000);
    std::vector<orvtool::ItemDesc> items[4];
    partytest::StandardItems(items);
    orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
    chain.learn[3] = {{2, 4001}, {3, 7}};
    orvtool::MagicDesc heal;
    heal.id = 4001;
    heal.flags = 0x30;
    auto write = [&](const char* name, const std::vector<u8>& bytes) {
        root.write(std::string("files/") + name, std::string(bytes.begin(), bytes.end()));
    };
    write("ability.bbd", orvtool::WriteAbilityTable(partytest::StandardAbilities()));
    write("magic_parameter.bbd", orvtool::WriteMagicTable({heal}));
    write("condition_parameter.bbd", orvtool::WriteFullConditionTable());
    write("efficacy.beld.lz", orvtool::WriteEfficacyFile({{16, {{10, 500, 20, 0}}}}));
    write("item_parameter.pak.lz", orvtool::WriteItemFile(items));
    write("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
    FS_ReleaseFileCache();
    partytest::LoadMasterTables();
    // The party attaches its characters to records in this block and takes their level-one values
    // from the chain data, so both must be ready before PlayerParty::initialize.
    gpGetGameParameter()->initialize();
    pl::PlayerParty::instance().loadChainData();
    pl::PlayerParty::instance().initialize();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        std::fflush(stdout);
        return setUp();
    }();
    (void)ready;
    pl::PlayerParty& party = pl::PlayerParty::instance();
    pl::CharacterRecord* record = gpGetGameParameter()->getCharacterRecord(3);
    // Clearing first keeps the previous input's bytes out when this one is shorter than the
    // record.
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    std::memcpy(static_cast<void*>(record), data, size < sizeof *record ? size : sizeof *record);
    // Brings the byte into 1-99: 0 gives 1, 98 gives 99, and 99 wraps to 1.
    record->level = static_cast<u8>(1 + record->level % 99);
    // A full book stops learning with a fatal check by design; keep one place free.
    static constexpr u32 kCounts[5][2] = {{96, 40}, {184, 40}, {256, 32}, {296, 16}, {336, 16}};
    for (const auto& c : kCounts) {
        s32 n;
        std::memcpy(&n, record->equipment + c[0], sizeof n);
        // The remainder is taken unsigned so that it cannot be negative: -1 becomes 4294967295,
        // and % 40 leaves 15.
        n = static_cast<s32>(static_cast<u32>(n) % c[1]);
        std::memcpy(record->equipment + c[0], &n, sizeof n);
    }
    party.placeAt(3, 0);
    pl::Player* p = party.getPlayer(3);
    p->setActive(true);
    p->refresh();
    for (s32 kind : {0, 1, 2, 3, 6}) {
        pl::EquipMagicBook& book = p->getEquipment().books().book(kind);
        // The loop includes -1 and count(), one place outside the entries at either end.
        for (s32 i = -1; i <= book.count(); ++i) book.at(i);
    }
    p->setDefaultCurrentAbilities();
    p->validateItemCommands();
    p->canUseMagic(4001, 0, 0);
    pl::KnownCommandLists lists;
    party.buildKnownCommandLists(&lists);
    pl::PlayerParameterPreview preview;
    p->calcParameters(&preview, p->getEquipment().get(1), p->getEquipment().get(0), 2002, -1, 7777);
    if (size > 0 && data[0] & 1) p->addExp(static_cast<u32>(size) * 97);
    if (size > 1 && data[1] & 1) p->setLevel(static_cast<u8>(1 + data[1] % 99));
    party.placeAt(static_cast<u32>(-1), 0);
    return 0;
}
