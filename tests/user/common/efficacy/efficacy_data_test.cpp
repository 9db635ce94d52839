// The efficacy index: hash buckets, duplicate ids, record sizes from the header, the
// console report and the refusal of damaged files.
#include <gtest/gtest.h>

#include "tests/user/common/table_tree.h"
#include "tools/tables/tables_writer.h"
#include "user/common/efficacy/beld_format.h"
#include "user/common/efficacy/efficacy_data.h"

namespace {

using common::BeldError;
using common::EfficacyData;
using orvtool::EfficacyTypeDesc;

class EfficacyDataTest : public tabletest::TableTreeTest {
protected:
    void unloadTables() override { data.unload(); }

    void loadTypes(const std::vector<EfficacyTypeDesc>& types)
    {
        put("efficacy.beld.lz", orvtool::WriteEfficacyFile(types));
        // load only works after enable; without it the program stops, as the death test checks.
        data.enable();
        data.load();
    }

    // Each test has its own index here, not a shared instance, so state starts fresh with the
    // fixture.
    EfficacyData data;
};

TEST_F(EfficacyDataTest, IdsSharingABucketAreAllFound)
{
    // 5, 133 and 261 all leave 5 when divided by 128, and 127 and 255 both leave 127, so the
    // look-up has to compare whole ids within a bucket.
    loadTypes({
        {16, {{5, 100, 1, 0}, {133, 200, 2, 0}, {127, 300, 3, 0}, {255, 400, 4, 0}}},
        {20, {{261, 500, 5, 71}, {0, 600, 6, 0}}},
    });
    // The state is a set of bits: loading adds its own bit and keeps the enabled one.
    EXPECT_EQ(data.state(), EfficacyData::kStateEnabled | EfficacyData::kStateLoaded);
    EXPECT_EQ(data.recordCount(), 6u);
    struct Case {
        s32 id;
        u16 hp;
        u32 size;
    };
    // The record size belongs to the type: the first four ids come from 16-byte records, the last
    // two from 20-byte ones.
    const Case cases[] = {{5, 100, 16}, {133, 200, 16}, {127, 300, 16}, {255, 400, 16}, {261, 500, 20}, {0, 600, 20}};
    for (const Case& c : cases) {
        const common::EfficacyRecord* r = data.find(c.id);
        ASSERT_NE(r, nullptr) << c.id;
        EXPECT_EQ(r->id(), c.id);
        EXPECT_EQ(r->hpValue(), c.hp);
        EXPECT_EQ(r->size(), c.size);
    }
    EXPECT_EQ(data.find(261)->abilityId(), 71u);
    EXPECT_EQ(data.find(261)->mpValue(), 5);
    // Same buckets, no record.
    EXPECT_EQ(data.find(389), nullptr);
    EXPECT_EQ(data.find(1), nullptr);
}

TEST_F(EfficacyDataTest, DuplicateIdGivesTheRecordLatestInTheFile)
{
    loadTypes({
        {16, {{9, 1, 0, 0}, {9, 2, 0, 0}}},
        {12, {{9, 3, 0, 0}, {137, 4, 0, 0}}},
    });
    ASSERT_NE(data.find(9), nullptr);
    // The value 3 is from the second type, so later types win over earlier ones, just as later
    // records do within a type.
    EXPECT_EQ(data.find(9)->hpValue(), 3);
    // 137 is 9 + 128 and comes after the duplicates; they must not hide it.
    EXPECT_EQ(data.find(137)->hpValue(), 4);
}

TEST_F(EfficacyDataTest, RecordSizeComesFromTheOffsetsAndShortRecordsLackTheirTail)
{
    // T = 1, count 3 over 36 bytes: records of 12 bytes; the ability field at +12 lies past
    // them and reads 0.
    loadTypes({{12, {{1, 10, 11, 0}, {2, 20, 21, 0}, {3, 30, 31, 0}}}});
    const common::EfficacyRecord* r = data.find(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->size(), 12u);
    EXPECT_EQ(r->hpValue(), 30);
    EXPECT_EQ(r->mpValue(), 31);
    EXPECT_EQ(r->abilityId(), 0u);
    // The middle record shows that the stride really is 12: a wrong step would read its value from
    // a neighbouring record.
    EXPECT_EQ(data.find(2)->hpValue(), 20);

    const std::string out = console();
    EXPECT_NE(out.find("--- EffectDataConvection Load .BELD File.\n"), std::string::npos);
    // The code is the letters BELD read as a little-endian word, which puts the D in the highest
    // byte.
    EXPECT_NE(out.find(" - FILE_CODE: [ 444c4542 ]\n - Read File Code: [ 444c4542 ]\n"), std::string::npos);
    // The address is printed in hexadecimal: 8 bytes of header, one 4-byte count and one 4-byte
    // offset put the first record at 16, shown as 10.
    EXPECT_NE(out.find("EffectData Type Num : 1\nEdcDataNum_[0] = 3\nEdcDataAddress_[0] = 10\n"), std::string::npos);
}

TEST_F(EfficacyDataTest, SecondLoadDoesNothing)
{
    loadTypes({{16, {{1, 10, 0, 0}}}});
    put("efficacy.beld.lz", orvtool::WriteEfficacyFile({{16, {{2, 20, 0, 0}}}}));
    // The file has changed by now, but a loaded index does not read it again; new content needs an
    // unload first.
    data.load();
    EXPECT_NE(data.find(1), nullptr);
    EXPECT_EQ(data.find(2), nullptr);
}

TEST(BeldFormat, HeaderChecksAgainstTheFileSize)
{
    // With two types the header takes 8 + 2 * 4 + 2 * 4 = 24 bytes; two 16-byte records follow at
    // 24 and one 8-byte record at 56, 64 bytes in all.
    const tabletest::Bytes good = orvtool::WriteBeld({{16, {{1}, {2}}}, {8, {{3}}}});
    std::vector<common::BeldType> types;
    ASSERT_EQ(common::ParseBeld(ByteSpan(good.data(), good.size()), types), BeldError::None);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].recordSize, 16u);
    EXPECT_EQ(types[1].recordSize, 8u);
    EXPECT_EQ(types[1].firstOffset, 24u + 32u);

    struct Case {
        const char* what;
        std::size_t at;  // byte patched (little-endian word), or npos to cut
        u32 value;
        std::size_t cut;
        BeldError error;
    };
    constexpr std::size_t kNone = ~std::size_t{0};
    // Counts sit at 8 and 12, offsets at 16 and 20. A size is the span divided by the count,
    // rounded down: 32 / 9 gives 3 and is refused, 32 / 5 gives 6 and passes. The last type spans
    // to the end of the file, so a cut of 5 leaves 59 - 56 = 3 bytes.
    const Case cases[] = {
        {"cut to 4 bytes", kNone, 0, 4, BeldError::TooShort},
        {"wrong code", 0, 0x444C4543, 0, BeldError::BadCode},
        {"no types", 4, 0, 0, BeldError::NoTypes},
        {"255 types", 4, 0xFF, 0, BeldError::TableOutside},
        {"count 0", 12, 0, 0, BeldError::NoRecords},
        {"offsets reversed", 20, 10, 0, BeldError::BadRecordSize},
        {"offset past the end", 20, 1000, 0, BeldError::BadRecordSize},
        {"offset inside the header", 16, 8, 0, BeldError::BadRecordSize},
        {"records under 4 bytes", 8, 9, 0, BeldError::BadRecordSize},
        {"last record cut under 4 bytes", kNone, 0, good.size() - 5, BeldError::BadRecordSize},
        // Odd but inside the file: more, smaller records (6 bytes) and a 7-byte last record.
        {"more records than written", 8, 5, 0, BeldError::None},
        {"last record cut by one", kNone, 0, good.size() - 1, BeldError::None},
    };
    for (const Case& c : cases) {
        tabletest::Bytes file = good;
        if (c.at != kNone) {
            // The type count is patched as a single byte, leaving the three bytes after it as
            // written.
            if (c.at == 4)
                file[4] = static_cast<u8>(c.value);
            else
                orvtool::PutU32(file, c.at, c.value);
        }
        // A cut of 0 means the file keeps its length.
        if (c.cut) file.resize(c.cut);
        EXPECT_EQ(common::ParseBeld(ByteSpan(file.data(), file.size()), types), c.error) << c.what;
    }
}

