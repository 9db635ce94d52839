// The real loop on a sample tree with one file the field reads damaged: each case starts the
// game in a process of its own, goes from the logo into the town or the field, and ends within
// a few hundred frames with the one line that names the damaged file, either stopping there
// (exit code 1) or going on past it. Files read before the field are covered by
// tests/scripts/damaged_tree.sh, which runs the program itself.
//
// The same for the files the debug lobby's jumps and its battle test read, driven by pad from
// the lobby: a refused jump keeps the lobby on its page; a damaged battle file stops the game
// with a line that names it.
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

#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/common/byte_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "platform/nitro/lz/lz77.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/main/game_main.h"
#include "user/framework/part/part_api.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/world/state/world_state.h"
#include "user/world/state/world_state_scheduler.h"

namespace {

using playthrough::worldState;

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
     "MENU_LAYOUT\\.dat \\(layout_24\\.xbn, entry 24\\): the layout document is damaged \\([^)]+\\); refused", 60},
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

// ---- from the debug lobby

// The bytes of a compressed file, uncompressed.
Bytes uncompressed(const Bytes& packed)
{
    Bytes out(Lz77UncompressedSize(packed.data()));
    if (Lz77Uncompress(packed.data(), packed.size(), out.data(), out.size()) != 0) {
        std::fprintf(stderr, "test: cannot uncompress\n");
        quit(3);
    }
    return out;
}

constexpr std::size_t kPartyRecordBytes = 140;
constexpr std::size_t kPartyIdleEvent = 124;  // the first of the record's three event numbers
constexpr s32 kMissingEvent = 4000;

struct LobbyCase {
    const char* name;
    void (*damage)(const fs::path& files);
    s32 entry;             // the lobby entry chosen
    const char* keys;      // taps on its page before decide, space-separated
    bool stops;            // the game stops with the line; otherwise it stays in the lobby
    const char* line;      // an extended regular expression
};

const LobbyCase kLobbyCases[] = {
    // Map 99 of world t: no entry.
    {"map_jump_no_entry", [](const fs::path&) {}, part::DebugMenuPart::kMapJump, "DOWN LEFT", false,
     "DEBUGJUMP\\.dat \\(t99_00\\.mj\\): no such entry; the jump is refused"},
    // World f, map 01: its entry cut to 8 bytes.
    {"map_jump_entry_cut", [](const fs::path& f) { changeEntry(f / "DEBUGJUMP.dat", "f01_00.mj", firstHalf); },
     part::DebugMenuPart::kMapJump, "RIGHT RIGHT DOWN RIGHT", false,
     "DEBUGJUMP\\.dat \\(f01_00\\.mj\\): a damaged entry of 8 bytes; the jump is refused"},
    {"map_jump_archive_random", [](const fs::path& f) { writeFile(f / "DEBUGJUMP.dat", Bytes(300, 0xA5)); },
     part::DebugMenuPart::kMapJump, "", false,
     "DEBUGJUMP\\.dat \\(t00_00\\.mj\\): the archive is damaged; the jump is refused"},
    {"event_jump_entry_cut", [](const fs::path& f) { changeEntry(f / "EVENTJUMP.dat", "event_000.ej", firstHalf); },
     part::DebugMenuPart::kEventJump, "", false,
     "EVENTJUMP\\.dat \\(entry 0\\): entry ends early; the jump is refused"},
    // The battle test's battle with a damaged battle file.
    {"battle_script_random", [](const fs::path& f) { writeFile(f / "battle_ai.bbd", Bytes(512, 0x3C)); },
     part::DebugMenuPart::kBattleTest, "", true, "this file is no event data\\. \\[ battle_ai\\.bbd \\]"},
    {"monster_party_unknown_event",
     [](const fs::path& f) {
         Bytes records = uncompressed(readFile(f / "monster_party_table.bbd.lz"));
         for (std::size_t at = 0; at + kPartyRecordBytes <= records.size(); at += kPartyRecordBytes)
             for (std::size_t b = 0; b < 4; ++b)
                 records[at + kPartyIdleEvent + b] = static_cast<u8>(static_cast<u32>(kMissingEvent) >> (8 * b));
         writeFile(f / "monster_party_table.bbd.lz", orvtool::LzCompress(records));
     },
     part::DebugMenuPart::kBattleTest, "", true,
     "Do not find event\\[ 4000 \\]\\. \\[ battle_ai\\.bbd has no such event; the monster party's record in "
     "monster_party_table\\.bbd\\.lz names it \\]"},
    {"battle_messages_random", [](const fs::path& f) { writeFile(f / "morvo_battle.msd", Bytes(256, 0x77)); },
     part::DebugMenuPart::kBattleTest, "", true, "Damaged message file morvo_battle\\.msd: not a message file"},
};

