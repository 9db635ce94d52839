// The achievement debug pages: "AchievementParameter" shows the loaded parameters;
// "Achievement" drives the store by hand.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"

class AchievementResource;

namespace debug {

class AchievementResourceDebugMenu : public IDGSubMenu {
public:
    explicit AchievementResourceDebugMenu(const AchievementResource* parameters) : m_parameters(parameters) {}
    const char* name() const override { return "AchievementParameter"; }
    void draw(DGMenuSystem& menu) override;
    // Line 0: LEFT and RIGHT step the index, wrapping.
    void input(s32 line, IDGPad* pad) override;
    s32 lineCount() const override;
    s32 index() const { return m_index; }

private:
    s32 m_index = 0;
    const AchievementResource* m_parameters;
};

class iOSAchievementMenu : public IDGSubMenu {
public:
    static constexpr s32 kLineCount = 11;

    iOSAchievementMenu();
    ~iOSAchievementMenu() override;
    const char* name() const override { return "Achievement"; }
    void draw(DGMenuSystem& menu) override;
    void input(s32 line, IDGPad* pad) override;
    s32 lineCount() const override { return kLineCount; }

    s32 pendingIndex() const { return m_pendingIndex; }
    s32 pendingListCount() const { return m_pendingCount; }
    f32 editPercent() const { return m_percent; }

private:
    void refreshLists();
    const char* knownId() const;
    const char* pendingId() const;
    void report();

    char** m_known = nullptr;
    s32 m_knownCount = 0;
    s32 m_knownIndex = -1;
    char** m_pending = nullptr;
    s32 m_pendingCount = 0;
    s32 m_pendingIndex = -1;
    s32 m_lastPendingCount = 0;
    f32 m_percent = 100.0f;
};

}  // namespace debug

// Adds the "Achievement" page (sub-page 0 of the "iOS Library" category, root slot 1),
// replacing an earlier one.
void achShowDebugMenu();
void achDestroyDebugMenu();
// The page shown now, or null.
debug::iOSAchievementMenu* achGetDebugMenu();
