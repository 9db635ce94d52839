#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_events.h"
#include "tools/orv-mkdata/sample_tree_effects.h"
#include "tools/orv-mkdata/sample_tree_field.h"
#include "tools/orv-mkdata/sample_tree_navimap.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/achievement/achievement_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/orv-mkdata/sample_tree_staging.h"
#include "tools/orv-mkdata/sample_tree_windows.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

namespace {
std::vector<u8> Text(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

// The smallest set of master files the game's start-up loads: one record each.
bool WriteStartupTables(const std::string& files)
{
    // music_player.bbd: 12-byte records {music id, flag index, ...}; music 1 marks flag 1.
    std::vector<u8> music(12, 0);
    music[0] = 1;
    music[2] = 1;
    AbilityDesc ability;
    ability.id = 1;
    MagicDesc magic;
    magic.id = 1;
    EfficacyTypeDesc efficacy;
    efficacy.records.push_back({});
    std::vector<ItemDesc> items[4];
    items[0].push_back({});
    // monster_refer.bbd: 32-byte records starting with the monster id.
    std::vector<u8> refer(32, 0);
    refer[0] = 1;
    bool ok = WriteBytes(files + "music_player.bbd", music);
    ok = ok && WriteBytes(files + "ability.bbd", WriteAbilityTable({ability}));
    ok = ok && WriteBytes(files + "magic_parameter.bbd", WriteMagicTable({magic}));
    ok = ok && WriteBytes(files + "efficacy.beld.lz", WriteEfficacyFile({efficacy}));
    ok = ok && WriteBytes(files + "item_parameter.pak.lz", WriteItemFile(items));
    ok = ok && WriteBytes(files + "condition_parameter.bbd", WriteFullConditionTable());
    ok = ok && WriteBytes(files + "player.chaindata.lz", WritePlayerChainData(StandardPlayerChain()));
    ok = ok && WriteBytes(files + "monster_refer.bbd.lz", LzCompress(refer));
    ok = ok && WriteBytes(files + "achievement_param.bbd", WriteAchievementParamFile({}));
    // The backup check's messages (our own wording).
    ok = ok && WriteBytes(files + "morvo_menu.msd",
                          msdtool::WriteMsd({{50825, {u"The save data cannot be used."}},
                                             {50833, {u"The save data could not be read."}},
                                             {50834, {u"The save data could not be prepared."}},
                                             {50839, {u"The shared save data was damaged", u"and has been recreated."}}}));
    return ok;
}
}  // namespace

bool MakeSampleTree(const std::string& dir)
{
    namespace stdfs = std::filesystem;
    std::error_code ec;
    const stdfs::path root(dir);
    for (const char* sub : {"files", "sound", "en.lproj", "files/SOUND/BGM", "files/SOUND/SE", "files/SOUND/VOICE"}) {
        stdfs::create_directories(root / sub, ec);
        if (ec) return false;
    }
    const std::string files = (root / "files").string() + "/";

    // A loose file, its compressed twin and an archive holding both kinds of entry.
    const std::vector<u8> readme = Text("Orvane sample data tree.\n");
    bool ok = WriteBytes(files + "sample.txt", readme);
    ok = ok && WriteBytes(files + "sample.txt.lz", LzCompress(readme));
    MassWriter mass;
    mass.add("plain.bin", Text("plain entry\n"));
    mass.add("packed.bin.lz", LzCompress(Text("compressed entry, compressed entry, compressed entry\n")));
    ok = ok && mass.write(files + "SAMPLE.dat");
    ok = ok && WriteFieldSampleData(files);
    ok = ok && WriteNaviMapSampleData(files);
    ok = ok && WriteStagingSample(files);
    ok = ok && WriteEventSampleData(files);
    ok = ok && WriteEffectSampleData(files);
    return ok && WriteStartupTables(files) && WriteWindowsSampleData(files);
}

}  // namespace orvtool
