/*
 * Sets word slots and tag handlers, expands single tags through one helper and compares the text
 * written and the place where reading stopped. Word tags are answered from the slots, and other
 * tags are offered to the handlers in the order they were added until one accepts. Slots and
 * handlers are global state, so the fixture clears both before each test. Limits on word length,
 * tag length, output room and handler count are tested on both sides of the edge.
 */
#include "system/dgs/word/dgs_word.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expands the tag at the start of text with the given room and returns what was written. rest, if
// given, receives the position where the source pointer was left.
std::u16string Expand(const char16_t* text, u32 room = 128, const char16_t** rest = nullptr)
{
    char16_t out[300] = {};
    for (char16_t& u : out) u = u'#';  // stale data past what is written must not show
    const char16_t* src = text;
    char16_t* dst = out;
    DGSExpandTag(&src, &dst, room);
    if (rest) *rest = src;
    EXPECT_EQ(*dst, 0) << "dst is left on the terminator";
    // The length comes from how far dst moved, so a wrong end position shows up as a wrong string.
    return std::u16string(out, static_cast<std::size_t>(dst - out));
}

class WordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DGSClearWords();
        DGSClearTagHandlers();
    }
    void TearDown() override { DGSClearTagHandlers(); }
};

TEST_F(WordTest, SlotsKeepAtMost48UnitsAndIgnoreSlotsPast63)
{
    // 48 units fit exactly, while 60 are cut to the first 48. The cut word goes into slot 63, the
    // last one.
    const std::u16string w48(48, u'a'), w60(60, u'b');
    DGSSetWord(0, w48.c_str());
    EXPECT_EQ(std::u16string(DGSGetWord(0)), w48);
    EXPECT_EQ(DGSGetWord(0)[48], 0);
    DGSSetWord(63, w60.c_str());
    EXPECT_EQ(std::u16string(DGSGetWord(63)), std::u16string(48, u'b'));
    DGSSetWord(1, u"long word");
    DGSSetWord(1, u"ab");
    EXPECT_EQ(std::u16string(DGSGetWord(1)), u"ab") << "a shorter word ends at its terminator";
    DGSSetWord(64, u"x");
    EXPECT_EQ(DGSGetWord(64), nullptr);
    EXPECT_EQ(DGSGetWord(0xFFFFFFFF), nullptr);

    DGSSetWordFormat(2, u"%d G", 1500);
    EXPECT_EQ(std::u16string(DGSGetWord(2)), u"1500 G");
    DGSSetWordFormat(64, u"%d", 1);  // ignored, no crash
}

TEST_F(WordTest, SccTagsExpandToWordSlotsOthersGoToHandlersInOrder)
{
    // Being static, it can be used by the lambda without a capture. It also outlives the test,
    // hence the clear.
    static std::u16string seen;
    seen.clear();
    // Notes each tag it is offered and refuses it, so the next handler is asked.
    DGSAddTagHandler([](const char16_t* tag, char16_t*, u32) {
        seen += tag;
        seen += u'|';
        return false;
    });
    DGSAddTagHandler([](const char16_t* tag, char16_t* dst, u32 room) {
        if (std::u16string(tag) != u"NAME" && std::u16string(tag) != u"SCC64") return false;
        const std::u16string v = u"Lyra";
        // Stops one unit short of the room and writes no terminator; the helper checks that the
        // text is ended all the same.
        for (u32 i = 0; i < v.size() && i + 1 < room; ++i) dst[i] = v[i];
        return true;
    });
    DGSAddTagHandler([](const char16_t*, char16_t* dst, u32) {
        dst[0] = u'!';
        return true;
    });
    EXPECT_EQ(DGSGetTagHandlerCount(), 3u);

    DGSSetWord(5, u"Sword");
    const char16_t* rest = nullptr;
    EXPECT_EQ(Expand(u"%SCC5%tail", 128, &rest), u"Sword");
    EXPECT_EQ(std::u16string(rest), u"tail");
    EXPECT_EQ(seen, u"") << "word tags never reach the handlers";

    EXPECT_EQ(Expand(u"%SCC64%"), u"Lyra") << "slot 64 does not exist: the handlers get the tag";
    EXPECT_EQ(Expand(u"%NAME%"), u"Lyra");
    EXPECT_EQ(Expand(u"%OTHER%"), u"!") << "the third handler takes what the second refuses";
    // The first handler saw all three tags, and SCC5 is not among them.
    EXPECT_EQ(seen, u"SCC64|NAME|OTHER|");
}

