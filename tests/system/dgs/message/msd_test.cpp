/*
 * Builds small message files with the writer tool and checks that the validator accepts sound ones
 * and names the reason for refusing damaged ones. Sound files are then placed in a record laid out
 * by hand, on which elements are looked up by message number and lines by index. Damaged files
 * start as copies of one good file with a single field or the length altered, so each reaches one
 * particular check.
 */
#include "system/dgs/message/dgs_msd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/msd/msd_writer.h"

namespace {

using msdtool::Message;

std::vector<u8> Sample()
{
    return msdtool::WriteMsd({{10, {u"one", u"two", u"three"}}, {20, {u"x"}}, {7, {}}});
}

// A record holding the file as the loader keeps it.
struct Record {
    // The 16 spare bytes leave room to move the record up to a 16-byte boundary wherever the
    // allocation starts.
    explicit Record(const std::vector<u8>& file) : storage(new u8[DGSMsdRecordSize(static_cast<u32>(file.size())) + 16]())
    {
        auto base = reinterpret_cast<std::uintptr_t>(storage.get());
        // Rounds up to a multiple of 16: an address ending in 0x8 moves on by 8 bytes, one ending
        // in 0x0 stays.
        msd = reinterpret_cast<DGSMsd*>((base + 15) & ~std::uintptr_t(15));
        msd->size = static_cast<u32>(file.size());
        std::copy(file.begin(), file.end(), msd->image());
        // The count sits at byte 8 of the file, so the size and the image are put in place before
        // it is read.
        msd->bytes().readU32(8, msd->count);
    }
    std::unique_ptr<u8[]> storage;
    DGSMsd* msd;
};

TEST(MsdTest, SoundFilesPassAndLinesAreFoundByNumber)
{
    std::vector<u8> file = Sample();
    // Message 7 has no lines: its text must still hold one terminated line.
    file.push_back(0);
    // Two zero bytes make one 16-bit terminator.
    file.push_back(0);
    EXPECT_EQ(DGSMsdValidate(ByteSpan(file.data(), file.size())), nullptr);
    Record r(file);
    const MsdElement* e = DGSMsdFindElement(r.msd, 10);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->lineCount, 3);
    EXPECT_EQ(std::u16string(DGSMsdLineText(r.msd, e, 0)), u"one");
    EXPECT_EQ(std::u16string(DGSMsdLineText(r.msd, e, 2)), u"three");
    EXPECT_EQ(std::u16string(DGSMsdLineText(r.msd, e, 3)), u"one") << "line past the count: line 0";
    EXPECT_EQ(std::u16string(DGSMsdLineText(r.msd, e, 5)), u"one");
    EXPECT_EQ(DGSMsdFindElement(r.msd, 11), nullptr);
    EXPECT_EQ(msdtool::WriteMsd({}).size(), 16u);
    EXPECT_EQ(DGSMsdValidate(ByteSpan(msdtool::WriteMsd({}).data(), 16)), nullptr) << "no messages is sound";
}

TEST(MsdTest, DamagedFilesAreRefusedWithTheReason)
{
    const std::vector<u8> good = msdtool::WriteMsd({{10, {u"one", u"two"}}, {20, {u"x"}}});
    struct Case {
        const char* name;
        std::vector<u8> file;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"short", std::vector<u8>(good.begin(), good.begin() + 12), "shorter than its header"});
    auto sig = good;
    sig[3] = 'B';
    cases.push_back({"signature", sig, "not a message file"});
    auto count = good;
    msdtool::PatchU32(count, 8, 0x20000000);
    cases.push_back({"count", count, "element table runs past the end"});
    auto odd = good;
    msdtool::PatchU32(odd, msdtool::ElementOffset(1) + 8, 41);
    cases.push_back({"odd offset", odd, "not on a 16-bit unit"});
    auto past = good;
    // The offset is even, so it passes the 16-bit unit check and has to be caught by the range
    // check, where adding 2 in 32 bits would wrap it to 0.
    msdtool::PatchU32(past, msdtool::ElementOffset(0) + 8, 0xFFFFFFFE);
    cases.push_back({"offset past the end", past, "runs past the end"});
    auto lines = good;
    lines[msdtool::ElementOffset(1) + 4] = 2;  // claims a second line that is not there
    cases.push_back({"lines", lines, "runs past the end"});
    auto cut = good;
    cut.resize(cut.size() - 2);  // the last line loses its terminator
    cases.push_back({"cut", cut, "runs past the end"});
    for (const Case& c : cases) {
        const char* why = DGSMsdValidate(ByteSpan(c.file.data(), c.file.size()));
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
