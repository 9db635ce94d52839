// The debug menu: a text-mode menu that any part shows over its picture. Pages
// (IDGSubMenu) hang in a tree under the root category "Top Menu"; the menu draws the path,
// the shown page's entries (its filled child slots) and then the page's own lines, moves a
// cursor over entries and lines with UP and DOWN (wrapping at both ends), enters an entry
// with decide (B) and leaves a page with cancel (A). The pad and the text drawer come from
// a factory the game gives at start-up.
//
// One global menu, "MAIN DEBUG MENU", serves every part through the dg* functions below; a
// part that needs a menu of its own (the debug lobby) makes another DGMenuSystem.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_draw_object.h"
#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_pad.h"
#include "system/debug/dg_sub_menu.h"

namespace debug {

class DGMenuSystem {
public:
    static constexpr u32 kTitleCapacity = 32;
    // Levels that can be opened below the root.
    static constexpr u32 kMaxDepth = 8;
    // A page line: at most 127 characters after formatting.
    static constexpr u32 kLineCapacity = 128;

    DGMenuSystem();
    DGMenuSystem(const DGMenuSystem&) = delete;
    DGMenuSystem& operator=(const DGMenuSystem&) = delete;

    // The global menu: title "MAIN DEBUG MENU", the factory's drawer (asked first), then its
    // pad. Called once at start-up.
    static void initialize(DGFactory* factory);
    static DGMenuSystem& global();

    // Title (copied, at most 31 characters; null is fatal), pad and drawer (not owned).
    void setup(const char* title, IDGPad* pad, IDGDrawObject* drawObject);
    // Opening tells the shown page it is active and the drawer that the menu opens.
    void open();
    void close();
    bool isOpen() const { return m_open != 0 && m_initialised != 0; }
    bool isInitialized() const { return m_initialised != 0; }

    // One frame of input: enter, leave, cursor moves, the shown page's line input and update.
    void updateInput();
    // One frame of text: title, path, cursor marker, entries, then the page's own lines.
    void draw();
    // Falls back to the root when a page on the open path was removed or disabled.
    void validatePath();
    void setCurrentMenu(IDGSubMenu* page);
    void setTopMenu(u32 index, IDGSubMenu* page) { m_root.setSubMenu(index, page); }
    void clearTopMenu(u32 index) { m_root.clearSubMenu(index); }
    // Back to the root without telling any page (the cursor is brought into range next frame).
    void resetToTop();
    // Enters the root's page in `slot` as a decide on its entry would (from the top only):
    // the page is activated, the path is [slot] and the cursor 0. False when the menu is
    // not at the top or the slot holds no enabled page.
    bool enterTopMenu(u32 slot);

    // The cursor's line among the shown page's own lines, or -1 on an entry.
    s32 getCursorLine() const;
    bool isCursorOnLines() const { return getCursorLine() >= 0; }

    const char* title() const { return m_title; }
    IDGPad* pad() const { return m_pad; }
    IDGDrawObject* drawObject() const { return m_drawObject; }
    IDGSubMenu* current() const { return m_current; }
    DGCategory& root() { return m_root; }
    s32 cursor() const { return m_cursor; }
    u32 depth() const { return m_depth; }
    // The screen line of the shown page's line 0 (set by each draw).
    u32 lineBase() const { return m_lineBase; }

    // Draws one line of the page being drawn: formatted (cut at 127 characters), prefixed
    // with ":", at column + 2 of screen line lineBase + line, in the current colour on the
    // cursor's line and the item colour otherwise. Pages call it from draw(); outside a
    // menu's draw it draws nothing. A null format is fatal.
    static void printLine(s32 line, s32 column, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    // The page reached from the root along the path, or null when the path breaks.
    IDGSubMenu* pageOnPath(u32 levels) const;
    void text(s32 column, s32 line, u8 colour, const char* text) const;

    char m_title[kTitleCapacity] = {};
    s32 m_originX = 0;
    s32 m_originY = 0;
    u8 m_open = 0;
    s32 m_cursor = 0;
    u32 m_lineBase = 0;
    u8 m_initialised = 0;
    IDGPad* m_pad = nullptr;
    IDGDrawObject* m_drawObject = nullptr;
    IDGSubMenu* m_current = nullptr;
    u8 m_path[kMaxDepth] = {};
    u32 m_depth = 0;
    DGCategory m_root;
    s32 m_cellWidth = 8;
    s32 m_cellHeight = 8;
};

}  // namespace debug

// The global menu. All but dgClose do nothing while the enable byte is 0 (its start value is 1).
void dgSetEnabled(u8 enabled);
bool dgIsEnabled();
// Enabled, open and initialised.
bool dgIsOpen();
void dgOpen();
void dgClose();
// The per-frame step every part runs last in its frame: input, then drawing.
void dgFrame();
// Root page slots: index < 20 and a page, else nothing.
void dgSetTopMenu(u32 index, debug::IDGSubMenu* page);
void dgAddTopMenu(debug::IDGSubMenu* page);
void dgClearTopMenu(u32 index);
// Empties the first root slot whose page has that title (nothing for an unknown title).
void dgRemoveTopMenu(const char* title);
// Returns the menu to its root page.
void dgResetToTopMenu();
// Number of filled root slots.
u32 dgCountTopMenus();
debug::IDGSubMenu* dgGetTopMenu(u32 index);

// The three colours every menu draws with: system (path lines, start 1 green), current
// (cursor marker and cursor line, start 5 yellow) and item (entries and lines, start 5).
void dgSetSystemColor(u8 colour);
void dgSetCurrentColor(u8 colour);
void dgSetItemColor(u8 colour);
u8 dgGetSystemColor();
u8 dgGetCurrentColor();
u8 dgGetItemColor();

// The global menu and the colours back to their start state: a fresh, closed, uninitialised
// menu with no pages, enabled (tests, and a program that starts over).
void dgResetGlobalMenu();
