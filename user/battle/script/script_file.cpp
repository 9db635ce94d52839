/*
 * Turns the raw script file into a private copy of its bytes, a table of instruction lengths by
 * opcode and a list of events. Parsing checks the magic, the header size and the bounds of both
 * tables before it stores anything, then walks each event over the stored copy. A failure at any
 * point leaves the object empty. The lookups afterwards read only the stored copy, so the caller's
 * buffer may go once parsing returns.
 */
#include "user/battle/script/script_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "user/battle/script/script_opcodes.h"

namespace btl {

namespace {

// Builds the word byte by byte, so neither alignment nor the host's byte order matters: 78 56 34
// 12 gives 0x12345678.
u32 le32(const u8* p) { return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24; }

// The result is false in every case, which lets checkEvent report and reject in one statement. A
// null error pointer just drops the message.
__attribute__((format(printf, 2, 3))) bool fail(std::string* error, const char* fmt, ...)
{
    if (error) {
        char text[160];
        va_list args;
        va_start(args, fmt);
        // Cuts a longer message to 159 characters and the terminator.
        std::vsnprintf(text, sizeof text, fmt, args);
        va_end(args);
        *error = text;
    }
    return false;
}

// A table of `count` rows of `rowBytes` at `offset` lies inside `size` bytes.
bool tableFits(u32 offset, u32 count, u32 rowBytes, u32 size)
{
    // Needs 64 bits: 0x10000000 rows of 16 bytes make 2^32, which would wrap to 0 in 32 bits and
    // seem to fit.
    const u64 end = static_cast<u64>(offset) + static_cast<u64>(count) * rowBytes;
    return end <= size;
}

}  // namespace

BattleScriptFile::Status BattleScriptFile::parse(const u8* data, u32 size, std::string* error)
{
    // Old contents go first, so a failed parse never leaves the previous file loaded.
    clear();
    if (size < 4 || std::memcmp(data, "HESD", 4) != 0) {
        if (error) *error = "no HESD magic";
        return Status::kNoMagic;
    }
    if (size < kHeaderBytes) {
        fail(error, "header of %u bytes is cut short", size);
        return Status::kBroken;
    }
    const u32 opCount = le32(data + kOffOpcodeCount), opOffset = le32(data + kOffOpcodeRows);
    const u32 evCount = le32(data + kOffEventCount), evOffset = le32(data + kOffEventRows);
    if (!tableFits(opOffset, opCount, kOpcodeRowBytes, size)) {
        fail(error, "%u opcode rows at %u pass the end of the file", opCount, opOffset);
        return Status::kBroken;
    }
    if (!tableFits(evOffset, evCount, kEventRowBytes, size)) {
        fail(error, "%u event rows at %u pass the end of the file", evCount, evOffset);
        return Status::kBroken;
    }

    m_bytes.assign(data, data + size);
    // Rows past the known opcodes are ignored. Known opcodes without a row keep length 0, which
    // checkEvent rejects if an event uses them.
    const u32 rows = opCount < bsc::kOpcodeCount ? opCount : bsc::kOpcodeCount;
    m_lengths.assign(bsc::kOpcodeCount, 0);
    for (u32 op = 0; op < rows; ++op) m_lengths[op] = le32(data + opOffset + op * kOpcodeRowBytes + 4);
    m_events.resize(evCount);
    for (u32 i = 0; i < evCount; ++i) {
        const u8* r = data + evOffset + i * kEventRowBytes;
        m_events[i] = EventRow{le32(r), le32(r + 4), le32(r + 8)};
    }
    // Must follow the copying above, because checkEvent reads m_bytes and m_lengths.
    for (u32 i = 0; i < evCount; ++i) {
        if (!checkEvent(m_events[i], i, error)) {
            clear();
            return Status::kBroken;
        }
    }
    return Status::kOk;
}

// Walks the instructions in file order, without following jumps, and stops at the first problem.
bool BattleScriptFile::checkEvent(const EventRow& row, u32 index, std::string* error) const
{
    if (row.count < 2) return fail(error, "event %u (id %u) has %u instructions", index, row.id, row.count);
    u32 at = row.offset;
    for (u32 n = 0; n < row.count; ++n) {
        // Tested before the read because readU32 gives 0 outside the file, which would pass for
        // opcode 0.
        if (static_cast<u64>(at) + 4 > m_bytes.size())
            return fail(error, "event %u: instruction %u lies outside the file", index, n);
        const u32 op = readU32(at);
        if (op >= bsc::kOpcodeCount || m_lengths[op] == 0)
            return fail(error, "event %u: instruction %u has opcode %u without a row", index, n, op);
        const u32 length = m_lengths[op];
        // This test and the next one keep the operand reads below inside the file.
        if (length < bsc::instructionBytes(op))
            return fail(error, "event %u: opcode %u has length %u, too short for its operands", index, op, length);
        if (static_cast<u64>(at) + length > m_bytes.size())
            return fail(error, "event %u: instruction %u passes the end of the file", index, n);
        u32 word = at + 4;
        // A text takes 32 bytes and any other operand 4. For a shape of v then s, the variable is
        // at at + 4, the text at at + 8, and the operands end at at + 40.
        for (const char* k = bsc::kShapes[op].operands; *k; ++k) {
            if (*k == 's') {
                if (!std::memchr(m_bytes.data() + word, 0, bsc::kTextBytes))
                    return fail(error, "event %u: instruction %u has a text without its terminator", index, n);
                word += bsc::kTextBytes;
                continue;
            }
            const s32 v = static_cast<s32>(readU32(word));
            // A negative variable operand is accepted only if it is one of the special variable
            // codes.
            if (*k == 'v' && v < 0 && !bsc::isVariableCode(v))
                return fail(error, "event %u: instruction %u names variable %d", index, n, v);
            word += 4;
        }
        if (n + 1 == row.count && op != bsc::kEnd)
            return fail(error, "event %u (id %u) does not end with End", index, row.id);
        // Steps by the length from the file, which may be larger than the operands need.
        at += length;
    }
    return true;
}

void BattleScriptFile::clear()
{
    m_bytes.clear();
    m_lengths.clear();
    m_events.clear();
}

// The first row wins when ids repeat. The pointer is valid until the next parse or clear.
const BattleScriptFile::EventRow* BattleScriptFile::findEvent(s32 id) const
{
    for (const EventRow& row : m_events) {
        if (row.id == static_cast<u32>(id)) return &row;
    }
    return nullptr;
}

u32 BattleScriptFile::instructionLength(u32 opcode) const { return opcode < m_lengths.size() ? m_lengths[opcode] : 0; }

u32 BattleScriptFile::readU32(u32 address) const
{
    // An address outside the file reads as 0. The sum is 64 bits wide so that an address near the
    // top of the range cannot wrap.
    return static_cast<u64>(address) + 4 <= m_bytes.size() ? le32(m_bytes.data() + address) : 0;
}

}  // namespace btl
