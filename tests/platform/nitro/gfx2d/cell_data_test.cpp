/*
 * Checks the readers of 2D block files: finding a tagged block, then turning its bytes into cell
 * and animation banks whose records are fetched by index. Good input comes from the tool-side
 * writer, so the round trips compare writer and parser against each other. The rejection tests
 * start from such a good buffer and overwrite one field at a known byte offset, which ties them to
 * the exact layout the writer emits.
 */
#include "platform/nitro/gfx2d/cell_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/gfx2d/gfx2d_writer.h"

namespace {

using gfx2dtool::Block;
using gfx2dtool::WriteBlockFile;

ByteSpan Span(const std::vector<u8>& v) { return ByteSpan(v.data(), v.size()); }

TEST(CellDataTest, FindsBlocksByReversedTag)
{
    // The file header takes 16 bytes, so the first block's tag sits at 16 to 19 and its size at
    // 20. LBAL is stored as L, A, B, L, so byte 17 is 'A'; unreversed it would be 'B'. The span
    // found excludes the tag and size, hence 4 bytes for CEBK.
    const auto file = WriteBlockFile("RECN", {{"LBAL", {1, 2, 3}}, {"CEBK", {9, 8, 7, 6}}, {"UEXT", {}}});
    EXPECT_EQ(file[17], 'A') << "tags are stored reversed";
    ByteSpan out;
    ASSERT_TRUE(Emu2dFindBlock(Span(file), "CEBK", &out));
    ASSERT_EQ(out.size, 4u);
    EXPECT_EQ(out.data[0], 9);
    ASSERT_TRUE(Emu2dFindBlock(Span(file), "UEXT", &out));
    EXPECT_EQ(out.size, 0u);
    // A span of size 1 is a marker: had the failed lookup written an empty or default span, the
    // size would no longer be 1.
    ByteSpan untouched(file.data(), 1);
    EXPECT_FALSE(Emu2dFindBlock(Span(file), "ABNK", &untouched));
    EXPECT_EQ(untouched.size, 1u) << "a missing block leaves out unchanged";
}

TEST(CellDataTest, BrokenBlockChainsStop)
{
    // Block size 0 would loop for ever; sizes past the file or past the header's size are refused.
    auto zero = WriteBlockFile("RECN", {{"LBAL", {1, 2, 3, 4}}, {"CEBK", {1}}});
    gfx2dtool::SetU32(zero, 20, 0);
    ByteSpan out;
    EXPECT_FALSE(Emu2dFindBlock(Span(zero), "CEBK", &out));

    auto past = WriteBlockFile("RECN", {{"CEBK", {1, 2, 3, 4}}});
    gfx2dtool::SetU32(past, 20, 0x7FFFFFFF);
    EXPECT_FALSE(Emu2dFindBlock(Span(past), "CEBK", &out));

    auto header = WriteBlockFile("RECN", {{"LBAL", {1, 2, 3, 4}}, {"CEBK", {1}}});
    // The first block starts at 16, so an end at 20 leaves room for its tag but not for its size
    // field.
    gfx2dtool::SetU32(header, 8, 20);  // the file claims to end inside the first block
    EXPECT_FALSE(Emu2dFindBlock(Span(header), "CEBK", &out));
    gfx2dtool::SetU32(header, 8, 0xFFFFFFFF);  // claims more than is held: the bytes held decide
    EXPECT_TRUE(Emu2dFindBlock(Span(header), "CEBK", &out));

    const u8 tiny[8] = {};
    EXPECT_FALSE(Emu2dFindBlock(ByteSpan(tiny, sizeof tiny), "CEBK", &out));
}

TEST(CellDataTest, PngFileIsItsOwnCharacterData)
{
    // After the eight signature bytes, offset 16 holds RAHC, the reversed form of CHAR, exactly
    // where a first block's tag would be. The signature has to win: the result is the whole
    // 20-byte buffer, not a block inside it.
    std::vector<u8> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 'C', 'E', 'B', 'K', 'R', 'A', 'H', 'C'};
    ByteSpan out;
    ASSERT_TRUE(Emu2dGetCharacterData(Span(png), &out));
    EXPECT_EQ(out.data, png.data());
    EXPECT_EQ(out.size, png.size());
    const auto file = WriteBlockFile("RGCN", {{"CHAR", {5, 6}}, {"PLTT", {7}}, {"SCRN", {8}}});
    ASSERT_TRUE(Emu2dGetCharacterData(Span(file), &out));
    EXPECT_EQ(out.data[0], 5);
    ASSERT_TRUE(Emu2dGetPaletteData(Span(file), &out));
    EXPECT_EQ(out.data[0], 7);
    ASSERT_TRUE(Emu2dGetScreenData(Span(file), &out));
    EXPECT_EQ(out.data[0], 8);
}

