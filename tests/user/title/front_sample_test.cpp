// The front end's shared screens in the sample tree, read at the numbers the logo sequence and
// the title take them from.
#include <gtest/gtest.h>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "user/title/logo_sequence.h"
#include "user/title/title_contents.h"

namespace {

u32 BigEndian32(ByteSpan s, u64 at)
{
    u8 b[4] = {};
    s.read(at, b, 4);
    return (static_cast<u32>(b[0]) << 24) | (static_cast<u32>(b[1]) << 16) | (static_cast<u32>(b[2]) << 8) | b[3];
}

TEST(FrontSample, CommonArchiveHoldsFullScreensAtTheReadersNumbers)
{
    const orvtest::ScratchDataTree tree("orv-front-sample");
    ASSERT_TRUE(orvtool::MakeSampleTree(tree.root()));
    ds::CHeap::initialize(0x100000);
    ASSERT_STREQ(title::LogoSequence::kArchive, orvtool::kTitleCommonArchive);
    ASSERT_STREQ(title::TitleContents::kTitleCommon, orvtool::kTitleCommonArchive);

    ds::fs::CMassFile mass;
    mass.open(orvtool::kTitleCommonArchive);
    ASSERT_TRUE(mass.isOpen());
    // Logo screens 15/14 and 9/8, the title background 19/18.
    const u32 expected[orvtool::kCommonScreenCount][2] = {{9, 8}, {15, 14}, {19, 18}};
    for (u32 k = 0; k < orvtool::kCommonScreenCount; ++k) {
        const orvtool::CommonScreenSpec& spec = orvtool::kCommonScreens[k];
        SCOPED_TRACE(spec.name);
        EXPECT_EQ(spec.screenIndex, expected[k][0]);
        EXPECT_EQ(spec.characterIndex, expected[k][1]);
        sys2d::BgScreen bg;
        const sys2d::BgMassDesc desc{&mass, spec.screenIndex, spec.characterIndex, 0, 0, 0, 0};
        bg.loadMass(&desc);
        const CellBank* bank = bg.screen.cellBank();
        ASSERT_NE(bank, nullptr);
        ASSERT_EQ(bank->cellCount, 1u);
        ASSERT_EQ(bank->cells[0].quadCount, 1u);
        const Quad2d& q = bank->cells[0].quads[0];
        EXPECT_EQ(q.x, -480);
        EXPECT_EQ(q.y, -320);
        EXPECT_EQ(q.width, 960);
        EXPECT_EQ(q.height, 640);
        EXPECT_EQ(q.u + q.v + q.flags, 0);
        const ByteSpan png = bg.character.character();
        ASSERT_GE(png.size, 24u);
        EXPECT_EQ(BigEndian32(png, 16), 960u) << "picture width";
        EXPECT_EQ(BigEndian32(png, 20), 640u) << "picture height";
        bg.release();
    }
    mass.close();
}

}  // namespace
