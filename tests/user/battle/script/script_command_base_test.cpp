// A command that never waits has no wait to step: the engine asking it to is a fatal stop that
// names the opcode.
#include <gtest/gtest.h>

#include "user/battle/script/battle_script_engine.h"
#include "user/battle/script/script_command.h"

namespace {

void DoNothing(btl::BattleScriptEngine&, const btl::ScriptInstruction&) {}

TEST(ScriptCommandBaseDeathTest, SteppingTheWaitOfACommandThatNeverWaitsIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    btl::BattleScriptEngine engine{btl::ScriptServices{}};
    btl::FunctionCommand command(&DoNothing);
    const u8 bytes[8] = {42, 0, 0, 0, 7, 0, 0, 0};
    const btl::ScriptInstruction in{bytes, sizeof bytes};
    s32 wait = 0;
    EXPECT_TRUE(command.execute(engine, wait, in)) << "it is done in the frame it runs";
    EXPECT_DEATH(command.update(engine, wait, in), "command\\[ 42 \\] never waits\\.");
}

}  // namespace
