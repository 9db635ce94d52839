// The command table: every row filled, operand-only rows consume exactly their operands,
// rejected rows stop the program.
#include <gtest/gtest.h>

#include "tests/user/script/script_rig.h"
#include "user/main/command_families.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/operand_rows.h"
#include "user/script/flow_commands.h"

namespace {

using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

TEST(CommandTableTest, EveryRowHasAHandler)
{
    const evt::CommandTable& table = evt::morvoCommandTable();
    // EXPECT_NE rather than ASSERT_NE lets the loop run on, so a single pass names each empty row
    // by its opcode.
    for (u32 op = 0; op < evt::CommandTable::kRowCount; ++op) EXPECT_NE(table.rows[op], nullptr) << op;
    // Rows that share a handler.
    const std::pair<u16, u16> shared[] = {{232, 233}, {254, 294}, {284, 332}, {0, 350}, {0, 462}, {131, 283}};
    for (const auto& [a, b] : shared) EXPECT_EQ(table.rows[a], table.rows[b]) << a << " " << b;
    // The pairs above would still match if rows 0 and 131 had one handler in common; this keeps
    // those two groups apart.
    EXPECT_NE(table.rows[0], table.rows[131]);
}

// Operand bytes per opcode, as the command families declare them (texts given as "t").
TEST(CommandTableTest, OperandOnlyRowsConsumeExactlyTheirOperands)
{
    const struct {
        u16 opcode;
        const char* operands;
    } rows[] = {
        {45, "hwh"},        {75, "hb"},          {110, "wbw"},       {156, "hwwwww"},    {182, "ht"},
        {222, ""},          {231, "bt"},         {232, "bwww"},      {233, "bwww"},      {237, "bbbbbb"},
        {251, "hhhwwwww"},  {254, "hwwwwwwhb"},  {264, ""},          {289, "tb"},        {305, "tw"},
        {431, "ht"},        {157, "bhhhh"},      {284, "bb"},        {332, "bb"},        {103, "tbbwh"},
        {377, "hbbtwww"},   {460, "bttt"},       {461, "btttw"},     {395, "b"},
    };
    for (const auto& r : rows) {
        ScriptRig rig;
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        a.op(r.opcode);
        // The filler grows by one with each number, so a first 'h' becomes 0x0541 and operands are
        // never zero. Bytes left unread would be taken for the next opcode.
        u8 fill = 0x41;
        for (const char* k = r.operands; *k; ++k) {
            switch (*k) {
            case 'b': a.u8v(fill++); break;
            case 'h': a.u16v(static_cast<u16>(0x0500 + fill++)); break;
            case 'w': a.u32v(0x05000000u + fill++); break;
            case 't': a.str("abc"); break;
            }
        }
        // The mark carries the row's own opcode and sits right behind the operands, so it is
        // recorded only if the handler stopped reading exactly here.
        Mark(a, r.opcode);
        End(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
        EXPECT_EQ(probeLog().marks, Marks{r.opcode}) << r.opcode;
        // The thread must also have reached End; a row that left the script waiting would still
        // count as live.
        EXPECT_EQ(rig.threads().liveCount(), 0u) << r.opcode;
    }
}

TEST(CommandTableTest, OperandWidthsOfTheOperandForms)
{
    // b is 1 byte, h is 2 and w is 4, which makes 7; the s adds nothing to the fixed size.
    EXPECT_EQ(evt::fixedOperandBytes("bhws"), 7u);
    EXPECT_EQ(evt::fixedOperandBytes(""), 0u);
}

TEST(CommandTableDeathTest, RejectedRowsStop)
{
    // The whole script is built inside the death statement and runs on the program's own table,
    // not on the rig's default one.
    for (u16 op : {u16{131}, u16{272}, u16{287}}) {
        EXPECT_DEATH(
            {
                ScriptRig rig(evt::morvoCommandTable());
                ScriptAssembler a(3, 1);
                const u32 code = a.here();
                a.op(op);
                a.setEntry(0, 1, kNone, code, kNone);
                rig.setup(a.build());
                rig.start(1);
                rig.frame();
            },
            "invalid command\\.")
            << op;
    }
    // 246 reads its 18 operand bytes, then stops; cut short it only stops the thread.
    EXPECT_DEATH(
        {
            ScriptRig rig(evt::morvoCommandTable());
            ScriptAssembler a(3, 1);
            const u32 code = a.here();
            a.op(evt::kOpMoveFixedSpeedAbsolute).u16v(1).u32v(2).u32v(3).u32v(4).u32v(5);
            a.setEntry(0, 1, kNone, code, kNone);
            rig.setup(a.build());
            rig.start(1);
            rig.frame();
        },
        "morvo_commands");
}

TEST(FieldConventionsTest, AnglesCompassConditionsAndVehicles)
{
    // A full turn is 65536, cut towards zero before wrapping: 1 degree is 182.04, so 182, and -1
    // is 65536 - 182 = 65354. 100000 degrees leaves 280 after whole turns, which gives 50972 =
    // 0xC71C.
    const struct {
        s32 degrees;
        u16 angle;
    } angles[] = {{0, 0}, {90, 16384}, {-90, 49152}, {45, 8192}, {1, 182}, {-1, 65354}, {360, 0}, {100000, 0xC71C},
                  {-100000, 0x38E4}};
    for (const auto& a : angles) EXPECT_EQ(evt::morvoDegreesToAngle(a.degrees), a.angle) << a.degrees;
    // The same quarter turn, with the degrees held in 12 fraction bits.
    EXPECT_EQ(evt::morvoFixedDegreesToAngle(90 << 12), 16384);
    // Compass steps are eighths of a turn, 0x2000 each: 3 * 0x2000 = 0x6000. Step 8 gives 0 again.
    EXPECT_EQ(evt::morvoCompassYaw(3), 0x6000);
    EXPECT_EQ(evt::morvoCompassYaw(7), 0xE000);
    EXPECT_EQ(evt::morvoCompassYaw(8), 0);
    // Indexed by condition number; the last one, 8, has no bit and gives -1.
    const s32 bits[] = {8, 3, 4, 5, 6, 7, 12, 15, -1};
    for (u32 c = 0; c < 9; ++c) EXPECT_EQ(evt::morvoConditionBit(c), bits[c]) << c;
    const s32 types[] = {-1, 0, 1, 1, 1, 2, 2, 3, 4, 5};
    for (u32 k = 0; k < 10; ++k) EXPECT_EQ(evt::morvoVehicleType(k), types[k]) << k;
    EXPECT_DEATH(evt::morvoVehicleType(10), "n is invalid");
}

}  // namespace
