// The hint table "/MENU/morvo_speculation.bbd": 24-byte records, no header, the records of one
// party character together and tried in file order. Each names the leader, the story flag
// that must be on (0: the record matches at once), the hint's message, the flags set and
// cleared when it is chosen, a flag that must be off and the maps it is for.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace world {

inline constexpr const char* kHintFile = "/MENU/morvo_speculation.bbd";
inline constexpr u32 kHintRecordSize = 24;
inline constexpr s32 kHintDefaultMessage = 52000;

struct MenuHintRecord {
    u8 character;
    s16 condition;
    s32 message;
    s16 setFlag;
    s16 clearFlag;
    s16 blockFlag;
    char prefix[5];  // 4 bytes in the file, kept terminated
    char suffix[7];  // 6 bytes in the file
};

class MenuHintTable {
public:
    // The records of a block; a trailing partial record is not counted. False (nothing
    // kept) when a record names a flag outside bank 0's 1,000 flags.
    bool parse(const u8* bytes, u32 size);
    // Reads the file when it has a size (a missing one leaves the table empty); a file that
    // cannot be read or does not parse is fatal ("load error").
    void load();
    void release() { m_records.clear(); }

    u32 count() const { return static_cast<u32>(m_records.size()); }
    const MenuHintRecord& at(u32 i) const { return m_records[i]; }

    // The leader's hint on the given map (flags of bank 0): the first matching record of the
    // leader's block; 52000 when none. A chosen record's set and clear flags are applied,
    // except for an unconditional one.
    s32 selectMessage(u32 leader, const char* mapName) const;

private:
    std::vector<MenuHintRecord> m_records;
};

}  // namespace world
