// The engine's own debug menu pages: the two main heaps, the stop-watch lines, draw
// statistics, the divided file loader and the menu's colours.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"

namespace ds {
class CHeap;
class StopWatchLines;
}  // namespace ds

namespace debug {

// One heap: sizes, blocks in use and one block of its table chosen by index (line 5).
class DsHeapInformationMenu : public IDGSubMenu {
public:
    static constexpr u32 kNameCapacity = 18;
    DsHeapInformationMenu(ds::CHeap* heap, u16 blockIndex, const char* name);
    const char* name() const override { return m_name; }
    s32 lineCount() const override { return 8; }
    void input(s32 line, IDGPad* pad) override;
    void draw(DGMenuSystem& menu) override;
    u16 blockIndex() const { return m_blockIndex; }

private:
    char m_name[kNameCapacity];
    ds::CHeap* m_heap;
    u16 m_blockIndex;
};

// Only a name on this platform.
class DsVramInformationMenu : public IDGSubMenu {
public:
    const char* name() const override { return "Vram"; }
};

// The elapsed ticks of stop-watch lines 0-7.
class DsPerformanceInformationMenu : public IDGSubMenu {
public:
    const char* name() const override { return "Performance"; }
    s32 lineCount() const override { return 8; }
    void draw(DGMenuSystem& menu) override;
    void setStopWatchLines(ds::StopWatchLines* lines) { m_lines = lines; }

private:
    ds::StopWatchLines* m_lines = nullptr;
};

// Geometry counts (none kept on this platform: they read 0 and "OK") and the scene's ticks.
class DsRenderInformationMenu : public IDGSubMenu {
public:
    const char* name() const override { return "Render"; }
    s32 lineCount() const override { return 8; }
    void input(s32 line, IDGPad* pad) override;
    void draw(DGMenuSystem& menu) override;

private:
    u32 m_vertices = 0;
    u32 m_polygons = 0;
    u32 m_lines = 0;
};

// The divided file loader's current request; decide on "Update" runs one loader step.
class DsFDLCurrentNodeDebugMenu : public IDGSubMenu {
public:
    const char* name() const override { return "Current Node"; }
    s32 lineCount() const override { return 2; }
    void input(s32 line, IDGPad* pad) override;
    void draw(DGMenuSystem& menu) override;
};

// The loader's queue: the number of requests and one of them chosen by index (0-64).
class DsFDLRequestListDebugMenu : public IDGSubMenu {
public:
    explicit DsFDLRequestListDebugMenu(s32 index = 0) : m_index(index) {}
    const char* name() const override { return "Request List"; }
    s32 lineCount() const override { return 3; }
    void input(s32 line, IDGPad* pad) override;
    void draw(DGMenuSystem& menu) override;
    s32 index() const { return m_index; }

private:
    s32 m_index;
};

// The menu's three colours, by name.
class DsDebugMenuSetting : public IDGSubMenu {
public:
    const char* name() const override { return "DEBUG MENU SETTING"; }
    s32 lineCount() const override { return 3; }
    void input(s32 line, IDGPad* pad) override;
    void draw(DGMenuSystem& menu) override;
};

}  // namespace debug

// Builds the engine's pages under the top menu's slot 0, "DS Library": 0 "DEBUG MENU
// SETTING", 1 "Heap" ("System Heap", "Application Heap"), 2 "Vram", 3 "Performance",
// 4 "Render", 5 "FileLoader" ("Current Node", "Request List"). Running it again replaces the
// pages with fresh ones.
void dgSetupEngineMenus();
