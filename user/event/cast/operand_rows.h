// Rows of the command table that read their operands and change nothing: the field's
// operand-only rows, and the rows of command families whose handlers are still to come
// (each consumes exactly its operands so that scripts stay in step).
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

// Operands in order: 'b' u8, 'h' u16, 'w' u32, 's' zero-terminated text.
struct OperandRow {
    u16 opcode;
    const char* operands;
};

struct OperandRowList {
    const OperandRow* rows;
    u32 count;
};

template <u32 N>
constexpr OperandRowList operandRowList(const OperandRow (&rows)[N])
{
    return {rows, N};
}

// Each row of the list gets the handler that reads the row's operands.
void registerOperandOnly(CommandTable& table, const OperandRowList& list);
// Reads operands of the given kinds (the same readers the handlers use).
void readOperands(VMContext& context, const char* operands);
// The operand bytes of a row without texts (tests and tools).
u32 fixedOperandBytes(const char* operands);

}  // namespace evt
