/*
 * Checks the MASS archive reader against small archives built in memory and written to a scratch
 * data tree. Before each fixture test a three-entry ARC.dat is put in the tree; the tests open it
 * by name, look entries up, read ranges of them and load them as reference-counted heap blocks.
 * CMassFileEx adds an override, where a loose file named like an entry supplies the data instead.
 * Misuse and broken archives end the process, so those cases run under EXPECT_EXIT in a child
 * process.
 */
#include "system/ds/device/file/ds_mass_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/system/ds/device/file/data_tree_fixture.h"
#include "tools/mass/mass_writer.h"

namespace {

using namespace filetest;

class MassFileTest : public DataTreeTest {
protected:
    void SetUp() override
    {
        DataTreeTest::SetUp();
        // Entry indices follow the order of the add calls: alpha.bin is 0 with 10 bytes, beta.bin
        // is 1 with 4, the second alpha.bin is 2 with 1. The tests below depend on these numbers.
        orvtool::MassWriter writer;
        writer.add("alpha.bin", Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'});
        writer.add("beta.bin", Bytes{'B', 'E', 'T', 'A'});
        writer.add("alpha.bin", Bytes{'2'});  // a second entry of the same name
        put("ARC.dat", writer.build());
    }
};

TEST_F(MassFileTest, OpensAndFindsEntries)
{
    std::filesystem::create_directories(tree().files() / "sub");
    ds::fs::CMassFile mass;
    EXPECT_FALSE(mass.isOpen());
    // The archive was put without these folders, yet it opens: only the last part of the path
    // counts.
    mass.open("some/folder/ARC.dat");
    ASSERT_TRUE(mass.isOpen());
    EXPECT_STREQ(mass.baseName(), "ARC.dat");
    EXPECT_EQ(mass.signature(), ds::fs::MASS_SIGNATURE);
    EXPECT_EQ(mass.getEntryCount(), 3u);
    EXPECT_EQ(mass.getIndex("beta.bin"), 1);
    EXPECT_EQ(mass.getIndex("BETA.bin"), -1) << "names compare case-sensitively";
    // The search begins at the given index, so a start of 1 skips the first alpha.bin and reaches
    // the duplicate at 2. A start of 2 is already past beta.bin and gives -1.
    EXPECT_EQ(mass.findIndex("alpha.bin", 1), 2);
    EXPECT_EQ(mass.findIndex("beta.bin", 2), -1);
    // The result 3 is the entry count and no valid index, so a result other than -1 does not by
    // itself prove a match.
    EXPECT_EQ(mass.findIndex("beta.bin", 3), 3) << "a start at the count comes back unchanged";
    EXPECT_EQ(mass.getEntrySize(0), 10u);
    ds::fs::MassEntry e;
    mass.getEntry(1, &e);
    EXPECT_STREQ(e.name, "beta.bin");
    EXPECT_EQ(e.size, 4u);
    mass.close();
    EXPECT_FALSE(mass.isOpen());
    EXPECT_STREQ(mass.baseName(), "");

    // After a close the same object can be opened again; opening it twice without one is fatal.
    mass.open("ARC.dat");
    EXPECT_STREQ(mass.baseName(), "ARC.dat");
}

TEST_F(MassFileTest, ReadsStayInsideTheEntry)
{
    ds::fs::CMassFile mass;
    mass.open("ARC.dat");
    char buf[16] = {};
    u32 outSize = 0;
    // The arguments after the index are offset and size: 3 bytes from offset 2 of "abcdefghij" are
    // "cde".
    EXPECT_TRUE(mass.readByIndex(buf, 0, 2, 3, &outSize));
    EXPECT_EQ(outSize, 3u);
    EXPECT_EQ(std::string(buf, 3), "cde");
    std::memset(buf, 0, sizeof buf);
    // Size 0 asks for the rest of the entry from the offset, here all 4 bytes. The cleared buffer
    // supplies the terminator for the string comparison.
    EXPECT_TRUE(mass.readByIndex(buf, 1, 0, 0, &outSize));
    EXPECT_EQ(outSize, 4u);
    EXPECT_EQ(std::string(buf), "BETA");
    // Past the entry's end: the read fails and never reaches the next entry.
    std::memset(buf, 0, sizeof buf);
    // Offset 2 plus size 8 is 10, past the 4-byte entry. The two bytes that exist are still
    // copied, so a false result does not mean an untouched buffer.
    EXPECT_FALSE(mass.readByIndex(buf, 1, 2, 8, &outSize));
    EXPECT_EQ(std::string(buf), "TA");
    // The lookup by name drops the folder part, and a null size pointer is accepted.
    EXPECT_TRUE(mass.readByName(buf, "dir/beta.bin", 1, 2, nullptr));
    EXPECT_EQ(std::string(buf, 2), "ET");
    // A record that does not belong to the archive is refused.
    ds::fs::MassEntry bogus = {0xFFFFFF00u, 8, "x"};
    EXPECT_FALSE(mass.readEntry(buf, &bogus, 0, 8, nullptr));
}

TEST_F(MassFileTest, LoadedBlocksAreZeroTerminatedAndCounted)
{
    ds::fs::CMassFile mass;
    mass.open("ARC.dat");
    // Taken after open, so the differences below count just the loaded blocks.
    const s32 before = ds::CHeap::get_block_count_app();
    ds::fs::MassBlock* a = mass.load(0, 0, 0);
    ds::fs::MassBlock* b = mass.load(0, 0, 0);
    ASSERT_NE(a, b) << "no sharing";
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(a->index, 0u);
    EXPECT_EQ(a->owner, &mass);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a->data()), 10), "abcdefghij");
    // Four zero bytes follow the 10 bytes of data, which lets a text entry be used as a C string.
    EXPECT_EQ(Bytes(a->data() + 10, a->data() + 14), Bytes(4, 0));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a->data()) % 16, 0u);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before + 2);

    ds::fs::MassBlock* part = mass.load(0, 7, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(part->data())), "hij") << "the rest of the entry";

    int foreign = 0;
    EXPECT_FALSE(mass.unload(&foreign));
    EXPECT_TRUE(mass.unload(a->data()));
    // A release lowers the count and frees the block at zero. The first one goes from 2 to 1, so b
    // may still be read; the second frees it. Of three loaded blocks only part is then left, hence
    // before + 1.
    b->refCount = 2;
    b->release();
    EXPECT_EQ(b->refCount, 1);
    b->release();
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before + 1);
    mass.unloadAll();
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
}

