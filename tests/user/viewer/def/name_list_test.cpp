/*
 * Checks the parser that turns a text of CR LF lines into a list of names. Each test parses a text
 * into a NameList and reads the entries back by index; what the parser prints is captured, since a
 * refused name shows up there. Every registered name takes one block of the app heap, so block
 * counts reveal whether parsing again and destroying the list free their entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "tools/viewer/viewer_writer.h"
#include "user/viewer/def/name_list.h"

namespace {

// The text in a block of exactly its size with its terminator, so reading past it shows.
std::unique_ptr<char[]> Exact(const std::string& text)
{
    // The extra byte is the terminator, which memcpy takes along from c_str(). With no slack
    // behind it, a memory checker can catch a read past the end.
    auto block = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(block.get(), text.c_str(), text.size() + 1);
    return block;
}

std::vector<std::string> Names(const kgs::vs::NameList& list)
{
    std::vector<std::string> names;
    for (u32 i = 0; i < list.getCount(); ++i) names.emplace_back(list.getName(i));
    return names;
}

class ViewerNameList : public testing::Test {
protected:
    // Entries are allocated from this heap, so it has to be set up before a list parses anything.
    void SetUp() override { ds::CHeap::initialize(0x10000); }
};

struct ListCase {
    std::string text;
    std::vector<std::string> names;
    bool failed;  // "nameList Failed setNameList." printed
};

TEST_F(ViewerNameList, ReadsOneNamePerCrLfLineUpToTheEmptyLine)
{
    // 63 characters is the longest name that registers. One of 64 prints the failure and also ends
    // the parse: "first" stays, but "last" after it is never added.
    const std::string n63(63, 'm');
    const std::string n64(64, 'l');
    // An empty line closes the list, so "after" in the second case isn't read. The text may also
    // end in the middle of a line or between CR and LF, and the name begun there still counts.
    const ListCase cases[] = {
        {"p001.def\r\nn021.def\r\n\r\n", {"p001.def", "n021.def"}, false},
        {"p001.def\r\n\r\nafter\r\n\r\n", {"p001.def"}, false},
        // No closing empty line: the names stop at the end of the text.
        {"alpha\r\nbeta\r\n", {"alpha", "beta"}, false},
        {"alpha\r\nbeta", {"alpha", "beta"}, false},
        {"alpha\r", {"alpha"}, false},
        {"", {}, false},
        {n63 + "\r\n\r\n", {n63}, false},
        {"first\r\n" + n64 + "\r\nlast\r\n\r\n", {"first"}, true},
    };
    for (const ListCase& c : cases) {
        auto text = Exact(c.text);
        kgs::vs::NameList list;
        testing::internal::CaptureStdout();
        list.parse(text.get());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Names(list), c.names) << c.text;
        EXPECT_EQ(out.find("nameList Failed setNameList.") != std::string::npos, c.failed) << c.text;
    }
}

TEST_F(ViewerNameList, RegistersEachNameAndReportsTheCount)
{
    const std::vector<u8> file = orvtool::ViewerNameList({"a.def", "b.def"});
    const std::string text(file.begin(), file.end());
    // The writer's own output is pinned first, so that a change in it isn't mistaken for a parser
    // fault below.
    EXPECT_EQ(text, "a.def\r\nb.def\r\n\r\n");
    kgs::vs::NameList list;
    testing::internal::CaptureStdout();
    list.parse(text.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Register Name 「a.def」.\nRegister Name 「b.def」.\nNameList nbRegistNames 2\n");
    EXPECT_EQ(list.getCount(), 2u);
    EXPECT_STREQ(list.getName(1), "b.def");
    // The index equal to the count is the first one out of range and gives null.
    EXPECT_EQ(list.getName(2), nullptr);
}

TEST_F(ViewerNameList, ParsingAgainReplacesTheEntriesAndFreesTheOldOnes)
{
    const s32 before = ds::CHeap::get_block_count_app();
    {
        kgs::vs::NameList list;
        testing::internal::CaptureStdout();
        list.parse("a\r\nb\r\nc\r\n\r\n");
        list.parse("z\r\n\r\n");
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Names(list), std::vector<std::string>{"z"});
        // Three entries were replaced by one: the net gain is one block, not four.
        EXPECT_EQ(ds::CHeap::get_block_count_app(), before + 1);
    }
    // The inner scope has ended, so the list's destructor has freed the last entry.
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
}

}  // namespace
