// A loaded event script ("MHCS"): header, entry records, bytecode and a sorted label table,
// all little-endian with offsets from the first byte. The bytes stay where the host loaded
// them; this view keeps the offsets checked against the image's size.
#pragma once

#include "platform/base/types.h"

namespace evt {

// An entry: the id threads are started by and the offsets of its three sections.
struct ScriptEntry {
    static constexpr u32 kNoSection = 0xFFFFFFFF;
    u32 id = 0;
    u32 section[3] = {kNoSection, kNoSection, kNoSection};  // A, B, C
};

class ScriptImage {
public:
    static constexpr u32 kMagic = 0x5343484D;  // "MHCS"
    static constexpr u16 kVersion = 1;
    static constexpr u32 kHeaderSize = 16;
    static constexpr u32 kEntrySize = 16;
    static constexpr u32 kLabelSize = 8;

    // Checks the header, the entry table (every section offset inside the image or
    // "none") and the label table (inside the image, ids ascending). False leaves the view
    // empty: a wrong magic or version, or tables that do not fit.
    bool bind(const u8* bytes, u32 size);
    void unbind() { *this = ScriptImage(); }
    bool isBound() const { return m_bytes != nullptr; }

    const u8* bytes() const { return m_bytes; }
    u32 size() const { return m_size; }
    u16 scriptId() const { return m_scriptId; }
    u16 entryCount() const { return m_entryCount; }
    ScriptEntry entry(u32 index) const;
    // The first entry with this id in file order; false when the script has none.
    bool findEntry(u32 id, ScriptEntry* out) const;
    // Binary search of the label table; false when the label is missing.
    bool findLabel(u32 label, u32* offset) const;

private:
    u32 word(u32 offset) const;

    const u8* m_bytes = nullptr;
    u32 m_size = 0;
    u16 m_scriptId = 0;
    u16 m_entryCount = 0;
    u32 m_labelTable = 0;
    u32 m_labelCount = 0;
};

// The image's bytes as a script view, or null when they are not a valid script. The view
// lives in the caller's storage.
ScriptImage* validateScriptImage(ScriptImage* view, const u8* bytes, u32 size);

}  // namespace evt
