/*
 * Keeps a page's children in a fixed array where gaps may occur, and translates between slot
 * numbers and the gapless entry numbers that the menu's cursor uses.
 */
#include "system/debug/dg_sub_menu.h"

#include <cstdio>
#include <cstring>

#include "system/debug/dg_menu_system.h"

namespace debug {

void IDGSubMenu::setSubMenu(u32 index, IDGSubMenu* page)
{
    if (index < kSlotCount && page) m_slots[index] = page;
}

void IDGSubMenu::clearSubMenu(u32 index)
{
    if (index < kSlotCount) m_slots[index] = nullptr;
}

void IDGSubMenu::addSubMenu(IDGSubMenu* page)
{
    if (!page) return;
    for (IDGSubMenu*& slot : m_slots) {
        if (!slot) {
            slot = page;
            return;
        }
    }
}

void IDGSubMenu::removeSubMenu(const char* title)
{
    if (!title) return;
    for (IDGSubMenu*& slot : m_slots) {
        if (slot && std::strcmp(slot->name(), title) == 0) {
            slot = nullptr;
            return;
        }
    }
}

u32 IDGSubMenu::countSubMenus() const
{
    u32 n = 0;
    for (const IDGSubMenu* slot : m_slots) n += slot ? 1 : 0;
    return n;
}

// With slots 0, 2 and 5 filled, entry 1 gives slot 2 and entry 3 gives -1.
s32 IDGSubMenu::getSlotOfEntry(u32 entry) const
{
    if (entry >= kSlotCount) return -1;
    u32 seen = 0;
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (!m_slots[i]) continue;
        if (seen == entry) return static_cast<s32>(i);
        ++seen;
    }
    return -1;
}

// The reverse of getSlotOfEntry: with slots 0, 2 and 5 filled, slot 5 gives entry 2.
s32 IDGSubMenu::getEntryOfSlot(u32 slot) const
{
    if (slot >= kSlotCount || !m_slots[slot]) return -1;
    s32 before = 0;
    for (u32 i = 0; i < slot; ++i) before += m_slots[i] ? 1 : 0;
    return before;
}

void IDGSubMenu::processLine(s32 line, DGMenuSystem& menu)
{
    if (!isEnabled()) return;
    // Runs before the input, so input works on state that update has just refreshed.
    update(menu);
    if (line >= 0) input(line, menu.pad());
}

DGCategory::DGCategory(const char* name)
{
    std::snprintf(m_name, sizeof(m_name), "%s", name && name[0] ? name : "Unknown");
}

void DGCategory::setName(const char* name)
{
    // A name that is too long is refused here, whereas the constructor cuts it.
    if (!name || std::strlen(name) >= kNameCapacity) return;
    std::snprintf(m_name, sizeof(m_name), "%s", name);
}

}  // namespace debug
