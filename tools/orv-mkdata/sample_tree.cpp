/*
 * Builds the sample data tree by running a fixed list of parts, in order, against one SampleTree.
 * A part's put writes a file at once, while addMessages only collects messages under their file
 * name, because several parts may add to the same file. Once the parts are done, finish sorts and
 * writes those message files. Errors are not returned by these methods but recorded through fail;
 * the driver checks ok after each part and stops at the first failure.
 */
#include "tools/orv-mkdata/sample_tree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_chain.h"

namespace orvtool {

// The list is built on the first call and kept for the program's life, so the returned reference
// stays valid.
const std::vector<SamplePart>& SampleParts()
{
    // Later parts may rely on what earlier ones wrote; add new subsystems at the end.
    static const std::vector<SamplePart> parts = {
        {"file layer", AddFileLayerSample},
        {"start-up tables", AddStartupTablesSample},
        {"backup", AddBackupSample},
        {"field", AddFieldSample},
        {"staging", AddStagingSample},
        {"windows", AddWindowsSample},
        {"events", AddEventsSample},
        {"effects", AddEffectsSample},
        {"wayfowl", AddWayfowlSample},
        {"layout", AddLayoutSample},
        {"front end", AddFrontSample},
        {"opening demo", AddDemoSample},
        {"navigation map", AddNaviMapSample},
        {"character commands", AddCharcmdSample},
        {"presentation commands", AddPrescmdSample},
        {"field menu", AddMenuHostSample},
        {"items, magic and map view pages", AddItemPagesSample},
        {"walk", AddWalkSample},
        {"cut-scene", AddCutsceneSample},
        {"cut-scene message", AddCutmsgSample},
        {"vehicles", AddVehiclesSample},
        {"monster viewer", AddViewerSample},
        {"ending and event stage", AddCutctlSample},
        {"cut-scene pictures", AddEvent2dSample},
        {"music and sound effects", AddMusicSample},
        {"battle parameters", AddBattleParamSample},
        {"viewers", AddViewersSample},
        {"battle overlay", AddBattleHudSample},
        {"battle command lists", AddBattleCommandSample},
        {"battle status display", AddBattleStatusSample},
        {"battle scripts", AddBattleAiSample},
        {"battle flow", AddBattleFlowSample},
        {"battle stage", AddBattleStageSample},
        {"battle weapons", AddBattleWeaponsSample},
        {"debug lobby", AddDebugLobbySample},
        {"shop", AddShopSample},
        {"difficulty screen", AddDifficultySample},
        {"road", AddRoadSample},
        {"paging", AddPagingSample},
        {"monsters that change themselves", AddChainSample},
    };
    return parts;
}

SampleTree::SampleTree(std::string root) : root_(std::move(root)) {}

// Parent folders are made first, so a part may name a nested path without preparing it. Folders
// that already exist are no error.
void SampleTree::put(const std::string& path, const std::vector<u8>& bytes)
{
    const std::filesystem::path full = std::filesystem::path(root_) / path;
    std::error_code ec;
    std::filesystem::create_directories(full.parent_path(), ec);
    if (ec || !WriteBytes(full.string(), bytes)) fail("cannot write " + full.string());
}

void SampleTree::addMessages(const std::string& name, const std::vector<msdtool::Message>& messages)
{
    std::vector<msdtool::Message>& file = messages_[name];
    for (const msdtool::Message& m : messages) {
        // The search covers messages from earlier parts as well as those just added from this
        // call. On a repeated number the first text stays, the failure is recorded and the loop
        // goes on.
        const bool taken = std::any_of(file.begin(), file.end(),
                                       [&](const msdtool::Message& other) { return other.number == m.number; });
        if (taken) fail("message " + std::to_string(m.number) + " of " + name + " is given twice");
        else file.push_back(m);
    }
}

void SampleTree::finish()
{
    for (auto& [name, messages] : messages_) {
        // WriteMsd keeps the order it is given, so the ascending order of numbers in the file
        // comes from this sort.
        std::sort(messages.begin(), messages.end(),
                  [](const msdtool::Message& a, const msdtool::Message& b) { return a.number < b.number; });
        putFile(name, msdtool::WriteMsd(messages));
    }
    // With the collection emptied, a second finish would write no message file again.
    messages_.clear();
}

void SampleTree::fail(const std::string& what)
{
    if (error_.empty()) error_ = what;  // the first failure is the one worth reading
}

bool MakeSampleTree(const std::string& dir, std::string* error)
{
    SampleTree tree(dir);
    // The folders the data-tree lookup expects, even where no part writes into them yet.
    for (const char* sub : {"files", "sound", "en.lproj", "files/SOUND/BGM", "files/SOUND/SE", "files/SOUND/VOICE"}) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(dir) / sub, ec);
        if (ec) tree.fail("cannot make " + dir + "/" + sub);
    }
    std::string failedPart;
    for (const SamplePart& part : SampleParts()) {
        // A folder failure above also ends the loop here, before any part runs; failedPart is then
        // empty and the error names no part.
        if (!tree.ok()) break;
        part.add(tree);
        if (!tree.ok()) failedPart = std::string("part '") + part.name + "': ";
    }
    // This must wait for the last part, or messages added later would miss their file.
    if (tree.ok()) tree.finish();
    // The caller may pass a null error and rely on the result alone.
    if (!tree.ok() && error) *error = failedPart + tree.error();
    return tree.ok();
}

}  // namespace orvtool
