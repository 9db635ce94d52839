/*
 * Translates encounter script text into a BattleAiFile and lays that out as bytes. The assembler
 * splits each line into tokens, looks up the mnemonic among the opcode shapes and encodes one
 * operand per shape letter into the latest event. The writer then places the header, opcode rows,
 * event rows and code in that order. The writer does not validate: it follows the description's
 * overrides as given, so mistakes in a script are caught in the assembler.
 */
#include "tools/battle_ai/battle_ai_writer.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/common/byte_writer.h"
#include "user/battle/script/script_opcodes.h"

namespace orvtool {

namespace {

constexpr u32 kHeaderBytes = 36;
constexpr u32 kRowBytes = 16;
constexpr u32 kEventRowBytes = 12;

using le::AppendU32;
using le::PutU32;

void appendWord(std::vector<u8>& out, s32 v) { AppendU32(out, static_cast<u32>(v)); }

bool findOpcode(const std::string& name, u32* opcode)
{
    // An opcode is its index in kShapes. Names must match exactly, case included.
    for (u32 op = 0; op < btl::bsc::kOpcodeCount; ++op) {
        if (name == btl::bsc::kShapes[op].name) {
            *opcode = op;
            return true;
        }
    }
    return false;
}

// Splits a line into operands, keeping "quoted text" whole.
std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A # ends the line even when it touches a word, so `5#x` yields `5`. Inside quotes it is
        // kept, since the quoted branch below steps over it.
        if (line[i] == '#') break;
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            // Both quote marks stay in the token so the assembler can tell text from a word.
            // Without a closing mark the token runs to the end of the line and lacks the final
            // quote, which the assembler refuses.
            const std::size_t stop = end == std::string::npos ? line.size() : end;
            out.push_back(line.substr(i, stop - i + 1));
            i = stop + 1;
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '#') ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool parseNumber(const std::string& token, s32* value)
{
    if (token.rfind("var", 0) == 0) {
        char* end = nullptr;
        const long n = std::strtol(token.c_str() + 3, &end, 10);
        // Trailing characters and an index outside the variable range are refused, not clamped.
        if (*end != '\0' || n < 0 || n >= static_cast<long>(btl::bsc::kVariableCount)) return false;
        *value = BattleAiVariable(static_cast<u32>(n));
        return true;
    }
    char* end = nullptr;
    // Base 0 takes decimal, 0x hex and also octal after a leading zero, so `010` is 8.
    const long long n = std::strtoll(token.c_str(), &end, 0);
    // The range spans signed and unsigned 32-bit values, so 0xFFFFFFFF and -1 give the same word.
    // A number too large for strtoll is clamped by it to a value that still falls outside this
    // range.
    if (token.empty() || *end != '\0' || n < INT32_MIN || n > UINT32_MAX) return false;
    *value = static_cast<s32>(static_cast<u32>(n));
    return true;
}

}  // namespace

// Codes count down from the base, so the same subtraction turns a code back into its index.
s32 BattleAiVariable(u32 n) { return btl::bsc::kVariableCodeBase - static_cast<s32>(n); }

// Words are stored in the order given, with no check against the opcode's shape; WriteBattleAi
// later pads or cuts them to the instruction length.
BattleAiInstruction BattleAiOp(u32 opcode, std::initializer_list<s32> words)
{
    BattleAiInstruction in;
    in.opcode = opcode;
    for (s32 w : words) appendWord(in.operands, w);
    return in;
}

void BattleAiText(BattleAiInstruction& instruction, const std::string& text)
{
    const std::size_t at = instruction.operands.size();
    // The zero fill terminates short text. Text that fills the field or exceeds it is cut to the
    // field and has no terminating zero.
    instruction.operands.resize(at + btl::bsc::kTextBytes, 0);
    std::memcpy(instruction.operands.data() + at, text.data(), text.size() < btl::bsc::kTextBytes ? text.size() : btl::bsc::kTextBytes);
}

