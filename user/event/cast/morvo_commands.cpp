/*
 * Fills the command-table rows that stop the program or only consume operands, and converts script
 * operands for the other field handlers. Registration sets the stopping rows, then the two
 * fixed-speed rows, then passes the operand-only list to registerOperandOnly, which gives its rows
 * one shared handler. The conversions keep no state, and the two lookups go straight to
 * singletons.
 */
#include "user/event/cast/morvo_commands.h"

#include "platform/base/panic.h"
#include "user/event/cast/operand_rows.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/script/cast_list.h"
#include "user/script/script_machine.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr s64 kFullTurn = 65536;

// The field rows that only read their operands ('b' u8, 'h' u16, 'w' u32, 's' text).
constexpr OperandRow kOperandOnlyRowData[] = {
    {45, "hwh"}, {52, "h"}, {75, "hb"}, {108, "hhb"}, {110, "wbw"}, {125, "hw"}, {147, "hw"}, {148, "hw"},
    {155, "h"}, {156, "hwwwww"}, {174, "hb"}, {175, "hb"}, {181, "w"}, {182, "hs"}, {183, "h"}, {187, "h"},
    {188, "hwwh"}, {189, "hwwh"}, {190, "hwwh"}, {191, "hwwh"}, {196, "w"}, {212, "h"}, {214, "bw"},
    {218, "b"}, {220, "b"}, {222, ""}, {231, "bs"}, {232, "bwww"}, {233, "bwww"}, {234, "b"}, {235, "hb"},
    {236, "bb"}, {237, "bbbbbb"}, {240, "b"}, {248, "wb"}, {250, ""}, {251, "hhhwwwww"}, {254, "hwwwwwwhb"},
    {255, "h"}, {256, "hhw"}, {257, "h"}, {264, ""}, {269, "www"}, {270, "w"}, {285, "b"}, {288, "w"},
    {289, "sb"}, {290, "hb"}, {293, "hwww"}, {294, "hwwwwwwhb"}, {305, "sw"}, {431, "hs"},
};
constexpr OperandRowList kOperandOnlyRows = operandRowList(kOperandOnlyRowData);

void rejectCommand(VMContext&) { ORV_PANIC(kSrc, "invalid command."); }

// Both read their operands (as the movement family declares them) and stop.
void moveFixedSpeedAbsolute(VMContext& c)
{
    // A failed read leaves the context faulted, and the panic is then skipped so that the fault
    // stands as the outcome.
    readOperands(c, "hwwww");
    if (!c.faulted()) ORV_PANIC(kSrc, "%s", "");
}

void moveFixedSpeedRelative(VMContext& c)
{
    readOperands(c, "hhwwww");
    if (!c.faulted()) ORV_PANIC(kSrc, "%s", "");
}
}  // namespace

u16 morvoDegreesToAngle(s32 degrees)
{
    // Multiplying before dividing keeps the precision: 45 gives 8192, while -90 gives -16384,
    // which the mask below turns into 49152.
    const s64 index = s64{degrees} * kFullTurn / 360;  // truncates toward zero
    return static_cast<u16>(static_cast<u64>(index) & 0xFFFF);
}

// The shift rounds down, so minus half a degree (-2048) becomes -1, not 0.
u16 morvoFixedDegreesToAngle(s32 fixedDegrees) { return morvoDegreesToAngle(fixedDegrees >> 12); }

// 0x2000 is an eighth of a turn: index 2 gives 0x4000.
u16 morvoCompassYaw(u32 index) { return index <= 7 ? static_cast<u16>(0x2000 * index) : 0; }

s32 morvoConditionBit(u32 condition)
{
    static constexpr s32 kBits[] = {8, 3, 4, 5, 6, 7, 12, 15};
    return condition < 8 ? kBits[condition] : -1;
}

s32 morvoVehicleType(u32 kind)
{
    // Kinds 2 to 4 share type 1 and kinds 5 and 6 share type 2, so a type cannot be turned back
    // into its kind.
    static constexpr s32 kTypes[] = {-1, 0, 1, 1, 1, 2, 2, 3, 4, 5};
    if (kind >= 10) ORV_PANIC(kSrc, "n is invalid");
    return kTypes[kind];
}

world::MapJumpHistory& morvoGetMapJumpHistory() { return world::MapJumpHistory::instance(); }

s32 morvoResolveCastId(u32 castId) { return CastList::instance().castIdToObjectIndex(castId); }

void registerFieldConventionCommands(CommandTable& table)
{
    for (u16 op : kRejectedOpcodes) table.rows[op] = rejectCommand;
    table.rows[kOpMoveFixedSpeedAbsolute] = moveFixedSpeedAbsolute;
    table.rows[kOpMoveFixedSpeedRelative] = moveFixedSpeedRelative;
    registerOperandOnly(table, kOperandOnlyRows);
}

}  // namespace evt
