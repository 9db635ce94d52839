// The cut-scene picture packs as the writer makes them, read through the checked reader: every
// picture the modes name loads, and a pack whose entry is missing, empty or of another kind
// stops the program with a message naming the pack and the entry.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/cell_data.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/event2d/event2d_writer.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/event/main/event2d_pack.h"

namespace {

using evt::Event2dKind;
using evt::Event2dPack;
namespace e = evt::event2d;

class Event2dPackTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        sys2d::NCDataRegistry::reset();
        put("event2d_pack.dat", event2dtool::WriteEvent2dPack());
        put("event2d_pack_Localize.dat", event2dtool::WriteEvent2dPackLocalize());
    }
    void TearDown() override
    {
        sys2d::NCDataRegistry::reset();
        orvtest::ScratchDataTreeTest::TearDown();
    }
    // The background's screen is one quad of 256 x 192 points centred in the frame, over a PNG.
    static void expectBackground(Event2dPack& pack, const evt::Event2dBackground& bg)
    {
        sys2d::BgScreen screen;
        pack.loadBackground(bg, screen);
        const CellBank* bank = screen.screen.cellBank();
        ASSERT_NE(bank, nullptr) << bg.screen;
        const Cell* cell = Emu2dGetCell(bank, 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->quadCount, 1u);
        EXPECT_EQ(cell->quads[0].x, -256);
        EXPECT_EQ(cell->quads[0].y, -192);
        EXPECT_EQ(cell->quads[0].width, 512);
        EXPECT_EQ(cell->quads[0].height, 384);
        EXPECT_TRUE(Emu2dIsPng(screen.character.character())) << bg.character;
        screen.release();
    }
};

TEST_F(Event2dPackTest, EveryPictureOfTheModesLoadsFromTheWrittenPacks)
{
    Event2dPack common;
    ASSERT_TRUE(common.open(evt::kEvent2dPack));
    expectBackground(common, e::kFlashBottom);
    expectBackground(common, e::kTimedPicture);
    expectBackground(common, e::kTimedPictureAlternate);
    for (const evt::Event2dCellSet& set : {e::kFlyingFirstGroup[0], e::kFlyingFirstGroup[1], e::kFlyingOtherGroups[0],
                                          e::kFlyingOtherGroups[1]}) {
        common.checkEntry(set.cells, Event2dKind::kCells);
        common.checkEntry(set.animation, Event2dKind::kAnimation);
        common.checkEntry(set.bitmap, Event2dKind::kBitmap);
    }
    Event2dPack local;
    ASSERT_TRUE(local.open(evt::kEvent2dPackLocalize));
    for (const evt::Event2dBackground& bg : e::kFlashScene) expectBackground(local, bg);
    // The credit sets: one cell per line, line k one band lower in the shared bitmap.
    for (const auto& [set, lines] : {std::pair{e::kCreditsShort, 10u}, std::pair{e::kCreditsLong, 17u}}) {
        sys2d::Ncer cells;
        ASSERT_TRUE(cells.load(&local.mass(), set.cells, false, true));
        ASSERT_NE(cells.bank(), nullptr);
        EXPECT_EQ(cells.bank()->cellCount, lines);
        ASSERT_NE(cells.cell(lines - 1), nullptr);
        EXPECT_EQ(cells.cell(lines - 1)->quads[0].v, static_cast<s16>(32 * (lines - 1)));
        EXPECT_EQ(cells.cell(lines), nullptr);
        cells.release();
        local.checkEntry(set.animation, Event2dKind::kAnimation);
        local.checkEntry(set.bitmap, Event2dKind::kBitmap);
    }
}

TEST_F(Event2dPackTest, AMissingPackLeavesThePicturesBlank)
{
    drop("event2d_pack_Localize.dat");
    Event2dPack pack;
    // The line naming the pack goes to the console (standard error), where a player sees it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pack.open(evt::kEvent2dPackLocalize));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("event2d_pack_Localize.dat not found"), std::string::npos);
    EXPECT_FALSE(pack.isOpen());
}