using EfficacyDataDeathTest = EfficacyDataTest;

TEST_F(EfficacyDataDeathTest, NegativeIdAndLoadBeforeEnableStop)
{
    loadTypes({{16, {{1}}}});
    EXPECT_EXIT(data.find(-1), testing::ExitedWithCode(1), "efficacy_data.*Miss! Invalid ID\\. -1");
    // This index was never enabled, so load stops before it gets to any file.
    EfficacyData fresh;
    EXPECT_EXIT(fresh.load(), testing::ExitedWithCode(1), "Miss! Already \\.beld File is Loaded\\.");
}

TEST_F(EfficacyDataDeathTest, DamagedFilesStop)
{
    struct Case {
        const char* what;
        tabletest::Bytes expanded;
        const char* message;
    };
    tabletest::Bytes badCode = orvtool::WriteBeld({{16, {{1}}}});
    badCode[0] = 'X';
    tabletest::Bytes noTypes = orvtool::WriteBeld({{16, {{1}}}});
    noTypes[4] = 0;
    tabletest::Bytes noRecords = orvtool::WriteBeld({{16, {{1}}}, {16, {{2}}}});
    // With two types, offset 12 is the second type's count, so a bad count must be noticed beyond
    // the first type.
    orvtool::PutU32(noRecords, 12, 0);
    tabletest::Bytes cut = orvtool::WriteBeld({{16, {{1}, {2}}}});
    // The header of one type ends at 16, so 20 bytes leave 4 for two records, 2 bytes each and
    // below the minimum of 4.
    cut.resize(20);
    const Case cases[] = {
        {"code", badCode, "Miss! File Code is not Differnt\\."},
        {"types", noTypes, "Miss! EffectDataTypeNum == 0\\.!!"},
        {"count", noRecords, "Miss! EffectDataNum == 0\\.!!"},
        {"cut", cut, "broken file \\[ efficacy\\.beld\\.lz \\]"},
    };
    for (const Case& c : cases) {
        // The damaged bytes are compressed properly, so they expand without error and the header
        // checks are what stops the load.
        put("efficacy.beld.lz", orvtool::LzCompress(c.expanded));
        EfficacyData fresh;
        fresh.enable();
        EXPECT_EXIT(fresh.load(), testing::ExitedWithCode(1), c.message) << c.what;
    }
    EfficacyData missing;
    missing.enable();
    // An empty file gives the same message as one that cannot be loaded.
    put("efficacy.beld.lz", {});
    EXPECT_EXIT(missing.load(), testing::ExitedWithCode(1), "not load file \\[ efficacy\\.beld\\.lz \\]");
    tabletest::Bytes broken = orvtool::LzCompress(orvtool::WriteBeld({{16, {{1}, {2}, {3}}}}));
    // Half a compressed stream fails while expanding, before any header check is reached.
    broken.resize(broken.size() / 2);
    put("efficacy.beld.lz", broken);
    EXPECT_EXIT(missing.load(), testing::ExitedWithCode(1), "Can't Uncompress");
}

}  // namespace
