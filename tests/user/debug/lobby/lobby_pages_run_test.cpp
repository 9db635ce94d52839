// The lobby's settings pages as the debug text layer shows them on the sample tree: B on an
// entry opens its page under the lobby's title with the page's name on the path line, the
// marker on its first line and each line a cell further right; the page's keys change what
// the next frame shows (GAME START's encounter wraps, its restart switch toggles; LOAD
// DISPLAY's mode steps down on RIGHT and up on LEFT and stops at its ends; EVENT JUMP's
// number wraps below 0 and its empty entry is refused on the page; MAP JUMP's world, map and
// vehicle wrap, R and L step the map by ten, and a map the archive lacks is refused on the
// page); A goes back to the list with the cursor on the entry left.
#include "tests/support/game_run.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/glyph/glyph_atlas.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/debug/lobby/lobby_system.h"
#include "user/main/game_main.h"
#include "user/state/battle/battle_debug_switches.h"

namespace {

using part::DebugMenuPart;

// A text at a cell of the debug text layer: 12-point cells, every colour white.
struct Cell {
    u32 column, row;
    std::string text;
};

std::vector<u8> expectedFrame(const std::vector<Cell>& cells)
{
    GlTestContext::Shared().BeginFrame();
    for (const Cell& c : cells)
        OS_DrawText(c.text.c_str(), static_cast<s32>(c.column * 12), static_cast<s32>(c.row * 12), 0xFFFFFFFF, 12);
    return GlTestContext::Shared().Read();
}

const std::string kTitle = std::string("DEBUG LOBBY - ") + DebugMenuPart::kLabel + " -";

// A page of the lobby's menu: the title, the page's name on the path line, the marker on the
// cursor's line and the page's lines from row 2, each prefixed with ':' two cells right of the
// column the page asks for.
std::vector<Cell> page(const char* name, s32 cursor, const std::vector<std::string>& lines, u32 column = 0)
{
    std::vector<Cell> cells{{0, 0, kTitle}, {1, 1, std::string("<") + name + ">"}};
    cells.push_back({1, static_cast<u32>(2 + cursor), ">"});
    for (std::size_t i = 0; i < lines.size(); ++i)
        cells.push_back({2 + column, static_cast<u32>(2 + i), ":" + lines[i]});
    return cells;
}

std::vector<Cell> list(s32 cursor)
{
    const std::string rule(32, '-');
    std::vector<Cell> cells{{0, 0, kTitle}, {0, 1, rule}};
    const char* names[] = {"GAME START", "VIEWER",      "BATTLE TEST", "GAME TITLE", "TEST PARTS",   "EVENT JUMP",
                           "MAP JUMP",   "CONTE EVENT", "LOAD DISP",   "NAME ENTRY", "COMPANIY LOGO"};
    for (u32 i = 0; i < 11; ++i)
        cells.push_back({1, 2 + i, std::string(static_cast<s32>(i) == cursor ? ">" : " ") + ":" + names[i]});
    cells.push_back({0, 21, rule});
    cells.push_back({0, 22, std::string(" BUILD : ") + kgs::dg::lobbyBuildDate() + "/" + kgs::dg::lobbyBuildTime()});
    return cells;
}

class LobbyPagesRunTest : public orvtest::GameRunTest {
protected:
    static constexpr u32 kA = 0x0001, kB = 0x0002, kRight = 0x0010, kLeft = 0x0020, kUp = 0x0040, kDown = 0x0080,
                         kX = 0x0400, kR = 0x0100, kL = 0x0200;
    static void tap(u32 pad)
    {
        step(pad);
        step(0);
    }
    // The last frame shows exactly these texts.
    static ::testing::AssertionResult shows(const std::vector<Cell>& cells)
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        if (shown == expectedFrame(cells)) return ::testing::AssertionSuccess();
        std::string what;
        for (const Cell& c : cells) what += " (" + std::to_string(c.column) + "," + std::to_string(c.row) + ")" + c.text;
        return ::testing::AssertionFailure() << "the frame does not show:" << what;
    }
};

