/*
 * Runs a cursor list of startable entries and, for entries with a settings page, hands control to
 * that page inside the lobby's own menu. The mode picks which of the two reads input each frame;
 * both paths end in decide, which only records a part id and a flag for the caller to poll. The
 * empty 3D scene is drawn after the input, and the projection is then left in 2D, so the text
 * drawing belongs after update.
 */
#include "user/debug/lobby/lobby_system.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx3d/global3d.h"

namespace kgs::dg {

namespace {
constexpr const char* kSrc = "user\\debug\\kgs_dg_lobby_system_imp";
constexpr u32 kTitleColour = 1;
constexpr u32 kListColour = 0;
}  // namespace

// The compiler fills in __DATE__ and __TIME__ when it compiles this file, so the row shows when
// this file was last built, not when the program was linked.
const char* lobbyBuildDate() { return __DATE__; }
const char* lobbyBuildTime() { return __TIME__; }

void DGLobbySystemImp::initialize(const char* label, debug::IDGPad* pad, debug::IDGDrawObject* drawObject)
{
    std::snprintf(m_title, sizeof m_title, "DEBUG LOBBY - %s -", label ? label : "");
    m_menu.setup(m_title, pad, drawObject);
    m_menu.open();
    m_menu.close();
    m_chosenPart = -1;
    m_decided = 0;
    // An empty scene seen from one unit above the origin. The camera keeps that place (no
    // pad controls).
    m_camera.reset();
    m_camera.locked = 1;
    m_camera.setPositionXYZ(0, kFixedOne, 0);
    m_camera.setTargetXYZ(0, 0, 0);
    m_scene.setCamera(&m_camera);
    m_scene.clearRenderObjects();
}

void DGLobbySystemImp::registerEntry(s32 partId, const char* name, DGLobbyChildMenu* page)
{
    // Checked before the index is used: with 32 entries stored, m_entries[32] would lie past the
    // array.
    if (m_count >= static_cast<s32>(kEntryCapacity)) OS_PanicHalt(kSrc, 67, "Regist Size Over.\n");
    DGLobbyEntry& e = m_entries[m_count++];
    e.partId = partId;
    // A name is cut to 31 characters plus the terminator, and a null name becomes an empty one.
    std::snprintf(e.name, sizeof e.name, "%s", name ? name : "");
    e.page = page;
}

void DGLobbySystemImp::update(u16 pressed)
{
    if (m_mode == kModeList) {
        listInput(pressed);
    } else {
        pageInput();
    }
    drawScene();
}

void DGLobbySystemImp::drawScene()
{
    m_camera.enabled = dgIsOpen() ? 0 : 1;
    m_camera.apply();
    Emu3dGlobalFlush();
    m_scene.draw(false);
    // The list and the pages are text on the 2D projection.
    Emu2dSetupProjection(false);
}

void DGLobbySystemImp::decide(s32 partId)
{
    m_chosenPart = partId;
    m_decided = 1;
}

void DGLobbySystemImp::listInput(u16 pressed)
{
    // With no entries, UP would move the cursor to -1 and the lookup below would read outside the
    // array.
    if (m_count <= 0) return;
    if (pressed & kPadUp) {
        m_cursor = m_cursor <= 0 ? m_count - 1 : m_cursor - 1;
    } else if (pressed & kPadDown) {
        m_cursor = m_cursor >= m_count - 1 ? 0 : m_cursor + 1;
    }
    // The move above has already happened, so DOWN and decide in the same frame from entry 0 act
    // on entry 1.
    if (!(pressed & kPadDecide)) return;
    m_previousMode = m_mode;
    const DGLobbyEntry& e = m_entries[m_cursor];
    if (!e.page) {
        decide(e.partId);
        return;
    }
    m_menu.setTopMenu(0, e.page);
    m_menu.open();
    m_menu.enterTopMenu(0);
    m_mode = kModePage;
}

void DGLobbySystemImp::pageInput()
{
    if (m_menu.isOpen()) m_menu.updateInput();
    DGLobbyChildMenu* page = m_entries[m_cursor].page;
    // Tested after updateInput, because that call may have backed out of the page. The cursor
    // stays, so the list returns to the same entry.
    if (m_menu.depth() == 0) {
        m_menu.clearTopMenu(0);
        m_menu.close();
        m_mode = kModeList;
        return;
    }
    if (!page || m_decided || !page->isDecided()) return;
    // apply comes before isReady because it may set what isReady reads. A test-part line without a
    // part leaves the id at -1, so the lobby stays on the page.
    page->apply();
    if (!page->isReady()) return;
    const s32 own = page->getPartId();
    // A page's own id wins over the entry's: the map viewer page answers 43. Zero is a valid id,
    // hence the test for >= 0.
    decide(own >= 0 ? own : m_entries[m_cursor].partId);
}

void DGLobbySystemImp::drawList(DGSPrintGrid* grid) const
{
    const u32 top = static_cast<u32>(m_topRow);
    DGSPrintf(grid, 0, top, kTitleColour, "%s", m_title);
    DGSPrintf(grid, 0, top + 1, kListColour, "%s", kRule);
    for (s32 i = 0; i < m_count; ++i) {
        DGSPrintf(grid, 1, top + 2 + static_cast<u32>(i), kListColour, "%s:%s", i == m_cursor ? ">" : " ",
                  m_entries[i].name);
    }
    DGSPrintf(grid, 0, kBottomRuleRow, kListColour, "%s", kRule);
    DGSPrintf(grid, 0, kBuildRow, kListColour, " BUILD : %s/%s", lobbyBuildDate(), lobbyBuildTime());
}

void DGLobbySystemImp::clear()
{
    if (m_menu.isOpen()) m_menu.close();
    m_menu.clearTopMenu(0);
    m_menu.resetToTop();
    // The page pointers are dropped, not deleted; whoever registered the pages still owns them.
    for (DGLobbyEntry& e : m_entries) e = DGLobbyEntry{};
    m_count = 0;
    m_cursor = 0;
    m_mode = kModeList;
    m_previousMode = kModeList;
    m_chosenPart = -1;
    m_decided = 0;
}

}  // namespace kgs::dg
