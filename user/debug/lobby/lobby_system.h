// The debug lobby's list and its own debug menu: up to 32 entries, each a part to start,
// optionally behind a settings page shown in the lobby's menu. The list is drawn on a debug
// text grid and worked with the engine pad's pressed word; the pages with the menu's pad.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_menu_system.h"
#include "system/dgs/console/dgs_print.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/debug/lobby/lobby_child_menu.h"

namespace kgs::dg {

struct DGLobbyEntry {
    static constexpr u32 kNameBytes = 32;
    s32 partId = 0;
    char name[kNameBytes] = {};
    DGLobbyChildMenu* page = nullptr;
};

class DGLobbySystemImp {
public:
    static constexpr u32 kEntryCapacity = 32;
    static constexpr u32 kTitleBytes = 64;
    enum Mode : s32 { kModeList = 0, kModePage = 1 };
    // Pad bits of the list.
    static constexpr u16 kPadUp = 0x0040;
    static constexpr u16 kPadDown = 0x0080;
    static constexpr u16 kPadDecide = 0x0002;
    // Rows of the list's frame.
    static constexpr u32 kBottomRuleRow = 21;
    static constexpr u32 kBuildRow = 22;
    static constexpr const char* kRule = "--------------------------------";

    DGLobbySystemImp() = default;
    DGLobbySystemImp(const DGLobbySystemImp&) = delete;
    DGLobbySystemImp& operator=(const DGLobbySystemImp&) = delete;

    // Title "DEBUG LOBBY - <label> -", the menu set up (opened and closed once), nothing
    // chosen. The pad and drawer are the menu's (not owned).
    void initialize(const char* label, debug::IDGPad* pad, debug::IDGDrawObject* drawObject);
    // A 33rd entry is fatal ("Regist Size Over.\n").
    void registerEntry(s32 partId, const char* name, DGLobbyChildMenu* page);
    // One frame of input: the list with `pressed` (the engine pad's pressed word), or the
    // shown page through the menu; then the lobby's empty 3D scene is drawn (its camera is
    // switched off while the global debug menu is open).
    void update(u16 pressed);
    // The list on `grid` (between DGSPrintBegin and the grid's end).
    void drawList(DGSPrintGrid* grid) const;
    // The shown page through the lobby's menu, when it is open.
    void drawPage() { if (m_menu.isOpen()) m_menu.draw(); }
    // Everything back to an empty list; the menu closed.
    void clear();

    s32 count() const { return m_count; }
    s32 cursor() const { return m_cursor; }
    s32 chosenPart() const { return m_chosenPart; }
    bool isDecided() const { return m_decided != 0; }
    s32 mode() const { return m_mode; }
    const char* title() const { return m_title; }
    const DGLobbyEntry& entry(s32 i) const { return m_entries[i]; }
    debug::DGMenuSystem& menu() { return m_menu; }
    const ds::sys3d::CCamera& camera() const { return m_camera; }
    const ds::sys3d::Scene& scene() const { return m_scene; }

private:
    void listInput(u16 pressed);
    void pageInput();
    void decide(s32 partId);
    void drawScene();

    s32 m_topRow = 0;
    s32 m_count = 0;
    s32 m_cursor = 0;
    s32 m_chosenPart = -1;
    DGLobbyEntry m_entries[kEntryCapacity];
    debug::DGMenuSystem m_menu;
    s32 m_mode = kModeList;
    s32 m_previousMode = kModeList;
    u8 m_decided = 0;
    char m_title[kTitleBytes] = "DEBUG LOBBY";
    ds::sys3d::CCamera m_camera;
    ds::sys3d::Scene m_scene;
};

// The program's build date and time as the list's last row shows them.
const char* lobbyBuildDate();
const char* lobbyBuildTime();

}  // namespace kgs::dg