TEST_F(MassFileTest, EmptyArchive)
{
    put("EMPTY.dat", orvtool::MassWriter().build());
    ds::fs::CMassFile mass;
    mass.open("EMPTY.dat");
    EXPECT_EQ(mass.getEntryCount(), 0u);
    // The search starts at 0, which already equals the count, so it returns 0 and not -1. A read
    // by name therefore ends in the same index error as a read of entry 0.
    EXPECT_EQ(mass.getIndex("anything"), 0);
    EXPECT_EXIT(mass.readByIndex(nullptr, 0, 0, 0, nullptr), testing::ExitedWithCode(1), "index over.");
    EXPECT_EXIT(mass.readByName(nullptr, "anything", 0, 0, nullptr), testing::ExitedWithCode(1), "index over.");
}

TEST_F(MassFileTest, BrokenArchivesAreFatalAndNamed)
{
    Bytes good = orvtool::MassWriter().build();
    orvtool::MassWriter one;
    one.add("x", Bytes(8, 1));
    const Bytes oneEntry = one.build();

    Bytes badSig = good;
    badSig[0] = 'X';
    Bytes shortTable = oneEntry;
    // 30 bytes end inside the first record, whose name field alone takes 32.
    shortTable.resize(30);
    Bytes hugeCount = good;
    // Byte 7 is the high byte of the little-endian count, so an archive without entries now claims
    // 0xFF000000 of them.
    hugeCount[7] = 0xFF;
    Bytes pastEnd = oneEntry;
    pastEnd[12] = 9;  // size 9 in a data area of 8

    put("sig.dat", badSig);
    put("tbl.dat", shortTable);
    put("cnt.dat", hugeCount);
    put("end.dat", pastEnd);
    put("tiny.dat", Bytes{'S', 'S'});
    // The expected text is a regular expression matched against the child's stderr, which is why
    // the brackets of the later messages are escaped.
    EXPECT_EXIT(ds::fs::CMassFile().open("sig.dat"), testing::ExitedWithCode(1),
                "Failed assertion mfh_.signature == 'MASS'");
    EXPECT_EXIT(ds::fs::CMassFile().open("tbl.dat"), testing::ExitedWithCode(1), "Broken MassFile. \\[tbl.dat\\]");
    EXPECT_EXIT(ds::fs::CMassFile().open("cnt.dat"), testing::ExitedWithCode(1), "Broken MassFile. \\[cnt.dat\\]");
    EXPECT_EXIT(ds::fs::CMassFile().open("end.dat"), testing::ExitedWithCode(1), "Broken MassFile. \\[end.dat\\]");
    // Two bytes cannot hold a signature, and the size is judged first: the message is the
    // broken-file one, not the signature assertion.
    EXPECT_EXIT(ds::fs::CMassFile().open("tiny.dat"), testing::ExitedWithCode(1), "Broken MassFile. \\[tiny.dat\\]");
    EXPECT_EXIT(ds::fs::CMassFile().open("none.dat"), testing::ExitedWithCode(1), "File not found. \\[none.dat\\]");
    EXPECT_EXIT(
        {
            ds::fs::CMassFile mass;
            mass.open("ARC.dat");
            mass.open("ARC.dat");
        },
        testing::ExitedWithCode(1), "Already open file.");
    EXPECT_EXIT(ds::fs::CMassFile().getEntryCount(), testing::ExitedWithCode(1), "Not Opend File.");
}

