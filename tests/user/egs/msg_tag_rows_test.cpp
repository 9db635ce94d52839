// Text tags that pick one of several rows: every key name's row of the key table, and the
// battle word a character number of 60 or more stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"

namespace {

// The position of a name is its row: the test passes the same index to OS_GetKeyCode and writes it
// as the digit in that row's message, so reordering the names breaks the pairing.
const char* const kKeyNames[] = {"left", "right", "up", "down", "select", "cancel", "menu", "chat", "zoom", "map"};

class MsgTagRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        DGSMessageInitialize();
        DGSClearWords();
        // Tag handlers outlive a fixture, so they are cleared before registering and again in
        // TearDown.
        DGSClearTagHandlers();
        msgRegisterTagHandlers();
    }
    void TearDown() override
    {
        // Stays null in a test that loads no message file.
        if (msd_) DGSMsdRelease(msd_);
        // Takes NumberWord out again, so that later tests do not get its words for character
        // numbers.
        msgSetStatusWordFormatter(nullptr);
        DGSClearTagHandlers();
    }
    static std::u16string Expand(const std::u16string& text)
    {
        // The non-zero fill means the terminator that ends the returned string has to come from
        // the expansion itself.
        std::vector<char16_t> out(256, 0xAAAA);
        DGSExpandTags(text.c_str(), out.data(), 256);
        return std::u16string(out.data());
    }
    DGSMsd* msd_ = nullptr;
};

TEST_F(MsgTagRowsTest, EachKeyNameShowsThePictureOfItsOwnRow)
{
    // Message 60000 + the picture of row r's key says "K<r>".
    std::vector<msdtool::Message> entries;
    std::set<u32> pictures;
    for (u32 row = 0; row < 10; ++row) {
        const u32 picture = OS_GetKeyIconIndex(OS_GetKeyCode(row));
        ASSERT_TRUE(pictures.insert(picture).second) << "rows share a picture; the test cannot tell them apart";
        // A single digit is enough because the rows stop at 9; row 5 gives "K5".
        const std::u16string text = u"K" + std::u16string(1, static_cast<char16_t>(u'0' + row));
        entries.push_back({60000 + picture, {text}});
    }
    // Entries were added in row order, which need not be the order of their picture numbers.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    const std::vector<u8> file = msdtool::WriteMsd(entries);
    msd_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "keys.msd");
    for (u32 row = 0; row < 10; ++row) {
        SCOPED_TRACE(kKeyNames[row]);
        const std::string name = kKeyNames[row];
        // Row 5 becomes %key_cancel%, and its expected expansion is K5 within double quotes.
        const std::u16string tag = u"%key_" + std::u16string(name.begin(), name.end()) + u"%";
        EXPECT_EQ(Expand(tag), u"\"K" + std::u16string(1, static_cast<char16_t>(u'0' + row)) + u"\"");
    }
}

// Spells out the number it receives, so the expanded text shows which word was asked for: 59 gives
// "w59".
bool NumberWord(u32 number, char16_t* dst, u32 maxUnits)
{
    const std::string s = "w" + std::to_string(number);
    u32 i = 0;
    for (; i < s.size() && i < maxUnits; ++i) dst[i] = static_cast<char16_t>(s[i]);
    dst[i] = 0;
    return true;
}

TEST_F(MsgTagRowsTest, CharacterNumbersFromSixtyShowTheBattleWordOneBelow)
{
    msgSetStatusWordFormatter(NumberWord);
    EXPECT_EQ(Expand(u"[%chr60%]"), u"[w59]");
    EXPECT_EQ(Expand(u"[%chr75%]"), u"[w74]");
    EXPECT_EQ(Expand(u"[%chr59%]"), u"[]");  // no entry below 60
}

}  // namespace
