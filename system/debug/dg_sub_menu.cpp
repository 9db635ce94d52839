#include "system/debug/dg_sub_menu.h"

#include <cstdio>
#include <cstring>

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

DGCategory::DGCategory(const char* name) { setName(name); }

void DGCategory::setName(const char* name)
{
    std::snprintf(m_name, sizeof(m_name), "%s", name && name[0] ? name : "Unknown");
}

s32 DGCategory::lineCount() const
{
    s32 n = 0;
    for (u32 i = 0; i < kSlotCount; ++i) n += subMenu(i) ? 1 : 0;
    return n;
}

}  // namespace debug
