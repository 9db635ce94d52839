// The script file's event table: each row keeps, in the file's order, the event's id, the
// address of its first instruction and its instruction count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/script/script_file.h"

namespace {

// Writes a two-event script to bytes, parses it back and compares the parsed rows with the script
// text and with the raw table. U32At reads that table without the parser, so an address misread
// there can't also be the expected value. It copies with memcpy because the position need not be
// aligned, and its caller must keep four bytes in range.
u32 U32At(const std::vector<u8>& b, u32 at)
{
    u32 v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

TEST(ScriptFileRowsTest, EventRowsKeepTheFilesOrderIdsAddressesAndCounts)
{
    orvtool::BattleAiFile file;
    std::string error;
    ASSERT_TRUE(orvtool::AssembleBattleAi("event 9\nStart\nSetVariable var0 1\nEnd\n"
                                          "event 4\nStart\nSetVariable var0 2\nSetVariable var1 3\nWait 2\nEnd\n",
                                          &file, &error))
        << error;
    const std::vector<u8> bytes = orvtool::WriteBattleAi(file);
    btl::BattleScriptFile parsed;
    ASSERT_EQ(parsed.parse(bytes.data(), static_cast<u32>(bytes.size()), &error), btl::BattleScriptFile::Status::kOk)
        << error;
    ASSERT_EQ(parsed.eventCount(), 2u);
    const u32 rows = U32At(bytes, btl::BattleScriptFile::kOffEventRows);
    // Start and End count as instructions, so one SetVariable between them makes 3. Id 9 stands
    // before 4, so a table sorted by id would fail.
    const struct {
        u32 id, count;
    } expected[2] = {{9, 3}, {4, 5}};
    for (u32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const btl::BattleScriptFile::EventRow& row = parsed.event(i);
        EXPECT_EQ(row.id, expected[i].id);
        EXPECT_EQ(row.count, expected[i].count);
        // The address is the row's second word, 4 bytes in.
        EXPECT_EQ(row.offset, U32At(bytes, rows + i * btl::BattleScriptFile::kEventRowBytes + 4));
        EXPECT_EQ(parsed.opcodeAt(row.offset), 0u) << "the first instruction is Start";
    }
    EXPECT_LT(parsed.event(0).offset, parsed.event(1).offset);
    EXPECT_EQ(parsed.findEvent(4), &parsed.event(1));
}

}  // namespace
