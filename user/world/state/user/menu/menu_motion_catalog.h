// What the menu motion archive "MOTION_MENU.dat" holds: its entries named
// "menu_pCC_MMMM.ncap.lz" (character CC, motion MMMM) whose data lie inside the file and start
// with an LZ header of a non-empty image. The menu models request only motions listed here,
// so a member whose pose the archive lacks keeps the pose it has.
#pragma once

#include <vector>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace world {

struct MenuMotionKey {
    s32 character;
    u16 motion;
};

// "menu_p%02d_%4d.ncap.lz": character 0..99, motion 1000..9999. False for any other name.
bool mssParseMenuMotionEntryName(const char* name, s32* character, u16* motion);

class MenuMotionCatalog {
public:
    enum class Result { Ok, Damaged };

    // Reads the archive's head, table and entries from the bytes held. Damaged (and an empty
    // catalog) when the head, the table or an entry's range does not fit the bytes; entries
    // with other names or without a usable LZ header are left out.
    Result read(ByteSpan image);
    void clear() { m_keys.clear(); }
    bool has(s32 character, u16 motion) const;
    u32 count() const { return static_cast<u32>(m_keys.size()); }
    const MenuMotionKey& key(u32 i) const { return m_keys[i]; }

private:
    std::vector<MenuMotionKey> m_keys;
};

}  // namespace world
