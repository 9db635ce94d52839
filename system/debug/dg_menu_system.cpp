/*
 * Runs one debug menu and the global functions that wrap a shared one: a frame turns pad input
 * into moves through a tree of pages, then draws the result as text. The open page is kept twice,
 * as the pointer m_current and as the slot numbers in m_path with m_depth, and validatePath drops
 * to the root when the two disagree. A single cursor counts the child entries first and the page's
 * own lines after them, so input and drawing split it at countSubMenus. Page lines find their menu
 * through g_drawing, which is set only while a page draws.
 */
#include "system/debug/dg_menu_system.h"

#include <cstdarg>
#include <cstdio>
#include <optional>

#include "platform/base/panic.h"

namespace {

constexpr const char* kSrc = "debug_system";
constexpr const char* kGlobalTitle = "MAIN DEBUG MENU";
constexpr const char* kRootName = "Top Menu";
// The title's colour; the path, the marker and the lines take the three settable colours.
constexpr u8 kTitleColour = debug::kColorRed;

struct Colours {
    u8 system = debug::kColorGreen;
    u8 current = debug::kColorYellow;
    u8 item = debug::kColorYellow;
};
// Shared by every menu, while g_enabled is read only by the dg* functions, so a separate
// DGMenuSystem works on when it is 0.
Colours g_colours;
u8 g_enabled = 1;

// The optional lets dgResetGlobalMenu destroy and rebuild the menu in the same storage, although
// the class can be neither copied nor assigned.
std::optional<debug::DGMenuSystem>& globalSlot()
{
    static std::optional<debug::DGMenuSystem> menu;
    if (!menu) menu.emplace();
    return menu;
}

// The menu whose draw is running: printLine draws on it.
debug::DGMenuSystem* g_drawing = nullptr;

}  // namespace

