// The rows of the command table that stop the program: the rejected opcodes and the two
// fixed-speed moves, run as scripts on the program's whole table.
#include <gtest/gtest.h>

#include "tests/user/script/script_rig.h"

namespace {

using orvtool::ScriptAssembler;

void RunOne(u16 opcode, u32 operandBytes)
{
    evtest::ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    a.op(opcode);
    for (u32 i = 0; i < operandBytes; ++i) a.u8v(0);
    a.op(5);
    a.setEntry(0, 1, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    rig.setup(a.build());
    rig.start(1);
    rig.frame();
}

TEST(StoppingCommandsDeathTest, RejectedOpcodesStopWithInvalidCommand)
{
    const u16 rejected[] = {131, 133, 134, 142, 143, 144, 145, 149, 150, 151, 152,
                            180, 215, 216, 277, 278, 282, 283, 272, 273, 274, 287};
    for (u16 op : rejected) EXPECT_DEATH(RunOne(op, 0), "invalid command\\.") << op;
}

TEST(StoppingCommandsDeathTest, FixedSpeedMovesStopAfterTheirOperands)
{
    // Absolute: u16 and four u32; relative: two u16 and four u32.
    EXPECT_DEATH(RunOne(246, 18), "morvo_commands");
    EXPECT_DEATH(RunOne(247, 20), "morvo_commands");
}

}  // namespace
