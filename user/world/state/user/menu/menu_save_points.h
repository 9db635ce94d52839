// The save-point table "MENU/morvo_savepoint.bbd": 16-byte records {char name[12] (a full map
// name, a three-character map prefix or "clear"), i32 location text}, no header. Record 0's
// text is the fallback location.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace world {

inline constexpr const char* kSavePointFile = "MENU/morvo_savepoint.bbd";
inline constexpr u32 kSavePointRecordSize = 16;
inline constexpr u32 kSavePointNameBytes = 12;
inline constexpr const char* kSavePointClearKey = "clear";

class MenuSavePointTable {
public:
    // Reads the file whole; a missing or unreadable file is fatal ("not load file").
    void load();
    // Takes the records of a block. A trailing partial record is not counted; names are
    // read within their 12 bytes.
    void setBytes(const u8* bytes, u32 size);
    void release();

    u32 count() const { return static_cast<u32>(m_bytes.size() / kSavePointRecordSize); }
    s32 textAt(u32 index) const;

    // The text of the first record whose name equals name exactly; -1 when none.
    s32 find(const char* name) const;
    // The location text of a map name or "clear": dungeons by full name, then (like towns)
    // by their first three characters, then record 0; field maps ('f') through fieldText
    // (record 0 when null); 0 with no table. "clear" must have a record (fatal otherwise).
    s32 findLocationText(const char* key, s32 (*fieldText)() = nullptr) const;
    // A record's text, or a field chip's text 57000-59099 that the loaded messages hold.
    bool isLocationText(s32 text) const;

private:
    s32 fallback() const { return count() ? textAt(0) : 0; }

    std::vector<u8> m_bytes;
    bool m_loaded = false;
};

}  // namespace world
