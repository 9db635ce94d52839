// The real loop on a sample tree with one file the field reads damaged: each case starts the
// game in a process of its own, goes from the logo into the town or the field, and ends within
// a few hundred frames with the one line that names the damaged file, either stopping there
// (exit code 1) or going on past it. Files read before the field are covered by
// tests/scripts/damaged_tree.sh, which runs the program itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/playthrough/play_session.h"
#include "tools/common/byte_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/framework/part/part_api.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/world/state/world_state.h"
#include "user/world/state/world_state_scheduler.h"

namespace {

namespace fs = std::filesystem;
using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
// The stage profile's header; one byte per cell follows it.
constexpr std::size_t kStageProfileHeaderSize = 28;

// ---- damaging a copy of the sample tree

using Bytes = std::vector<u8>;

// Ends the child process at once (the game's state is never torn down), output flushed.
[[noreturn]] void quit(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

Bytes readFile(const fs::path& path)
{
    Bytes bytes;
    if (!orvtool::ReadBytes(path.string(), bytes)) {
        std::fprintf(stderr, "test: cannot read %s\n", path.c_str());
        quit(3);
    }
    return bytes;
}

// The old file is removed first, not written over: it is a link to the shared sample tree.
void writeFile(const fs::path& path, const Bytes& bytes)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    if (!orvtool::WriteBytes(path.string(), bytes)) {
        std::fprintf(stderr, "test: cannot write %s\n", path.c_str());
        quit(3);
    }
}

u32 getU32(const Bytes& b, std::size_t at)
{
    return static_cast<u32>(b[at]) | static_cast<u32>(b[at + 1]) << 8 | static_cast<u32>(b[at + 2]) << 16 |
           static_cast<u32>(b[at + 3]) << 24;
}

// Rewrites one named entry of an archive ("SSAM", count, 40-byte records {offset, size,
// name[32]}, the data area after the records) with the bytes `change` makes of it.
void changeEntry(const fs::path& archive, const std::string& entry, const std::function<Bytes(const Bytes&)>& change)
{
    const Bytes in = readFile(archive);
    const u32 count = getU32(in, 4);
    const std::size_t dataStart = 8 + 40 * static_cast<std::size_t>(count);
    orvtool::MassWriter out;
    bool found = false;
    for (u32 i = 0; i < count; ++i) {
        const std::size_t rec = 8 + 40 * static_cast<std::size_t>(i);
        const std::size_t offset = dataStart + getU32(in, rec), size = getU32(in, rec + 4);
        const std::string name(reinterpret_cast<const char*>(&in[rec + 8]), strnlen(reinterpret_cast<const char*>(&in[rec + 8]), 32));
        Bytes data(in.begin() + static_cast<std::ptrdiff_t>(offset), in.begin() + static_cast<std::ptrdiff_t>(offset + size));
        if (name == entry) {
            data = change(data);
            found = true;
        }
        out.add(name, data);
    }
    if (!found) {
        std::fprintf(stderr, "test: no entry %s in %s\n", entry.c_str(), archive.c_str());
        quit(3);
    }
    writeFile(archive, out.build());
}

Bytes firstHalf(const Bytes& b) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() / 2)); }

// A compressed entry whose contents are not what its reader expects.
Bytes compressedNonsense(const Bytes&) { return orvtool::LzCompress(Bytes(256, 0x5A)); }

// A compressed entry that claims far more bytes than it holds.
Bytes hugeCompressed(const Bytes&)
{
    Bytes b = orvtool::LzHeader(0x00FFFFF0u);
    b.insert(b.end(), 8, 0);
    return b;
}

// ---- the cases

struct Case {
    const char* name;
    const char* map;  // where the party enters
    void (*damage)(const fs::path& files);
    bool stops;        // the game stops with the line (exit code 1); otherwise it goes on
    const char* line;  // the line that names the file (an extended regular expression)
    u32 menuAt;        // the frame after entering at which X opens the field menu (0: never)
};