TEST_F(WordTest, TagNobodyExpandsWritesNothingAndLoneSignStopsAtTheEnd)
{
    DGSAddTagHandler([](const char16_t*, char16_t*, u32) { return false; });
    const char16_t* rest = nullptr;
    EXPECT_EQ(Expand(u"%UNKNOWN%x", 128, &rest), u"");
    EXPECT_EQ(std::u16string(rest), u"x");
    // A text that ends inside a tag: the scan stops on the terminator instead of passing it.
    const char16_t text[] = u"%SCC1\0ZZZ";
    EXPECT_EQ(Expand(text, 128, &rest), u"");
    // The sign and SCC1 take up indexes 0 to 4, so index 5 is the terminator, and the ZZZ behind
    // it is never reached.
    EXPECT_EQ(rest, text + 5);
    EXPECT_EQ(Expand(u"%", 128, &rest), u"");
    EXPECT_EQ(*rest, 0);
}

TEST_F(WordTest, ExpansionIsCutToTheRoomGiven)
{
    DGSAddTagHandler([](const char16_t*, char16_t* dst, u32 room) {
        for (u32 i = 0; i + 1 < room; ++i) dst[i] = u'w';  // fills all it is offered
        return true;
    });
    // The room counts the terminator: 6 leaves five units of text and 1 leaves none. A larger room
    // is capped at kDGSTagExpansionRoom.
    EXPECT_EQ(Expand(u"%BIG%", 6), u"wwwww");
    EXPECT_EQ(Expand(u"%BIG%", 1), u"");
    EXPECT_EQ(Expand(u"%BIG%", 300).size(), kDGSTagExpansionRoom - 1);
    DGSSetWord(0, std::u16string(48, u'z').c_str());
    EXPECT_EQ(Expand(u"%SCC0%", 10), std::u16string(9, u'z'));
}

TEST_F(WordTest, LongTagsAndTooManyHandlersAreFatal)
{
    // 63 units is the longest tag accepted. No handler is registered here, so it expands to
    // nothing.
    const std::u16string ok = u"%" + std::u16string(63, u'T') + u"%";
    EXPECT_EQ(Expand(ok.c_str()), u"");
    const std::u16string tooLong = u"%" + std::u16string(64, u'T') + u"%";
    EXPECT_EXIT(Expand(tooLong.c_str()), ::testing::ExitedWithCode(1), "tag too long");
    // SetUp emptied the table, so exactly this many handlers fit and the next one is fatal.
    for (u32 i = 0; i < kDGSTagHandlerCount; ++i) DGSAddTagHandler([](const char16_t*, char16_t*, u32) { return false; });
    EXPECT_EXIT(DGSAddTagHandler([](const char16_t*, char16_t*, u32) { return false; }), ::testing::ExitedWithCode(1),
                "handlerCount < kDGSTagHandlerCount");
}

TEST_F(WordTest, ReplacePercentGuardsTypedText)
{
    char16_t text[] = u"50%";
    DGSReplacePercent(text, 16);
    EXPECT_EQ(std::u16string(text), u"50\xFF05");
    char16_t part[] = u"%a%b";
    // The limit covers indexes 0 and 1, so the second sign, at index 2, stays.
    DGSReplacePercent(part, 2);
    EXPECT_EQ(std::u16string(part), u"\xFF05" u"a%b") << "only the first n units";
    char16_t dst[8];
    for (char16_t& u : dst) u = u'#';
    DGSCopyReplacePercent(dst, u"%%x", 8);
    // Each sign is replaced by itself, a doubled one too. The buffer was filled with # before, so
    // the match also shows that the terminator was copied.
    EXPECT_EQ(std::u16string(dst), u"\xFF05\xFF05x");
}

}  // namespace