TEST_F(MassFileTest, LooseFileOverridesTheEntry)
{
    put("beta.bin", Bytes{'l', 'o', 'o', 's', 'e', '!'});
    ds::fs::CMassFileEx mass;
    mass.open("ARC.dat");
    char buf[8] = {};
    u32 outSize = 0;
    // The archive's size rules: 4 bytes, not the loose file's 6.
    EXPECT_TRUE(mass.readByIndex(buf, 1, 0, 0, &outSize));
    EXPECT_EQ(outSize, 4u);
    EXPECT_EQ(std::string(buf), "loos");
    // Piece by piece through readEntry, each piece at its offset.
    ds::fs::MassEntry e;
    // Offsets 0 and 2 must give "lo" and "os"; an override that ignored the offset would give
    // "lolo".
    mass.getEntry(1, &e);
    std::string pieces;
    for (u32 off = 0; off < 4; off += 2) {
        char piece[2];
        ASSERT_TRUE(mass.readEntry(piece, &e, off, 2, nullptr));
        pieces.append(piece, 2);
    }
    EXPECT_EQ(pieces, "loos");
    // Entries without a loose file come from the archive; load and names go through the override.
    EXPECT_TRUE(mass.readByIndex(buf, 0, 0, 3, nullptr));
    EXPECT_EQ(std::string(buf, 3), "abc");
    ds::fs::MassBlock* block = mass.load(1, 0, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block->data())), "loos");
    block->release();
    EXPECT_TRUE(mass.readByName(buf, "beta.bin", 1, 3, nullptr));
    EXPECT_EQ(std::string(buf, 3), "oos");

    // A loose file shorter than the entry does not pass as a whole read.
    put("beta.bin", Bytes{'s', 'h'});
    // The loose file has 2 bytes where the entry has 4. The read fails and does not fall back to
    // the archive's data.
    EXPECT_FALSE(mass.readByIndex(buf, 1, 0, 0, nullptr));
    // Plain CMassFile ignores loose files.
    ds::fs::CMassFile plain;
    plain.open("ARC.dat");
    EXPECT_TRUE(plain.readByIndex(buf, 1, 0, 0, nullptr));
    EXPECT_EQ(std::string(buf, 4), "BETA");
}

