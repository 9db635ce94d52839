// The page interface of the debug menus, and the category page that only groups sub-pages.
// A page holds up to 20 child pages (not owned: whoever registered them frees them, after
// taking them out of the tree). The menu system shows a page's filled child slots as entries
// first, then the page's own lines.
#pragma once

#include "platform/base/types.h"

namespace debug {

class DGMenuSystem;
class IDGPad;

class IDGSubMenu {
public:
    static constexpr u32 kSlotCount = 20;

    virtual ~IDGSubMenu() = default;
    // The page title.
    virtual const char* name() const = 0;
    // A per-frame hook while the page is shown and enabled.
    virtual void update(DGMenuSystem& menu) { (void)menu; }
    // Input on the page's own line `line` (0-based), every frame the cursor stands on it.
    virtual void input(s32 line, IDGPad* pad)
    {
        (void)line;
        (void)pad;
    }
    // Draws the page's lines through DGMenuSystem::printLine.
    virtual void draw(DGMenuSystem& menu) { (void)menu; }
    // Own lines the cursor can reach (a page may print more, for display only).
    virtual s32 lineCount() const { return 0; }
    // True when the page becomes the shown page, false when it stops being shown.
    virtual void onActivate(bool active) { (void)active; }

    // A disabled page cannot be entered, is not drawn and gets no line input.
    void enable() { m_enabled = 1; }
    void disable() { m_enabled = 0; }
    bool isEnabled() const { return m_enabled != 0; }
    // With the cursor hidden the menu neither draws the marker nor moves it on this page.
    void showCursor() { m_cursorShown = 1; }
    void hideCursor() { m_cursorShown = 0; }
    bool isCursorShown() const { return m_cursorShown != 0; }

    // Child page slots: index < 20 and a page, else nothing.
    void setSubMenu(u32 index, IDGSubMenu* page);
    void clearSubMenu(u32 index);
    IDGSubMenu* subMenu(u32 index) const { return index < kSlotCount ? m_slots[index] : nullptr; }
    // Puts the page into the first free slot (nothing when all 20 are taken or page is null).
    void addSubMenu(IDGSubMenu* page);
    // Empties the first slot whose page has that title; an unknown title changes nothing.
    void removeSubMenu(const char* title);
    // Filled slots.
    u32 countSubMenus() const;
    // The slot of the entry-th filled slot (entries count filled slots only); -1 when none.
    s32 getSlotOfEntry(u32 entry) const;
    // The number of filled slots before `slot`; -1 for a bad or empty slot.
    s32 getEntryOfSlot(u32 slot) const;
    // When enabled: update, then (line >= 0) the line's input with the menu's pad.
    void processLine(s32 line, DGMenuSystem& menu);

private:
    IDGSubMenu* m_slots[kSlotCount] = {};
    u8 m_enabled = 1;
    u8 m_cursorShown = 1;
};

class DGCategory : public IDGSubMenu {
public:
    static constexpr u32 kNameCapacity = 32;
    // Copies the name, up to 31 characters; "Unknown" for a null or empty name.
    explicit DGCategory(const char* name);
    // Replaces the name when it has at most 31 characters (else the old name stays).
    void setName(const char* name);
    const char* name() const override { return m_name; }

private:
    char m_name[kNameCapacity];
};

}  // namespace debug