namespace debug {

const char* dgColorName(u32 colour)
{
    // Indexed by colour number, so the order has to follow the colour constants: 1 gives GREEN and
    // 5 gives YELLOW.
    static const char* const kNames[kColorCount] = {"RED",    "GREEN", "BLUE",  "CYAN", "MAGENDA",
                                                    "YELLOW", "WHITE", "BLACK", "GLAY"};
    return colour < kColorCount ? kNames[colour] : nullptr;
}

// m_current is set before m_root is constructed, which works because only the address is taken. A
// member pointing into its own object is also why copying is deleted.
DGMenuSystem::DGMenuSystem() : m_current(&m_root), m_root(kRootName) {}

DGMenuSystem& DGMenuSystem::global() { return *globalSlot(); }

void DGMenuSystem::initialize(DGFactory* factory)
{
    DGMenuSystem& menu = global();
    std::snprintf(menu.m_title, sizeof(menu.m_title), "%s", kGlobalTitle);
    // Without a factory the menu still counts as initialised: a null pad reads as no buttons, and
    // draw returns early without a drawer.
    if (factory) {
        menu.m_drawObject = factory->createDrawObject();
        menu.m_pad = factory->createPad();
    }
    menu.m_initialised = 1;
}

void DGMenuSystem::setup(const char* title, IDGPad* pad, IDGDrawObject* drawObject)
{
    if (!title) OS_PanicHalt(kSrc, __LINE__, "Not Specify Menu Name.");
    std::snprintf(m_title, sizeof(m_title), "%s", title);
    m_pad = pad;
    m_drawObject = drawObject;
    m_initialised = 1;
}

void DGMenuSystem::open()
{
    // Opening an already open menu does not activate the page a second time, but the drawer's open
    // is called each time.
    if (!m_open && m_current) m_current->onActivate(true);
    if (m_drawObject) m_drawObject->open();
    m_open = 1;
}

void DGMenuSystem::close()
{
    if (!m_open) return;
    if (m_current) m_current->onActivate(false);
    if (m_drawObject) m_drawObject->close();
    m_open = 0;
}

// Zero levels gives the root, whose own enabled state is not tested; any empty or disabled slot on
// the way gives null.
IDGSubMenu* DGMenuSystem::pageOnPath(u32 levels) const
{
    const IDGSubMenu* page = &m_root;
    for (u32 i = 0; i < levels; ++i) {
        IDGSubMenu* child = page->subMenu(m_path[i]);
        if (!child || !child->isEnabled()) return nullptr;
        page = child;
    }
    return const_cast<IDGSubMenu*>(page);
}

// Compares pointers, so another page placed in the same slot also causes the fall back. The old
// page is still told it is inactive, so a page taken out of the tree must stay alive until this
// has run or resetToTop was called.
void DGMenuSystem::validatePath()
{
    if (m_depth == 0) return;
    if (pageOnPath(m_depth) == m_current) return;
    m_cursor = 0;
    if (m_current) m_current->onActivate(false);
    m_current = &m_root;
    m_root.onActivate(true);
    m_depth = 0;
}

// Changes only the shown page. The caller must bring m_path and m_depth in line, or the next
// validatePath returns to the root.
void DGMenuSystem::setCurrentMenu(IDGSubMenu* page)
{
    if (m_current) m_current->onActivate(false);
    m_current = page;
    if (page) page->onActivate(true);
}

void DGMenuSystem::resetToTop()
{
    m_current = &m_root;
    m_depth = 0;
}

s32 DGMenuSystem::getCursorLine() const
{
    if (!m_current) return -1;
    const s32 entries = static_cast<s32>(m_current->countSubMenus());
    return m_cursor >= entries ? m_cursor - entries : -1;
}

bool DGMenuSystem::enterTopMenu(u32 slot)
{
    if (m_depth != 0) return false;
    IDGSubMenu* page = m_root.subMenu(slot);
    if (!page || !page->isEnabled()) return false;
    setCurrentMenu(page);
    // The slot fits a byte because subMenu gives null for anything from 20 up.
    m_path[0] = static_cast<u8>(slot);
    m_depth = 1;
    m_cursor = 0;
    return true;
}

// A frame does one of three things: decide on an entry, cancel, or cursor movement followed by the
// page's own input. The path is checked first because pages may have been removed since the last
// frame, and again after page code has run, since that can change the tree too.
void DGMenuSystem::updateInput()
{
    if (!isOpen() || !m_current) return;
    validatePath();
    const IDGPad* pad = m_pad;
    const auto pressed = [pad](u32 button) { return pad && pad->isButton(button, IDGPad::kTrigger); };
    const s32 entries = static_cast<s32>(m_current->countSubMenus());

    // Entering the entry under the cursor; a refused entry ends the frame's input too.
    if (m_cursor < entries && pad && pad->isDecide(IDGPad::kTrigger)) {
        if (m_depth < kMaxDepth) {
            // The cursor counts filled slots while the path stores slot numbers, hence the
            // translation.
            const s32 slot = m_current->getSlotOfEntry(static_cast<u32>(m_cursor));
            IDGSubMenu* child = slot >= 0 ? m_current->subMenu(static_cast<u32>(slot)) : nullptr;
            if (child && child->isEnabled()) {
                setCurrentMenu(child);
                m_path[m_depth++] = static_cast<u8>(slot);
                m_cursor = 0;
                validatePath();
            }
        }
        return;
    }
    // Leaving the page: the cursor lands on the entry just left. At the top nothing happens.
    if (pressed(IDGPad::kButtonCancel)) {
        if (m_depth > 0) {
            // Lowered first, so that m_path[m_depth] is the slot being left and the loop walks
            // only to its parent. With path [0, 3] the parent is the root's slot 0, and the cursor
            // goes to the entry of slot 3.
            --m_depth;
            IDGSubMenu* parent = &m_root;
            for (u32 i = 0; i < m_depth; ++i) {
                IDGSubMenu* child = parent->subMenu(m_path[i]);
                if (!child || !child->isEnabled()) break;
                parent = child;
            }
            const s32 entry = parent->getEntryOfSlot(m_path[m_depth]);
            m_cursor = entry < 0 ? 0 : entry;
            m_current->onActivate(false);
            m_current = parent;
            parent->onActivate(true);
            validatePath();
        }
        return;
    }
    if (m_current->isCursorShown()) {
        if (pad && pad->isUp(IDGPad::kRepeat)) {
            --m_cursor;
        } else if (pad && pad->isDown(IDGPad::kRepeat)) {
            ++m_cursor;
        }
    }
    const s32 lines = m_current->lineCount() > 0 ? m_current->lineCount() : 0;
    const s32 total = lines + entries;
    if (total == 0) {
        m_cursor = 0;
    } else if (m_cursor < 0) {
        // With 2 entries and 3 lines, -1 becomes 4 and 5 becomes 0. A cursor left too large by a
        // page that shrank also goes to 0.
        m_cursor = total - 1;
    } else if (m_cursor >= total) {
        m_cursor = 0;
    }
    // A page without lines has no line to give input to.
    if (m_cursor >= entries && m_cursor - entries < lines) m_current->processLine(m_cursor - entries, *this);
    m_current->update(*this);
    validatePath();
}

void DGMenuSystem::text(s32 column, s32 line, u8 colour, const char* text) const
{
    m_drawObject->drawText(m_originX + column * m_cellWidth, m_originY + line * m_cellHeight, colour, text);
}

void DGMenuSystem::draw()
{
    if (!isOpen() || !m_drawObject || !m_current) return;
    m_drawObject->begin();
    m_drawObject->getCellSize(&m_cellWidth, &m_cellHeight);
    char buffer[kLineCapacity];

    text(0, 0, kTitleColour, m_title);
    s32 line = 1;
    if (m_depth == 0) {
        std::snprintf(buffer, sizeof(buffer), "<%s>", m_current->name());
        text(1, 1, g_colours.system, buffer);
        line = 2;
    } else {
        const IDGSubMenu* page = &m_root;
        for (u32 i = 0; i < m_depth; ++i) {
            const IDGSubMenu* child = page->subMenu(m_path[i]);
            if (!child) break;
            page = child;
            std::snprintf(buffer, sizeof(buffer), "<%s>", page->name());
            text(static_cast<s32>(i) + 1, static_cast<s32>(i) + 1, g_colours.system, buffer);
        }
        line = static_cast<s32>(m_depth) + 1;
    }

    const s32 lines = m_current->lineCount() > 0 ? m_current->lineCount() : 0;
    const s32 entries = static_cast<s32>(m_current->countSubMenus());
    // Has to come before the loop below, which advances line past the entries.
    if (lines + entries > 0 && m_current->isCursorShown()) text(1, line + m_cursor, g_colours.current, ">");
    // Disabled children are listed as well, although decide will not enter them.
    for (u32 slot = 0; slot < IDGSubMenu::kSlotCount; ++slot) {
        const IDGSubMenu* child = m_current->subMenu(slot);
        if (!child) continue;
        std::snprintf(buffer, sizeof(buffer), ":[%s]", child->name());
        text(2, line++, g_colours.item, buffer);
    }
    m_lineBase = static_cast<u32>(line);

    if (m_current->isEnabled()) {
        // Saved and restored so that a page drawing another menu inside its own draw gets its
        // printLine target back.
        DGMenuSystem* outer = g_drawing;
        g_drawing = this;
        m_current->draw(*this);
        g_drawing = outer;
    }
    m_drawObject->end();
}

void DGMenuSystem::printLine(s32 line, s32 column, const char* format, ...)
{
    if (!format) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (format)");
    DGMenuSystem* menu = g_drawing;
    if (!menu || !menu->m_drawObject) return;
    char formatted[kLineCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatted, sizeof(formatted), format, args);
    va_end(args);
    // One byte more than the formatted text, so the added colon does not cut a full 127-character
    // line.
    char shown[kLineCapacity + 1];
    std::snprintf(shown, sizeof(shown), ":%s", formatted);
    // On an entry getCursorLine is -1, so no line numbered from 0 is highlighted.
    const u8 colour = line == menu->getCursorLine() ? g_colours.current : g_colours.item;
    menu->text(column + 2, static_cast<s32>(menu->m_lineBase) + line, colour, shown);
}

}  // namespace debug

