/*
 * Gives checked access to a script image without copying it. bind() tests the header and the
 * extent of both tables once, and the lookups then read inside those tables without further tests.
 * An unbound view has counts of 0, so its lookups find nothing.
 */
#include "user/script/script_image.h"

namespace evt {
namespace {
// Built byte by byte, so offsets need no alignment. The top byte is cast before the shift to keep
// it out of the sign bit.
u32 readWord(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
u16 readHalf(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
}  // namespace

u32 ScriptImage::word(u32 offset) const { return readWord(m_bytes + offset); }

bool ScriptImage::bind(const u8* bytes, u32 size)
{
    // Clearing first means that every early return leaves an empty view, not the previous script.
    unbind();
    if (bytes == nullptr || size < kHeaderSize) return false;
    if (readWord(bytes) != kMagic) return false;
    if (readHalf(bytes + 4) != kVersion || readHalf(bytes + 6) != kVersion) return false;
    const u32 labels = readWord(bytes + 8);
    const u16 count = readHalf(bytes + 14);
    // Computed in 64 bits so that large counts cannot wrap; 3 entries need 16 + 16 * 3 = 64 bytes.
    if (kHeaderSize + u64{kEntrySize} * count > size) return false;
    // The label count itself must lie inside the image before it is read.
    if (u64{labels} + 4 > size) return false;
    const u32 labelCount = readWord(bytes + labels);
    if (u64{labels} + 4 + u64{kLabelSize} * labelCount > size) return false;
    for (u32 i = 0; i < count; ++i) {
        for (u32 s = 0; s < 3; ++s) {
            const u32 at = readWord(bytes + kHeaderSize + kEntrySize * i + 4 + 4 * s);
            // Just the start of a section is checked. Running off the end is caught by the operand
            // readers, and so is a label that points outside.
            if (at != ScriptEntry::kNoSection && at >= size) return false;
        }
    }
    // findLabel() halves the table and relies on this order. Equal ids pass, and then either one
    // may be found.
    for (u32 i = 1; i < labelCount; ++i) {
        if (readWord(bytes + labels + 4 + kLabelSize * i) < readWord(bytes + labels + 4 + kLabelSize * (i - 1))) return false;
    }
    m_bytes = bytes;
    m_size = size;
    m_scriptId = readHalf(bytes + 12);
    m_entryCount = count;
    m_labelTable = labels + 4;
    m_labelCount = labelCount;
    return true;
}

ScriptEntry ScriptImage::entry(u32 index) const
{
    ScriptEntry e;
    // An index out of range gives id 0 and no sections.
    if (index >= m_entryCount) return e;
    const u32 at = kHeaderSize + kEntrySize * index;
    e.id = word(at);
    for (u32 s = 0; s < 3; ++s) e.section[s] = word(at + 4 + 4 * s);
    return e;
}

bool ScriptImage::findEntry(u32 id, ScriptEntry* out) const
{
    for (u32 i = 0; i < m_entryCount; ++i) {
        if (word(kHeaderSize + kEntrySize * i) == id) {
            *out = entry(i);
            return true;
        }
    }
    return false;
}

bool ScriptImage::findLabel(u32 label, u32* offset) const
{
    // Signed bounds so that an empty table or a missing label ends the search.
    s64 lo = 0;
    s64 hi = static_cast<s64>(m_labelCount) - 1;
    while (lo <= hi) {
        // With ids 10, 20, 30 and label 30, the first middle is 1 (20, too small), lo becomes 2
        // and the next probe hits.
        const s64 mid = (lo + hi) / 2;
        const u32 at = m_labelTable + kLabelSize * static_cast<u32>(mid);
        const u32 id = word(at);
        if (id == label) {
            *offset = word(at + 4);
            return true;
        }
        if (id < label) lo = mid + 1;
        else hi = mid - 1;
    }
    return false;
}

ScriptImage* validateScriptImage(ScriptImage* view, const u8* bytes, u32 size)
{
    return view->bind(bytes, size) ? view : nullptr;
}

}  // namespace evt
