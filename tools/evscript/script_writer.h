// Writers of the event script files: the script assembler ("MHCS" images: header, entry
// records, bytecode, sorted label table) and the cast list (".hich": count and 72-byte
// records).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

class ScriptAssembler {
public:
    static constexpr u32 kNone = 0xFFFFFFFF;

    // The entry count is fixed up front so that code offsets are final as they are emitted.
    ScriptAssembler(u16 scriptId, u16 entryCount);

    // The image offset of the next byte of code.
    u32 here() const { return static_cast<u32>(m_code.size()) + m_codeBase; }
    ScriptAssembler& op(u16 opcode) { return u16v(opcode); }
    ScriptAssembler& u8v(u8 v);
    ScriptAssembler& u16v(u16 v);
    ScriptAssembler& u32v(u32 v);
    ScriptAssembler& str(const std::string& text);
    // A u32 operand to fill in later (a forward jump); returns its image offset.
    u32 hole();
    void patch(u32 at, u32 value);

    // Entry i (0-based, in file order) with its section offsets (kNone for none).
    void setEntry(u32 index, u32 id, u32 a, u32 b, u32 c);
    // A label at the next byte of code.
    void label(u32 id) { m_labels.push_back({id, here()}); }

    std::vector<u8> build() const;

private:
    struct Label {
        u32 id;
        u32 offset;
    };
    u16 m_scriptId;
    u32 m_codeBase;
    std::vector<std::vector<u32>> m_entries;
    std::vector<u8> m_code;
    std::vector<Label> m_labels;
};

struct CastDesc {
    std::string model;  // at most 7 characters
    u32 castId = 0;
    u32 kind = 0xFFFFFFFF;
    s32 position[3] = {};
    s32 rotation[3] = {};
    s32 scale[3] = {1, 1, 1};
};

// A cast list file; more than 40 records are written as given (tests use it for files the
// reader must refuse).
std::vector<u8> WriteCastList(const std::vector<CastDesc>& records);

}  // namespace orvtool
