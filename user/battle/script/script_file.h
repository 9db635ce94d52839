// The encounter script file `battle_ai.bbd`: a header, a table of opcode rows (the length of
// each opcode's instructions) and a table of events (id, first instruction, instruction
// count). The file is outside input, so `parse` checks every event before the engine may run
// it: all counted instructions lie inside the file, each opcode has a row whose length holds
// its operands, text fields end inside their 32 bytes, variable indexes are not negative and
// the last counted instruction is End, so stepping and jumping never leave the event.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace btl {

class BattleScriptFile {
public:
    static constexpr const char* kFileName = "battle_ai.bbd";
    static constexpr u32 kHeaderBytes = 36;
    static constexpr u32 kOpcodeRowBytes = 16;
    static constexpr u32 kEventRowBytes = 12;
    static constexpr u32 kOffOpcodeCount = 20;
    static constexpr u32 kOffOpcodeRows = 24;
    static constexpr u32 kOffEventCount = 28;
    static constexpr u32 kOffEventRows = 32;

    struct EventRow {
        u32 id;
        u32 offset;  // first instruction
        u32 count;   // instructions
    };

    enum class Status { kOk, kNoMagic, kBroken };

    // Keeps a copy of the bytes when they pass the checks; otherwise keeps nothing and
    // describes the first problem in `error`.
    Status parse(const u8* data, u32 size, std::string* error);
    void clear();
    bool loaded() const { return !m_bytes.empty(); }

    const u8* bytes() const { return m_bytes.data(); }
    u32 eventCount() const { return static_cast<u32>(m_events.size()); }
    const EventRow& event(u32 i) const { return m_events[i]; }
    // Linear search by id; null when absent.
    const EventRow* findEvent(s32 id) const;
    // Instruction length of an opcode that has a row; 0 otherwise.
    u32 instructionLength(u32 opcode) const;
    u32 opcodeAt(u32 address) const { return readU32(address); }
    u32 readU32(u32 address) const;

private:
    bool checkEvent(const EventRow& row, u32 index, std::string* error) const;

    std::vector<u8> m_bytes;
    std::vector<u32> m_lengths;  // by opcode
    std::vector<EventRow> m_events;
};

}  // namespace btl