TEST_F(Event2dPackTest, BadEntriesStopNamingPackAndEntry)
{
    // A pack with a cell bank cut short at entry 0 and an empty entry 1.
    const std::vector<u8> cells = gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank({{Quad2d{0, 0, 8, 8, 0, 0, 0}}})}});
    orvtool::MassWriter broken;
    broken.add("cut.NCER", std::vector<u8>(cells.begin(), cells.end() - 6));
    broken.add("empty.NCER", {});
    put("event2d_pack.dat", broken.build());

    struct Case {
        u32 entry;
        Event2dKind kind;
        const char* message;
    };
    const Case cases[] = {
        {0, Event2dKind::kCells, "event2d_pack.dat: entry 0 is not a cell bank"},
        {1, Event2dKind::kCells, "event2d_pack.dat: entry 1 is not a cell bank"},
        {2, Event2dKind::kScreen, "event2d_pack.dat: entry 2 missing \\(2 entries\\)"},
    };
    for (const Case& c : cases) {
        Event2dPack pack;
        ASSERT_TRUE(pack.open(evt::kEvent2dPack));
        EXPECT_DEATH(pack.checkEntry(c.entry, c.kind), c.message) << c.entry;
    }
    // In the good pack, an animation asked for as cells, a placeholder as a screen.
    put("event2d_pack.dat", event2dtool::WriteEvent2dPack());
    Event2dPack pack;
    ASSERT_TRUE(pack.open(evt::kEvent2dPack));
    EXPECT_DEATH(pack.checkEntry(e::kFlyingFirstGroup[0].animation, Event2dKind::kCells), "entry 10 is not a cell bank");
    EXPECT_DEATH(pack.checkEntry(5, Event2dKind::kScreen), "entry 5 is not a screen");
    sys2d::BgScreen screen;
    EXPECT_DEATH(pack.loadBackground({e::kTimedPicture.screen, 2}, screen), "entry 2 is not a character data");
}

TEST_F(Event2dPackTest, LoosePictureFilesAreCheckedByKind)
{
    const event2dtool::LayerFiles files = event2dtool::WriteLayerPicture(8, 8, {1, 2, 3, 255});
    put("pic.NCER", files.cells);
    put("pic.NANR", files.animation);
    put("swapped.NCER", files.animation);
    EXPECT_TRUE(evt::Event2dCheckFile("rom:/event2d/pic.NCER", Event2dKind::kCells));
    EXPECT_TRUE(evt::Event2dCheckFile("pic.NANR", Event2dKind::kAnimation));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(evt::Event2dCheckFile("rom:/event2d/none.NCER", Event2dKind::kCells));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("picture file rom:/event2d/none.NCER not found"),
              std::string::npos);
    EXPECT_DEATH(evt::Event2dCheckFile("rom:/event2d/swapped.NCER", Event2dKind::kCells),
                 "rom:/event2d/swapped.NCER is not a cell bank");
}

TEST(Event2dEntryFitsTest, EachKindAcceptsItsOwnDataOnly)
{
    const std::vector<u8> cells = gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank({{Quad2d{0, 0, 8, 8, 0, 0, 0}}})}});
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(1);
    seqs[0].frames = {AnimFrame{4, 0, 0, 0, 0, 0, 0}};
    const std::vector<u8> anim = gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
    const std::vector<u8> png = gfx2dtool::WritePng(2, 2, std::vector<u8>(16, 200));
    const std::vector<u8> scrn = gfx2dtool::WriteBlockFile("RCSN", {{"SCRN", std::vector<u8>(32, 0)}});
    const std::vector<u8> screenCells = gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{Quad2d{0, 0, 8, 8, 0, 0, 0}}})}});
    auto fits = [](const std::vector<u8>& b, Event2dKind k) { return evt::Event2dEntryFits(ByteSpan(b.data(), b.size()), k); };
    // Rows: screen, character, cells, animation, bitmap.
    struct Row {
        const std::vector<u8>* bytes;
        bool expected[5];
    };
    const Row rows[] = {
        {&cells, {true, false, true, false, false}},  // a cell bank also reads as a screen of cells
        {&anim, {false, false, false, true, false}},
        {&png, {false, true, false, false, true}},
        {&scrn, {true, false, false, false, false}},
        {&screenCells, {true, false, true, false, false}},
    };
    const Event2dKind kinds[5] = {Event2dKind::kScreen, Event2dKind::kCharacter, Event2dKind::kCells,
                                  Event2dKind::kAnimation, Event2dKind::kBitmap};
    for (std::size_t r = 0; r < std::size(rows); ++r)
        for (u32 k = 0; k < 5; ++k) EXPECT_EQ(fits(*rows[r].bytes, kinds[k]), rows[r].expected[k]) << r << " " << k;
    // Cut short, a cell bank and an animation are refused; nothing at all fits no kind.
    const std::vector<u8> cutCells(cells.begin(), cells.end() - 6);
    const std::vector<u8> cutAnim(anim.begin(), anim.end() - 4);
    EXPECT_FALSE(fits(cutCells, Event2dKind::kCells));
    EXPECT_FALSE(fits(cutAnim, Event2dKind::kAnimation));
    for (Event2dKind k : kinds) EXPECT_FALSE(evt::Event2dEntryFits(ByteSpan(), k));
}

}  // namespace