const Case kCases[] = {

    {"town_map_parameters_cut", "t00_00",
     [](const fs::path& f) { changeEntry(f / "MAPPARAMETER.dat", "t00_00.pak", firstHalf); }, true,
     "map parameter table [0-9]+ is missing or cut short \\(t00_00\\.pak in MAPPARAMETER\\.dat\\)", 0},
    {"town_model_damaged", "t00_00",
     [](const fs::path& f) { changeEntry(f / "STAGEMNG_T.dat", "t00_00.nmdp.lz", compressedNonsense); }, true,
     "t00_00\\.nmdp", 0},
    {"town_icon_placement_damaged", "t00_00",
     [](const fs::path& f) { changeEntry(f / "NAVIMAP.dat", "t00_00.nmi", firstHalf); }, false,
     "NAVIMAP\\.dat \\(t00_00\\.nmi\\): damaged icon placement, skipped", 0},
    {"resident_effect_table_huge", "t00_00",
     [](const fs::path& f) { changeEntry(f / "EFFECT.dat", "resident.efi.lz", hugeCompressed); }, false,
     "EFFECT\\.dat entry 533: damaged resident effect table, not used", 0},
    {"leader_model_damaged", "t00_00", [](const fs::path& f) { writeFile(f / "p00_02.nmdp.lz", compressedNonsense({})); },
     true, "Invalidate ModelCode NMDP!! \\(p00_02\\)", 0},
    {"field_stage_profile_empty", "f01", [](const fs::path& f) { writeFile(f / "f01.stgprf", {}); }, true,
     "stgprf file size invalid \\(.*f01\\.stgprf\\)", 0},
    {"field_stage_profile_cut", "f01",
     [](const fs::path& f) {
         const Bytes whole = readFile(f / "f01.stgprf");
         writeFile(f / "f01.stgprf", Bytes(whole.begin(), whole.begin() + 8));
     },
     true, "stgprf file broken \\(.*f01\\.stgprf\\)", 0},
    // A column count far beyond the cells the file holds.
    {"field_stage_profile_huge_count", "f01",
     [](const fs::path& f) {
         Bytes b = readFile(f / "f01.stgprf");
         b[14] = 0xFF;
         writeFile(f / "f01.stgprf", b);
     },
     true, "stgprf file broken \\(.*f01\\.stgprf\\)", 0},
    // Every cell shows alias 1, which names a chip the field's archive does not hold.
    {"field_chip_past_archive", "f01",
     [](const fs::path& f) {
         Bytes b = readFile(f / "f01.stgprf");
         b[6] = 0xF9;  // alias 1: column 0xF9, row 9
         b[10] = 0x09;
         std::fill(b.begin() + kStageProfileHeaderSize, b.end(), u8{1});
         writeFile(f / "f01.stgprf", b);
     },
     true, "massfile analysis failed!! \\(f01_F99 in STAGEMNG_f01\\.dat, named by f01\\.stgprf\\)", 0},
    // The field menu's layout document: refused with its archive and entry, the menu opens without it.
    {"field_menu_layout_damaged", "t00_00",
     [](const fs::path& f) { changeEntry(f / "MENU_LAYOUT.dat", "layout_24.xbn", compressedNonsense); }, false,
     "MENU_LAYOUT\\.dat \\(layout_24\\.xbn, entry 24\\): the layout document is damaged", 60},
    {"save_points_cut", "t00_00",
     [](const fs::path& f) {
         Bytes b = readFile(f / "morvo_savepoint.bbd");
         b.push_back(0x11);
         writeFile(f / "morvo_savepoint.bbd", b);
     },
     false, "morvo_savepoint\\.bbd: [0-9]+ bytes are not whole [0-9]+-byte records; the last 1 are skipped", 60},
};

// A case shows by its name in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The folder a case's child process writes in, named after the parent.
fs::path caseFolder(const Case& c, pid_t parent)
{
    return fs::path("/tmp") / ("orv-damaged-field-" + std::string(c.name) + "-" + std::to_string(parent));
}

std::string worldState()
{
    if (gmGetCurrentPartId() != WorldPart::kPartId) return "";
    world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
    return s && !s->wsIsFinished() ? s->wsGetString() : "";
}

// In the child process: a damaged tree, the game from start-up into `c.map`, then a few
// hundred frames. Returns only when the game neither stopped nor failed to start.
void playDamaged(const Case& c)
{
    // The game's lines and the test's both reach the parent through stderr.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // Everything the run writes lives in a folder the parent removes afterwards.
    const fs::path folder = caseFolder(c, getppid());
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
    const fs::path root = folder / "data";
    std::string why;
    if (!orvtest::UseSampleTree(root.string(), &why)) {
        std::fprintf(stderr, "test: the sample tree could not be written: %s\n", why.c_str());
        quit(3);
    }
    c.damage(root / "files");

    playthrough::PadScript script;
    std::string error;
    if (c.menuAt) {
        // X opens the field menu once the party walks (the entering takes under 100 frames
        // after the logo's 300 at most).
        const std::string text = "0\n" + std::to_string(400 + c.menuAt) + " X\n" + std::to_string(401 + c.menuAt) + "\n";
        if (!script.parse(text, &error)) quit(3);
    }
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    playthrough::SessionOptions options;
    options.dataRoot = root.string();
    if (!session.start(script, options)) {
        std::fprintf(stderr, "test: %s\n", session.error().c_str());
        quit(session.displayMissing() ? 4 : 3);
    }
    if (!session.stepUntilPart(kLogoPart, 300)) quit(3);
    static const FixedVec3 origin = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>(c.map), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&origin), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    // Up to the script's end and well past it.
    while (session.frame() < 400 + c.menuAt + 200)
        if (!session.step(1)) break;
    std::fprintf(stderr, "test: the game went on (part %d, state \"%s\")\n", static_cast<int>(session.partId()),
                 session.worldStateName().c_str());
    quit(0);
}

class DamagedFieldRun : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedFieldRun, NamesTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case& c = GetParam();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display available";
    if (c.stops)
        EXPECT_EXIT(playDamaged(c), ::testing::ExitedWithCode(1), c.line);
    else
        EXPECT_EXIT(playDamaged(c), ::testing::ExitedWithCode(0), std::string("(") + c.line + ").*test: the game went on");
    std::error_code ec;
    fs::remove_all(caseFolder(c, getpid()), ec);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFieldRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