TEST_F(MassFileTest, AnEntryWithoutALooseFileIsNotLookedUpAgainUntilTheArchiveCloses)
{
    ds::fs::CMassFileEx mass;
    mass.open("ARC.dat");
    char buf[4] = {};
    // This read finds no loose alpha.bin, and the open archive remembers that for the entry.
    ASSERT_TRUE(mass.readByIndex(buf, 0, 0, 3, nullptr));
    EXPECT_EQ(std::string(buf, 3), "abc");
    // Found missing once: the pieces and reads that follow take the archive's data.
    put("alpha.bin", Bytes{'x', 'y', 'z', 'w', 'v', 'u', 't', 's', 'r', 'q'});
    ds::fs::MassEntry e;
    mass.getEntry(0, &e);
    // Offset 3 is "def" in the archive but "wvu" in the new loose file, so the result shows which
    // source was used.
    ASSERT_TRUE(mass.readEntry(buf, &e, 3, 3, nullptr));
    EXPECT_EQ(std::string(buf, 3), "def");
    ASSERT_TRUE(mass.readByIndex(buf, 0, 0, 3, nullptr));
    EXPECT_EQ(std::string(buf, 3), "abc");
    // Opened again, the archive looks again.
    mass.close();
    mass.open("ARC.dat");
    ASSERT_TRUE(mass.readByIndex(buf, 0, 0, 3, nullptr));
    EXPECT_EQ(std::string(buf, 3), "xyz");
}

TEST_F(MassFileTest, EntryNamesThatArePathsNeverOverride)
{
    std::filesystem::create_directories(tree().files() / "sub");
    put("sub/evil.bin", Bytes{'E', 'V', 'I', 'L'});
    put("evil.bin", Bytes{'E', 'V', 'I', 'L'});
    orvtool::MassWriter writer;
    // Joined to the files folder as paths, these names could reach the EVIL files, the second one
    // where a backslash separates folders. Such entries must keep their archive data.
    writer.add("../files/evil.bin", Bytes{'g', 'o', 'o', 'd'});
    writer.add("sub\\evil.bin", Bytes{'g', 'o', 'o', 'd'});
    writer.add("sub/evil.bin", Bytes{'g', 'o', 'o', 'd'});
    put("PATHS.dat", writer.build());
    ds::fs::CMassFileEx mass;
    mass.open("PATHS.dat");
    for (int i = 0; i < 3; ++i) {
        char buf[5] = {};
        EXPECT_TRUE(mass.readByIndex(buf, i, 0, 0, nullptr));
        EXPECT_STREQ(buf, "good") << i;
    }
}

TEST(MassFormat, UnterminatedNamesStayInTheirRecord)
{
    ds::fs::MassEntry e;
    // Fills the whole field and leaves no terminator, so a comparison or copy has to stop at 32
    // characters by itself. The copy needs 33 bytes for the added zero.
    std::memset(e.name, 'n', sizeof e.name);
    EXPECT_FALSE(ds::fs::MassNameEquals(e, "nnn"));
    EXPECT_TRUE(ds::fs::MassNameEquals(e, std::string(32, 'n').c_str()));
    EXPECT_FALSE(ds::fs::MassNameEquals(e, std::string(33, 'n').c_str()));
    char name[33];
    ds::fs::MassEntryName(e, name);
    EXPECT_EQ(std::string(name), std::string(32, 'n'));
}

}  // namespace
