/*
 * Steps cell animations through small hand-built banks and checks which cell is shown, the time
 * left over and the active flag. Build writes and parses both banks; each test then starts an
 * animation on a sequence and ticks it. Time is counted in units of 4096 per frame, and a frame is
 * left once the time exceeds its duration, not when it equals it.
 */
#include "platform/nitro/gfx2d/cell_anim.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/gfx2d/gfx2d_writer.h"

namespace {

// Owns the parsed banks. An animation keeps pointers into them, so this must outlive it.
struct Fixture {
    CellBank cells;
    AnimBank anims;
};

// Cells 0-3 of one quad each (the quad's x tells them apart), and the given sequences.
void Build(Fixture& f, const std::vector<gfx2dtool::AnimSequenceSpec>& seqs)
{
    std::vector<std::vector<Quad2d>> cells;
    for (s16 i = 0; i < 4; ++i) cells.push_back({{i, 0, 8, 8, 0, 0, 0}});
    const auto cellBlock = gfx2dtool::WriteCellBank(cells);
    const auto animBlock = gfx2dtool::WriteAnimBank(seqs);
    ASSERT_TRUE(Emu2dParseCellBank(ByteSpan(cellBlock.data(), cellBlock.size()), &f.cells));
    ASSERT_TRUE(Emu2dParseAnimBank(ByteSpan(animBlock.data(), animBlock.size()), &f.anims));
}

// Each pair is a duration in frames and a cell index; loopStart is the frame to return to after
// the last one.
gfx2dtool::AnimSequenceSpec Seq(std::vector<std::pair<u16, u16>> durationsAndCells, u16 loopStart = 0)
{
    gfx2dtool::AnimSequenceSpec s;
    s.loopStart = loopStart;
    for (auto [d, c] : durationsAndCells) s.frames.push_back(AnimFrame{d, c, 0, 0, 0, 0, 0});
    return s;
}

TEST(CellAnimTest, StepsThroughDurationsAndLoops)
{
    Fixture f;
    Build(f, {Seq({{2, 0}, {3, 1}})});
    CellAnimation a;
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&f.anims, 0), &f.cells);
    EXPECT_EQ(a.active, 1u);
    ASSERT_NE(a.cell, nullptr);
    EXPECT_EQ(a.cell->quads[0].x, 0);
    // Ticked by one frame per call: frame 0 twice, frame 1 three times, then frame 0 again.
    const int expectedCells[] = {0, 0, 1, 1, 1, 0, 0, 1};
    // The flag drops on the third tick, when the last frame is entered rather than when it ends,
    // and stays 0 after the loop.
    const u32 expectedActive[] = {1, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        Emu2dTickCellAnimation(&a, 4096);
        ASSERT_NE(a.cell, nullptr);
        EXPECT_EQ(a.cell->quads[0].x, expectedCells[i]) << "tick " << i;
        EXPECT_EQ(a.active, expectedActive[i]) << "tick " << i;
    }
}

TEST(CellAnimTest, LoopsBackToLoopStartAndPassesZeroDurations)
{
    Fixture f;
    Build(f, {Seq({{1, 0}, {0, 1}, {1, 2}, {1, 3}}, 2)});
    CellAnimation a;
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&f.anims, 0), &f.cells);
    Emu2dTickCellAnimation(&a, 4096 + 1);  // past frame 0, over the empty frame 1, into frame 2
    EXPECT_EQ(a.cell->quads[0].x, 2);
    // 4097 - 4096 for frame 0 leaves 1; frame 1 takes nothing, and the 1 carries into frame 2.
    EXPECT_EQ(a.time, 1);
    // 1 + 4096 exceeds frame 2's duration by 1, so frame 3 is entered.
    Emu2dTickCellAnimation(&a, 4096);
    EXPECT_EQ(a.cell->quads[0].x, 3);
    EXPECT_EQ(a.active, 0u);
    Emu2dTickCellAnimation(&a, 4096);
    EXPECT_EQ(a.cell->quads[0].x, 2) << "loops to the loop start, not frame 0";
}

TEST(CellAnimTest, AllZeroDurationsDoNotHang)
{
    Fixture f;
    Build(f, {Seq({{0, 0}, {0, 1}, {0, 2}})});
    CellAnimation a;
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&f.anims, 0), &f.cells);
    // No duration can use up this time, so the tick must end by itself, with the time set to 0 and
    // a cell still shown.
    Emu2dTickCellAnimation(&a, 4096);
    EXPECT_EQ(a.active, 0u);
    EXPECT_EQ(a.time, 0);
    ASSERT_NE(a.cell, nullptr);
}

TEST(CellAnimTest, LargeStepsAndMissingParts)
{
    Fixture f;
    Build(f, {Seq({{1, 0}, {1, 1}}), Seq({{1, 7}})});
    CellAnimation a;
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&f.anims, 0), &f.cells);
    // Each change uses 4096 and 1 is left over; an odd number of changes between two frames ends
    // on frame 1.
    Emu2dTickCellAnimation(&a, 1001 * 4096 + 1);  // 1001 frame changes: lands on frame 1
    EXPECT_EQ(a.cell->quads[0].x, 1);

    // A cell index past the bank gives no cell; no bank gives no cell.
    Emu2dSetCellAnimationSequence(&a, Emu2dGetSequence(&f.anims, 1));
    EXPECT_EQ(a.cell, nullptr);
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&f.anims, 0), nullptr);
    EXPECT_EQ(a.cell, nullptr);
    // The frame is set even when there is no bank to take a cell from.
    EXPECT_EQ(a.frame, &Emu2dGetSequence(&f.anims, 0)->frames[0]);

    // Without a sequence nothing happens.
    Emu2dInitCellAnimation(&a, nullptr, &f.cells);
    Emu2dTickCellAnimation(&a, 4096);
    EXPECT_EQ(a.frame, nullptr);
    EXPECT_EQ(a.cell, nullptr);
}

TEST(CellAnimTest, SetSequenceKeepsBank)
{
    Fixture f;
    Build(f, {Seq({{1, 0}}), Seq({{1, 3}, {1, 2}})});
    CellAnimation a;
    Emu2dInitCellAnimation(&a, Emu2dGetSequence(&f.anims, 0), &f.cells);
    // Leaves a time of 100, so the zero checked below proves that changing the sequence resets it.
    Emu2dTickCellAnimation(&a, 100);
    Emu2dSetCellAnimationSequence(&a, Emu2dGetSequence(&f.anims, 1));
    EXPECT_EQ(a.bank, &f.cells);
    EXPECT_EQ(a.time, 0);
    // Cell 3 comes from the new sequence's first frame, looked up in the bank that was kept.
    EXPECT_EQ(a.cell->quads[0].x, 3);
}

}  // namespace
