/*
 * Assembles script images and cast lists as byte vectors. Code bytes collect in m_code, while the
 * offsets handed out already count the header and entry records, so those kept in labels, entries
 * or jumps stay valid in the finished image. A forward jump reserves its operand with hole() and
 * receives its target through patch(); build() then joins header, entries, code and label table.
 */
#include "tools/evscript/script_writer.h"

#include <algorithm>

#include "tools/common/byte_writer.h"



namespace orvtool {
using le::Put;

// With 2 entries the code starts at 16 + 16 * 2 = 48. An entry that is not set keeps id 0 and no
// sections.
ScriptAssembler::ScriptAssembler(u16 scriptId, u16 entryCount)
    : m_scriptId(scriptId), m_codeBase(16 + 16u * entryCount), m_entries(entryCount, std::vector<u32>{0, kNone, kNone, kNone})
{
}

ScriptAssembler& ScriptAssembler::u8v(u8 v)
{
    m_code.push_back(v);
    return *this;
}

ScriptAssembler& ScriptAssembler::u16v(u16 v)
{
    Put(m_code, m_code.size(), v, 2);
    return *this;
}

ScriptAssembler& ScriptAssembler::u32v(u32 v)
{
    Put(m_code, m_code.size(), v, 4);
    return *this;
}

ScriptAssembler& ScriptAssembler::str(const std::string& text)
{
    m_code.insert(m_code.end(), text.begin(), text.end());
    m_code.push_back(0);
    return *this;
}

u32 ScriptAssembler::hole()
{
    const u32 at = here();
    u32v(0);
    return at;
}

// at is an image offset as hole() returns it, so the code base comes off before indexing m_code.
void ScriptAssembler::patch(u32 at, u32 value) { Put(m_code, at - m_codeBase, value, 4); }

void ScriptAssembler::setEntry(u32 index, u32 id, u32 a, u32 b, u32 c) { m_entries.at(index) = {id, a, b, c}; }

std::vector<u8> ScriptAssembler::build() const
{
    std::vector<u8> out;
    Put(out, 0, 0x5343484D, 4);  // "MHCS"
    Put(out, 4, 1, 2);
    Put(out, 6, 1, 2);
    Put(out, 12, m_scriptId, 2);
    Put(out, 14, m_entries.size(), 2);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        for (std::size_t w = 0; w < 4; ++w) Put(out, 16 + 16 * i + 4 * w, m_entries[i][w], 4);
    }
    out.insert(out.end(), m_code.begin(), m_code.end());
    const u32 table = static_cast<u32>(out.size());
    // The table's position depends on the code length, so this header word can be filled only now.
    Put(out, 8, table, 4);
    std::vector<Label> sorted = m_labels;
    // Works on a copy because build() is const; labels with equal ids keep the order they were
    // added in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Label& a, const Label& b) { return a.id < b.id; });
    Put(out, table, sorted.size(), 4);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        Put(out, table + 4 + 8 * i, sorted[i].id, 4);
        Put(out, table + 8 + 8 * i, sorted[i].offset, 4);
    }
    return out;
}

std::vector<u8> WriteCastList(const std::vector<CastDesc>& records)
{
    std::vector<u8> out;
    Put(out, 0, records.size(), 4);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CastDesc& r = records[i];
        const std::size_t at = 4 + 72 * i;
        // Zero-fills the record first, so the gaps between fields stay 0, as does byte 11, which
        // ends a model name of 7 characters.
        out.resize(at + 72, 0);
        for (std::size_t c = 0; c < r.model.size() && c < 7; ++c) out[at + 4 + c] = static_cast<u8>(r.model[c]);
        Put(out, at + 12, r.castId, 4);
        Put(out, at + 16, r.kind, 4);
        for (std::size_t a = 0; a < 3; ++a) {
            Put(out, at + 24 + 4 * a, static_cast<u32>(r.position[a]), 4);
            Put(out, at + 40 + 4 * a, static_cast<u32>(r.rotation[a]), 4);
            Put(out, at + 56 + 4 * a, static_cast<u32>(r.scale[a]), 4);
        }
    }
    return out;
}

}  // namespace orvtool