TEST(CellDataTest, CellBankRoundTrip)
{
    // The fields run x, y, width, height, u, v, flags. The three cells cover several quads, an
    // empty cell that still takes an index, and the 16-bit limits, where a wrong sign or a
    // narrower type would show.
    const std::vector<std::vector<Quad2d>> cells = {
        {{-8, -4, 16, 8, 0, 0, 0}, {10, 20, 30, 40, 50, 60, QUAD2D_MIRROR_H | QUAD2D_WIDE_LAYOUT}},
        {},
        {{-32768, 32767, 1, 2, 3, 4, 0xFFFF}},
    };
    const auto file = WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
    CellBank bank;
    ASSERT_TRUE(Emu2dGetCellBank(Span(file), &bank));
    ASSERT_EQ(bank.cellCount, 3);
    const Cell* c0 = Emu2dGetCell(&bank, 0);
    ASSERT_NE(c0, nullptr);
    ASSERT_EQ(c0->quadCount, 2);
    EXPECT_EQ(c0->quads[1].v, 60);
    EXPECT_EQ(c0->quads[1].flags, QUAD2D_MIRROR_H | QUAD2D_WIDE_LAYOUT);
    EXPECT_EQ(Emu2dGetCell(&bank, 1)->quadCount, 0);
    EXPECT_EQ(Emu2dGetCell(&bank, 2)->quads[0].x, -32768);
    EXPECT_EQ(Emu2dGetCell(&bank, 2)->quads[0].flags, 0xFFFF);
    EXPECT_EQ(Emu2dGetCell(&bank, 3), nullptr) << "past the count";
    EXPECT_EQ(Emu2dGetCell(nullptr, 0), nullptr);

    // A moved bank keeps its cells valid.
    CellBank moved = std::move(bank);
    EXPECT_EQ(Emu2dGetCell(&moved, 0)->quads[0].width, 16);
}

TEST(CellDataTest, CellBankRejectsOffsetsOutsideTheBlock)
{
    // One cell with two quads: cell count at 0, table offset at 4, then the cell's quad count at 8
    // and quad offset at 12. A quad is 14 bytes, so offset 3 falls inside one, offset 14 leaves
    // room for one quad where two are asked for, and a count of 3 needs 42 bytes where 28 exist.
    const auto good = gfx2dtool::WriteCellBank({{{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}}});
    CellBank bank;
    struct Case {
        const char* what;
        std::size_t at;
        u32 value;
        bool u16Field;
    } cases[] = {
        {"table offset past the block", 4, 1000, false},
        {"cell count past the table", 0, 500, true},
        {"quad offset not on a quad", 12, 3, false},
        {"quad list past the block", 12, 14, false},
        {"quad count past the block", 8, 3, true},
    };
    for (const auto& c : cases) {
        auto bad = good;
        if (c.u16Field) {
            // Only two bytes are replaced, low byte first (500 becomes F4 01), since a 32-bit
            // write would also change the two bytes after the field.
            bad[c.at] = static_cast<u8>(c.value);
            bad[c.at + 1] = static_cast<u8>(c.value >> 8);
        } else {
            gfx2dtool::SetU32(bad, c.at, c.value);
        }
        EXPECT_FALSE(Emu2dParseCellBank(Span(bad), &bank)) << c.what;
    }
    // The unaltered block must still parse into the same bank object, which shows that the
    // failures above came from the changed field.
    EXPECT_TRUE(Emu2dParseCellBank(Span(good), &bank));
}