std::vector<u8> WriteBattleAi(const BattleAiFile& file)
{
    // Zero is a real override and writes no rows; a negative value takes the default.
    const u32 rows = file.rowCountOverride >= 0 ? static_cast<u32>(file.rowCountOverride) : btl::bsc::kOpcodeCount;
    const u32 rowsAt = kHeaderBytes;
    // With 111 rows the event rows start at 36 + 111 * 16 = 1812, and two events put the code at
    // 1836.
    const u32 eventsAt = rowsAt + rows * kRowBytes;
    const u32 codeAt = eventsAt + static_cast<u32>(file.events.size()) * kEventRowBytes;
    // Sized up to the start of the code, so the header and rows can be filled in by offset while
    // the code is appended behind them.
    std::vector<u8> out(codeAt, 0);
    std::memcpy(out.data(), file.magic, 4);
    PutU32(out, 20, rows);
    PutU32(out, 24, rowsAt);
    PutU32(out, 28, static_cast<u32>(file.events.size()));
    PutU32(out, 32, eventsAt);
    auto lengthOf = [&file](u32 op) {
        // The choice runs in order: a non-zero length from the file, then the shape's length,
        // then, for an opcode past the table, the bare 4-byte opcode word.
        const u32 given = op < file.lengths.size() ? file.lengths[op] : 0;
        return given ? given : (op < btl::bsc::kOpcodeCount ? btl::bsc::instructionBytes(op) : 4u);
    };
    for (u32 op = 0; op < rows; ++op) {
        PutU32(out, rowsAt + op * kRowBytes, op);
        PutU32(out, rowsAt + op * kRowBytes + 4, lengthOf(op));
    }
    for (std::size_t e = 0; e < file.events.size(); ++e) {
        const BattleAiEvent& ev = file.events[e];
        const std::size_t row = eventsAt + e * kEventRowBytes;
        PutU32(out, row, ev.id);
        // The current size is where this event's first instruction will land, so it has to be read
        // before the code is appended.
        PutU32(out, row + 4, static_cast<u32>(out.size()));
        PutU32(out, row + 8, ev.countOverride >= 0 ? static_cast<u32>(ev.countOverride) : static_cast<u32>(ev.code.size()));
        for (const BattleAiInstruction& in : ev.code) {
            const std::size_t at = out.size();
            AppendU32(out, in.opcode);
            out.insert(out.end(), in.operands.begin(), in.operands.end());
            // Pad (or cut) to the row's length so the next instruction starts where the
            // engine will look for it.
            out.resize(at + lengthOf(in.opcode), 0);
        }
    }
    return out;
}

bool AssembleBattleAi(const std::string& text, BattleAiFile* out, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    // Returns false so a caller can report and leave in one statement. The line number counts
    // blank and comment lines too, and `error` may be null.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        const std::vector<std::string> t = tokens(line);
        if (t.empty()) continue;
        if (t[0] == "event") {
            s32 id = 0;
            if (t.size() != 2 || !parseNumber(t[1], &id)) return fail("event needs one id");
            BattleAiEvent ev;
            ev.id = static_cast<u32>(id);
            // Events are added to whatever `out` already holds, and after a mistake the ones read
            // so far stay there.
            out->events.push_back(ev);
            continue;
        }
        if (out->events.empty()) return fail("instruction before the first event");
        u32 opcode = 0;
        if (!findOpcode(t[0], &opcode)) return fail("unknown command " + t[0]);
        // One letter per operand: s is a text field, v a variable index, and other letters a
        // 32-bit number.
        const char* shape = btl::bsc::kShapes[opcode].operands;
        if (t.size() - 1 != std::strlen(shape)) return fail(t[0] + " takes " + std::to_string(std::strlen(shape)) + " operands");
        BattleAiInstruction in;
        in.opcode = opcode;
        for (std::size_t i = 0; shape[i]; ++i) {
            const std::string& arg = t[i + 1];
            if (shape[i] == 's') {
                if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return fail("operand " + std::to_string(i + 1) + " must be \"text\"");
                const std::string body = arg.substr(1, arg.size() - 2);
                // Keeps one byte back for the terminating zero, which BattleAiText does not add to
                // a full field.
                if (body.size() >= btl::bsc::kTextBytes) return fail("text longer than 31 bytes");
                BattleAiText(in, body);
                continue;
            }
            s32 v = 0;
            // In a variable-index slot `var<n>` names variable n itself.
            if (shape[i] == 'v' && arg.rfind("var", 0) == 0) {
                if (!parseNumber(arg, &v)) return fail("operand " + std::to_string(i + 1) + " names no variable: " + arg);
                // Undoes the encoding: parseNumber gave base - n, and base minus that is n. So
                // `var3` is stored as 3 here but as base - 3 in an ordinary number slot.
                v = btl::bsc::kVariableCodeBase - v;
            } else if (!parseNumber(arg, &v)) {
                return fail("operand " + std::to_string(i + 1) + " is not a number: " + arg);
            }
            appendWord(in.operands, v);
        }
        out->events.back().code.push_back(in);
    }
    return true;
}

}  // namespace orvtool
