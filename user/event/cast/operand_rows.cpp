#include "user/event/cast/operand_rows.h"

#include "user/script/script_machine.h"

namespace evt {
namespace {

// The operand kinds of every row given the operand-only handler, by opcode.
const char*& operandsOf(u16 opcode)
{
    static const char* rows[CommandTable::kRowCount] = {};
    return rows[opcode];
}

void consumeOperands(VMContext& c)
{
    // The handler learns its row from the opcode in front of its operands.
    const u8* op = c.base()->bytes() + c.commandStart();
    const u16 opcode = static_cast<u16>(op[0] | op[1] << 8);
    readOperands(c, operandsOf(opcode));
}

}  // namespace

void readOperands(VMContext& c, const char* operands)
{
    for (const char* k = operands; k && *k && !c.faulted(); ++k) {
        switch (*k) {
        case 'b': c.readU8(); break;
        case 'h': c.readU16(); break;
        case 'w': c.readU32(); break;
        case 's': c.readString(); break;
        default: break;
        }
    }
}

u32 fixedOperandBytes(const char* operands)
{
    u32 n = 0;
    for (const char* k = operands; *k; ++k) n += *k == 'b' ? 1 : *k == 'h' ? 2 : *k == 'w' ? 4 : 0;
    return n;
}

void registerOperandOnly(CommandTable& table, const OperandRowList& list)
{
    for (u32 i = 0; i < list.count; ++i) {
        const OperandRow& row = list.rows[i];
        if (row.opcode >= CommandTable::kRowCount) continue;
        operandsOf(row.opcode) = row.operands;
        table.rows[row.opcode] = consumeOperands;
    }
}

}  // namespace evt
