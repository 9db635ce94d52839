// The page interface of the debug menus, and the category page that only groups sub-pages.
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
    // Draws the page's lines through the menu system's line printer.
    virtual void draw(DGMenuSystem& menu) {}
    // Input on the cursor line.
    virtual void input(s32 line, IDGPad* pad) {}
    virtual s32 lineCount() const { return 0; }

    // Child page slots: index < 20 and a page, else nothing.
    void setSubMenu(u32 index, IDGSubMenu* page);
    void clearSubMenu(u32 index);
    IDGSubMenu* subMenu(u32 index) const { return index < kSlotCount ? m_slots[index] : nullptr; }
    // Puts the page into the first free slot (nothing when all 20 are taken or page is null).
    void addSubMenu(IDGSubMenu* page);
    // Empties the first slot whose page has that title; an unknown title changes nothing.
    void removeSubMenu(const char* title);

private:
    IDGSubMenu* m_slots[kSlotCount] = {};
};

class DGCategory : public IDGSubMenu {
public:
    static constexpr u32 kNameCapacity = 32;
    // Copies the name, up to 31 characters; "Unknown" for a null or empty name.
    explicit DGCategory(const char* name);
    void setName(const char* name);
    const char* name() const override { return m_name; }
    // One line per occupied child slot.
    s32 lineCount() const override;

private:
    char m_name[kNameCapacity];
};

}  // namespace debug
