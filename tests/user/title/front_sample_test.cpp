// The front end's shared screens in the sample tree, read at the numbers the logo sequence and
// the title take them from.
#include <gtest/gtest.h>

#include <string>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_demo.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "tools/orv-mkdata/sample_tree_labels.h"
#include "user/2d/u2d_pop_up.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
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
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root()));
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

namespace {

// The battle's 2D archive gives the pop-up numbers their digits at the cell numbers they
// take: a damage of 907 shows the cells 9, 0 and 7, each a digit-sized block, and the hit
// word of type 0 is the wide cell 10.
TEST(FrontSample, BattleArchiveGivesThePopUpsTheirDigitCells)
{
    const orvtest::ScratchDataTree tree("orv-battle2d-sample");
    ASSERT_TRUE(orvtest::UseSampleTree(tree.root()));
    ds::CHeap::initialize(0x100000);
    sys2d::Manager::instance().initialize(false);
    ds::fs::CMassFile mass;
    mass.open((std::string("./") + orvtool::kBattle2dArchive).c_str());
    ASSERT_TRUE(mass.isOpen());
    u2d::popUpLoadSprites(&mass);
    const CellBank* bank = u2d::popUpDamageTemplate().cellBank.bank();
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->cellCount, orvtool::kBattle2dCellCount);

    u2d::PopUpDamageNumber damage;
    const u2d::ShortPoint at{40, 60};
    ASSERT_TRUE(damage.showAt(907, &at, 5));
    const u32 cells[3] = {9, 0, 7};
    for (u32 p = 2; p < u2d::kDamageDigits; ++p) {
        const Cell* shown = damage.digit(p).currentCell;
        ASSERT_EQ(shown, &bank->cells[cells[p - 2]]) << p;
        ASSERT_EQ(shown->quadCount, 1u);
        EXPECT_EQ(shown->quads[0].width, 2 * orvtool::kDigitWidth);
        EXPECT_EQ(shown->quads[0].v, static_cast<s16>(cells[p - 2] * 2 * orvtool::kDigitHeight));
    }
    // The update shows the digits one every second frame from the left.
    const auto hidden = [&](u32 p) { return (damage.digit(p).flags & sys2d::SPRITE_HIDDEN) != 0; };
    damage.update();  // counter 0
    EXPECT_FALSE(hidden(2));
    EXPECT_TRUE(hidden(3));
    damage.update();  // counter 1: nothing starts
    EXPECT_TRUE(hidden(3));
    damage.update();  // counter 2
    EXPECT_FALSE(hidden(3));
    EXPECT_TRUE(hidden(4));
    damage.update();
    EXPECT_TRUE(hidden(4));
    damage.update();  // counter 4
    EXPECT_FALSE(hidden(4));
    u2d::PopUpHitNumber hit;
    ASSERT_TRUE(hit.showAt(3, &at, 0));
    ASSERT_NE(hit.word().currentCell, nullptr);
    EXPECT_EQ(hit.word().currentCell, &bank->cells[10]);
    EXPECT_EQ(hit.word().currentCell->quads[0].width, 2 * orvtool::kWordWidth);
    hit.release();
    // Two digits: tens, units, then the word, 10 points apart.
    u2d::PopUpHitNumber twoDigits;
    ASSERT_TRUE(twoDigits.showAt(-47, &at, 0));
    EXPECT_EQ(twoDigits.digit(0).currentCell, &bank->cells[4]);
    EXPECT_EQ(twoDigits.digit(1).currentCell, &bank->cells[7]);
    EXPECT_EQ(twoDigits.word().currentCell, &bank->cells[10]);
    EXPECT_EQ(twoDigits.digit(0).position[0], 40 * 4096);
    EXPECT_EQ(twoDigits.digit(1).position[0], 50 * 4096);
    EXPECT_EQ(twoDigits.word().position[0], 60 * 4096);
    twoDigits.release();
    // Each result word shows the word of its kind: a miss reads "Miss", not another result.
    const struct {
        u32 kind;
        const char* word;
    } words[] = {{1, "Critical"}, {2, "Miss"}, {3, "Weak"}, {5, "Death"}, {6, "Immune"}};
    for (const auto& w : words) {
        u2d::PopUpHitNumber label;
        ASSERT_TRUE(label.showAt(0, &at, w.kind));
        const Cell* shown = label.word().currentCell;
        ASSERT_NE(shown, nullptr) << w.kind;
        const u32 cell = static_cast<u32>(shown - bank->cells.data());
        EXPECT_STREQ(orvtool::Battle2dWord(cell), w.word) << "kind " << w.kind;
        label.release();
    }
    damage.release();
    u2d::popUpReleaseSprites();
    mass.close();
    sys2d::Manager::instance().terminate();
}

}  // namespace