TEST_F(LobbyPagesRunTest, PagesShowTheirLinesAndFollowTheirKeys)
{
    gmSetStartAtLobby(true);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    ASSERT_TRUE(shows(list(0)));
    btl::FlagBits32::instance().clear(btl::FlagBits32::kRestart);

    // GAME START: encounters on at first; RIGHT wraps 1 to 0; X toggles the restart switch.
    tap(kB);
    EXPECT_TRUE(shows(page("GAME START", 0, {"ENCOUNT : [ ON ]", "BATTLE_RESTART : [ OFF ]"})));
    step(kRight);  // the frame takes its keys before it draws
    EXPECT_TRUE(shows(page("GAME START", 0, {"ENCOUNT : [ OFF ]", "BATTLE_RESTART : [ OFF ]"})));
    step();
    tap(kRight);
    EXPECT_TRUE(shows(page("GAME START", 0, {"ENCOUNT : [ ON ]", "BATTLE_RESTART : [ OFF ]"})));
    tap(kDown);
    EXPECT_TRUE(shows(page("GAME START", 1, {"ENCOUNT : [ ON ]", "BATTLE_RESTART : [ OFF ]"})));
    tap(kX);
    EXPECT_TRUE(shows(page("GAME START", 1, {"ENCOUNT : [ ON ]", "BATTLE_RESTART : [ ON ]"})));
    EXPECT_TRUE(btl::FlagBits32::instance().isOn(btl::FlagBits32::kRestart));
    tap(kX);
    EXPECT_TRUE(shows(page("GAME START", 1, {"ENCOUNT : [ ON ]", "BATTLE_RESTART : [ OFF ]"})));
    tap(kA);
    EXPECT_TRUE(shows(list(0)));

    // LOAD DISP, the ninth entry: its page is named "LOAD DISPLAY". LEFT steps the mode up,
    // RIGHT down, and both stop at the ends.
    for (int i = 0; i < 8; ++i) tap(kDown);
    ASSERT_TRUE(shows(list(8)));
    tap(kB);
    EXPECT_TRUE(shows(page("LOAD DISPLAY", 0, {"Go Load Part. MODE: Normal"})));
    const std::pair<u32, const char*> modes[] = {
        {kRight, "Normal"}, {kLeft, "Suspend"}, {kLeft, "AfterSave"}, {kLeft, "AfterSave"}, {kRight, "Suspend"}};
    for (const auto& [key, mode] : modes) {
        tap(key);
        EXPECT_TRUE(shows(page("LOAD DISPLAY", 0, {std::string("Go Load Part. MODE: ") + mode}))) << mode;
    }
    tap(kA);
    EXPECT_TRUE(shows(list(8)));

    // EVENT JUMP, the sixth entry, draws its lines at column 2: its number runs 0-999 and LEFT
    // from 0 gives 999.
    for (int i = 0; i < 3; ++i) tap(kUp);
    tap(kB);
    EXPECT_TRUE(shows(page("EVENT JUMP", 0, {"EVENT JUMP TO [  0]", "ENCOUNT : [ OFF ]"}, 2)));
    tap(kLeft);
    EXPECT_TRUE(shows(page("EVENT JUMP", 0, {"EVENT JUMP TO [999]", "ENCOUNT : [ OFF ]"}, 2)));
    tap(kRight);
    EXPECT_TRUE(shows(page("EVENT JUMP", 0, {"EVENT JUMP TO [  0]", "ENCOUNT : [ OFF ]"}, 2)));
    // The sample archive's entry 1 is empty: deciding on it leaves the lobby on the page, which
    // says so under its two lines.
    tap(kRight);
    tap(kB);
    EXPECT_TRUE(shows(page("EVENT JUMP", 0, {"EVENT JUMP TO [  1]", "ENCOUNT : [ OFF ]", "! EMPTY ENTRY"}, 2)));
    EXPECT_EQ(gmGetCurrentPartId(), DebugMenuPart::kPartId);
    tap(kA);
    EXPECT_TRUE(shows(list(5)));

    // MAP JUMP, the seventh entry: six lines at column 2 from the last choice (none yet: the
    // town t00_00, every flag on, no encounters, no vehicle). WORLD wraps below t to x; MAP
    // takes R for +10 and L for -10 and lands on 99 below 0; the marker reaches the sixth
    // line, where LEFT from "-" wraps to the last vehicle.
    tap(kDown);
    tap(kB);
    const auto mapPage = [](s32 cursor, const char* world, const char* map, const char* vehicle,
                            const char* refusal = nullptr) {
        std::vector<std::string> lines{std::string("WORLD    [ ") + world + " ]",
                                       std::string("MAP      [ ") + map + " ]",
                                       "ROOM     [ 00 ]",
                                       "FLAG     [ ALL ON ]",
                                       "ENCOUNT  [ OFF ]",
                                       std::string("VEHICLE  [ ") + vehicle + " ]"};
        if (refusal) lines.push_back(refusal);
        return page("MAP JUMP", cursor, lines, 2);
    };
    EXPECT_TRUE(shows(mapPage(0, "t", "00", "-")));
    tap(kLeft);
    EXPECT_TRUE(shows(mapPage(0, "x", "00", "-")));
    tap(kDown);
    tap(kR);
    EXPECT_TRUE(shows(mapPage(1, "x", "10", "-")));
    tap(kL);
    EXPECT_TRUE(shows(mapPage(1, "x", "00", "-")));
    tap(kL);
    EXPECT_TRUE(shows(mapPage(1, "x", "99", "-")));
    for (int i = 0; i < 4; ++i) tap(kDown);
    EXPECT_TRUE(shows(mapPage(5, "x", "99", "-")));
    tap(kLeft);
    EXPECT_TRUE(shows(mapPage(5, "x", "99", "BLACKWAYFOWL")));
    // The sample archive has no x99_00: the jump is refused, the lobby stays on the page and
    // says why under its six lines.
    tap(kB);
    EXPECT_TRUE(shows(mapPage(5, "x", "99", "BLACKWAYFOWL", "! NO ENTRY")));
    EXPECT_EQ(gmGetCurrentPartId(), DebugMenuPart::kPartId);
    tap(kA);
    EXPECT_TRUE(shows(list(6)));
    EXPECT_EQ(gmGetCurrentPartId(), DebugMenuPart::kPartId);
    gmSetStartAtLobby(false);
}

}  // namespace