TEST(CellDataTest, AnimBankRoundTrip)
{
    gfx2dtool::AnimSequenceSpec s0;
    s0.kind = ANIM_FRAME_CELL;
    // Frame fields run duration, cell index, rotation, x scale, y scale, x, y. The three sequences
    // hold 2, 2 and 1 frames, which gives the bank total of 5.
    s0.frames = {{2, 5, 0, 0, 0, 0, 0}, {3, 6, 0, 0, 0, 0, 0}};
    gfx2dtool::AnimSequenceSpec s1;
    s1.kind = ANIM_FRAME_SRT;
    s1.loopStart = 1;
    s1.frames = {{1, 7, 0x4000, 0x2000, -0x1000, -3, 4}, {4, 8, 1, 4096, 4096, 5, -6}};
    gfx2dtool::AnimSequenceSpec s2;
    s2.kind = ANIM_FRAME_T;
    s2.frames = {{1, 9, 0, 0, 0, -8, 4}};
    const auto file = WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank({s0, s1, s2})}});
    AnimBank bank;
    ASSERT_TRUE(Emu2dGetAnimBank(Span(file), &bank));
    ASSERT_EQ(bank.sequenceCount, 3);
    EXPECT_EQ(bank.totalFrames, 5);
    const AnimSequence* q0 = Emu2dGetSequence(&bank, 0);
    ASSERT_EQ(q0->frameCount, 2);
    EXPECT_EQ(q0->frames[1].duration, 3);
    EXPECT_EQ(q0->frames[1].cellIndex, 6);
    const AnimSequence* q1 = Emu2dGetSequence(&bank, 1);
    EXPECT_EQ(q1->kind, ANIM_FRAME_SRT);
    EXPECT_EQ(q1->loopStart, 1);
    EXPECT_EQ(q1->frames[0].rotation, 0x4000);
    EXPECT_EQ(q1->frames[0].scaleX, 0x2000);
    EXPECT_EQ(q1->frames[0].scaleY, -0x1000);
    EXPECT_EQ(q1->frames[0].x, -3);
    EXPECT_EQ(q1->frames[1].y, -6);
    const AnimSequence* q2 = Emu2dGetSequence(&bank, 2);
    EXPECT_EQ(q2->frames[0].x, -8);
    EXPECT_EQ(q2->frames[0].y, 4);
    EXPECT_EQ(Emu2dGetSequence(&bank, 3), nullptr);
    EXPECT_EQ(Emu2dGetSequence(nullptr, 0), nullptr);
}

TEST(CellDataTest, AnimBankRejectsBadOffsets)
{
    gfx2dtool::AnimSequenceSpec s;
    s.kind = ANIM_FRAME_SRT;
    s.frames = {{1, 1, 0, 4096, 4096, 0, 0}, {1, 2, 0, 4096, 4096, 0, 0}};
    // The sequence record starts at 12 and takes 16 bytes, so the frame table starts at 28 with 8
    // bytes a frame. First-frame offset 4 is half a frame; offset 8 is a whole one but starts two
    // frames at the second of two. The write at 28 + 8 hits the second frame's data offset, so
    // checking the first frame alone would not do.
    const auto good = gfx2dtool::WriteAnimBank({s});
    AnimBank bank;
    ASSERT_TRUE(Emu2dParseAnimBank(Span(good), &bank));
    struct Case {
        const char* what;
        std::size_t at;
        u32 value;
    } cases[] = {
        {"sequence table past the block", 4, 4000},
        {"frame table past the block", 8, 4000},
        {"first frame not on a frame", 12 + 12, 4},
        {"frames past the frame table", 12 + 12, 8},
        {"frame data past the block", 28 + 8, 100},
        {"unknown frame kind", 12 + 4, 3},
    };
    for (const auto& c : cases) {
        auto bad = good;
        // The kind is patched as a single byte so that the bytes next to it keep their values and
        // only the kind can cause the refusal.
        if (c.at == 12 + 4) {
            bad[c.at] = static_cast<u8>(c.value);
        } else {
            gfx2dtool::SetU32(bad, c.at, c.value);
        }
        EXPECT_FALSE(Emu2dParseAnimBank(Span(bad), &bank)) << c.what;
    }
}

TEST(CellDataDeathTest, RequireStopsOnNull)
{
    int x = 0;
    EXPECT_EQ(Emu2dRequire(&x), &x);
    EXPECT_EXIT(Emu2dRequire(static_cast<void*>(nullptr)), ::testing::ExitedWithCode(1), "Pointer must not be NULL");
}

}  // namespace
