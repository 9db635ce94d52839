#include "system/debug/dg_sub_menu.h"

#include <cstdio>

namespace debug {

void IDGSubMenu::setSubMenu(u32 index, IDGSubMenu* page)
{
    if (index < kSlotCount && page) m_slots[index] = page;
}

void IDGSubMenu::clearSubMenu(u32 index)
{
    if (index < kSlotCount) m_slots[index] = nullptr;
}

DGCategory::DGCategory(const char* name)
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
