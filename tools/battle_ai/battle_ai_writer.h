// Writer and assembler of the encounter script file `battle_ai.bbd`.
//
// The writer lays out the header, one opcode row per opcode (the length each opcode's
// instructions take), the event rows and the instructions. Fixtures reach every field, so a
// test can write a broken file as easily as a good one.
//
// The assembler reads a text: `event <id>` starts an event; every other line is one
// instruction, a mnemonic followed by its operands separated by blanks: numbers (decimal or
// 0x hex, negative allowed), `var<n>` for the content of script variable n (in a slot that
// names a variable, `var<n>` is variable n itself, i.e. the index n), and "text" for a
// 32-byte text field. `#` starts a comment. The assembler checks each instruction against its shape.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct BattleAiInstruction {
    u32 opcode = 0;
    std::vector<u8> operands;  // the bytes after the opcode word
};

struct BattleAiEvent {
    u32 id = 0;
    std::vector<BattleAiInstruction> code;
    // When set, written in place of the real instruction count.
    s64 countOverride = -1;
};

struct BattleAiFile {
    std::vector<BattleAiEvent> events;
    // Instruction length by opcode; 0 takes the length of the opcode's shape.
    std::vector<u32> lengths;
    // Opcode rows written (111 when not set).
    s64 rowCountOverride = -1;
    char magic[4] = {'H', 'E', 'S', 'D'};
};

// A variable code for script variable n.
s32 BattleAiVariable(u32 n);
// One instruction from its opcode and 32-bit operands (text fields: use BattleAiText).
BattleAiInstruction BattleAiOp(u32 opcode, std::initializer_list<s32> words = {});
// Appends a 32-byte text field.
void BattleAiText(BattleAiInstruction& instruction, const std::string& text);

std::vector<u8> WriteBattleAi(const BattleAiFile& file);

// Text to file; false with a message naming the line on a mistake.
bool AssembleBattleAi(const std::string& text, BattleAiFile* out, std::string* error);

}  // namespace orvtool