void PrintTo(const LobbyCase& c, std::ostream* os) { *os << c.name; }

// Holds `buttons` (script names, space-separated) for one frame, then lets go for two.
bool tap(PlaySession& session, const std::string& buttons)
{
    playthrough::PadScript script;
    std::string error;
    const std::string text = "0\n" + std::to_string(session.frame()) + " " + buttons + "\n" +
                             std::to_string(session.frame() + 1) + "\n";
    if (!script.parse(text, &error)) return false;
    session.setScript(script);
    return session.step(3);
}

// In the child process: a damaged tree, the game from the lobby into the entry's page, the
// page's keys, decide, then a few hundred frames. Returns only when the game went on.
void playFromLobby(const LobbyCase& c)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const fs::path folder = fs::path("/tmp") / ("orv-damaged-lobby-" + std::string(c.name) + "-" + std::to_string(getppid()));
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

    gmSetStartAtLobby(true);
    PlaySession session;
    playthrough::SessionOptions options;
    options.dataRoot = root.string();
    if (!session.start(playthrough::PadScript(), options)) {
        std::fprintf(stderr, "test: %s\n", session.error().c_str());
        quit(session.displayMissing() ? 4 : 3);
    }
    if (!session.stepUntilPart(part::DebugMenuPart::kPartId, 3000) || !session.step(20)) quit(3);
    for (s32 i = 0; i < c.entry; ++i)
        if (!tap(session, "DOWN")) quit(3);
    if (!tap(session, "B")) quit(3);
    std::string keys = c.keys;
    for (std::size_t at = 0; at < keys.size();) {
        const std::size_t end = std::min(keys.find(' ', at), keys.size());
        if (!tap(session, keys.substr(at, end - at))) quit(3);
        at = end + 1;
    }
    if (!tap(session, "B")) quit(3);
    // A battle is fought on with the decide key; a jump has nothing more to do.
    for (int i = 0; i < 300; ++i)
        if (!tap(session, c.entry == part::DebugMenuPart::kBattleTest ? "B" : "")) break;
    kgs::dg::DGLobbySystemImp* lobby = part::DebugMenuPart::instance().lobby();
    const bool onPage = session.partId() == part::DebugMenuPart::kPartId && lobby &&
                        lobby->mode() == kgs::dg::DGLobbySystemImp::kModePage && !lobby->isDecided();
    std::fflush(nullptr);  // the game's console lines first
    std::fprintf(stderr, "test: the game went on (part %d%s)\n", static_cast<int>(session.partId()),
                 onPage ? ", the lobby on its page" : "");
    quit(0);
}

class DamagedLobbyRun : public ::testing::TestWithParam<LobbyCase> {};

TEST_P(DamagedLobbyRun, NamesTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LobbyCase& c = GetParam();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display available";
    if (c.stops)
        EXPECT_EXIT(playFromLobby(c), ::testing::ExitedWithCode(1), c.line);
    else
        EXPECT_EXIT(playFromLobby(c), ::testing::ExitedWithCode(0),
                    std::string("(") + c.line + ").*test: the game went on \\(part 0, the lobby on its page\\)");
    std::error_code ec;
    fs::remove_all(fs::path("/tmp") / ("orv-damaged-lobby-" + std::string(c.name) + "-" + std::to_string(getpid())), ec);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedLobbyRun, ::testing::ValuesIn(kLobbyCases),
                         [](const ::testing::TestParamInfo<LobbyCase>& info) { return std::string(info.param.name); });

}  // namespace