using debug::DGMenuSystem;

// Disabling does not close the menu: an open one stops being updated and drawn, and shows again
// once enabled.
void dgSetEnabled(u8 enabled) { g_enabled = enabled; }
bool dgIsEnabled() { return g_enabled != 0; }
bool dgIsOpen() { return g_enabled != 0 && DGMenuSystem::global().isOpen(); }

void dgOpen()
{
    if (g_enabled) DGMenuSystem::global().open();
}

void dgClose() { DGMenuSystem::global().close(); }

void dgFrame()
{
    if (!g_enabled) return;
    DGMenuSystem& menu = DGMenuSystem::global();
    menu.updateInput();
    menu.draw();
}

void dgSetTopMenu(u32 index, debug::IDGSubMenu* page) { DGMenuSystem::global().setTopMenu(index, page); }
void dgAddTopMenu(debug::IDGSubMenu* page) { DGMenuSystem::global().root().addSubMenu(page); }
void dgClearTopMenu(u32 index) { DGMenuSystem::global().clearTopMenu(index); }
void dgRemoveTopMenu(const char* title) { DGMenuSystem::global().root().removeSubMenu(title); }
void dgResetToTopMenu() { DGMenuSystem::global().resetToTop(); }
u32 dgCountTopMenus() { return DGMenuSystem::global().root().countSubMenus(); }
debug::IDGSubMenu* dgGetTopMenu(u32 index) { return DGMenuSystem::global().root().subMenu(index); }

void dgSetSystemColor(u8 colour) { g_colours.system = colour; }
void dgSetCurrentColor(u8 colour) { g_colours.current = colour; }
void dgSetItemColor(u8 colour) { g_colours.item = colour; }
u8 dgGetSystemColor() { return g_colours.system; }
u8 dgGetCurrentColor() { return g_colours.current; }
u8 dgGetItemColor() { return g_colours.item; }

void dgResetGlobalMenu()
{
    // The shown page is not told, and the pad and drawer pointers are dropped, so initialize has
    // to run again before the menu can show.
    globalSlot().emplace();
    g_colours = Colours();
    g_enabled = 1;
}
