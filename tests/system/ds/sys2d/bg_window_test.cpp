/*
 * Checks background screens and windows through the state they leave behind. The screen tests load
 * small generated files, singly or from an archive, and compare each object's own fields with the
 * plane masks and scroll offsets of the emulated graphics state. Background numbers 0 to 3 belong
 * to the main engine and 4 to 7 to the sub engine. The window tests need no files: they set
 * centre, size and corner and follow the arithmetic between them.
 */
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_window.h"
#include "tests/system/ds/sys2d/sys2d_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace {

using namespace sys2dtest;

class BgScreenTest : public Sys2dTest {
protected:
    void SetUp() override
    {
        Sys2dTest::SetUp();
        GxResetAllState();
        // The 20 bytes run from 0xA0 to 0xB3. All differ, so a shifted copy would be noticed, and
        // there are more of them than the 16 that setup copies.
        for (u8 i = 0; i < 20; ++i) header_.push_back(static_cast<u8>(0xA0 + i));
        put("field.NSCR", NscrWithScreen(header_));
        put("field.NCGR", NcgrBlock(1, 64));
    }
    Bytes header_;
};

TEST_F(BgScreenTest, VisibilityFollowsRequestsAndSetupAlwaysShows)
{
    sys2d::BgScreen main2, sub1;
    main2.load("field");
    sub1.load("field");
    main2.setup(2, 0x4000, 0x800, false);
    // Background 5 is plane 5 & 3 = 1 of engine 5 / 4 = 1, so the BG1 bit of the sub engine is the
    // one that appears.
    sub1.setupDefault(5, true);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG2);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), GX_PLANEMASK_BG1);
    EXPECT_EQ(main2.charOffset, 0x4000u);
    EXPECT_EQ(sub1.screenOffset, 0u);
    EXPECT_EQ(0, std::memcmp(main2.screenHeader, header_.data(), 16)) << "the first 16 bytes of the screen view";

    // The object plane is switched on as well, to show that hiding a background clears its own bit
    // and leaves the others alone.
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG2 | GX_PLANEMASK_OBJ);
    main2.setVisible(false);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_OBJ);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG2 | GX_PLANEMASK_OBJ);  // somebody else shows it again
    main2.setVisible(false);  // already hidden here: the mask is not touched
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG2 | GX_PLANEMASK_OBJ);
    EXPECT_FALSE(main2.isVisible());

    sub1.setVisible(true);  // already visible: no change
    // The mask is emptied behind the object's back. setVisible compares with the object's own
    // flag, which is still true, so it does not put the bit back.
    GX_SetSubVisiblePlanes(0);
    sub1.setVisible(true);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0u);

    // The object still regards itself as hidden here. Setup overrides that without being asked and
    // keeps the OBJ bit.
    main2.setup(2, 0, 0, false);
    EXPECT_TRUE(main2.isVisible());
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG2 | GX_PLANEMASK_OBJ);

    sys2d::BgScreen odd;
    odd.setup(9, 0, 0, false);  // stored, no mask changed
    EXPECT_EQ(odd.bg, 9u);
    EXPECT_TRUE(odd.isVisible());
}

TEST_F(BgScreenTest, ScrollSetsTheNegatedOffsetOfItsEngine)
{
    sys2d::BgScreen bg;
    // The four numbers are the first and last background of each engine. For 7 the state is read
    // from engine 1, slot 3, where the x offset must be -17.
    for (u32 n : {0u, 3u, 4u, 7u}) {
        bg.bg = n;
        bg.setScroll(static_cast<s32>(10 + n), -20);
        const GxEngineState& e = GxGetEngineState(n / 4);
        EXPECT_EQ(e.bgOffsetX[n & 3], -static_cast<s32>(10 + n));
        EXPECT_EQ(e.bgOffsetY[n & 3], 20);
    }
    // The object keeps the scroll as it was given, from the last pass 10 + 7 = 17; only the
    // engine's copy is negated.
    EXPECT_EQ(bg.scrollX, 17);
    EXPECT_EQ(bg.scrollY, -20);
}

TEST_F(BgScreenTest, LoadsFromAnArchiveAndReleasesEverything)
{
    orvtool::MassWriter w;
    // Only the screen file is packed. Its loaded size matching the header shows that it was
    // unpacked on the way in.
    w.add("s.NSCR", orvtool::LzCompress(NscrWithScreen(header_)));
    w.add("c.NCGR", NcgrBlock(1, 32));
    put("BG.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("BG.dat");
    sys2d::BgScreen bg;
    const sys2d::BgMassDesc desc{&mass, 0, 1, 0, 0, 1, 0};
    bg.loadMass(&desc);
    EXPECT_EQ(bg.screen.screen().size, header_.size());
    EXPECT_EQ(bg.character.szByte(), 32u);
    EXPECT_EQ(sys2d::NCDataRegistry::count(), 2u);

    sys2d::BgScreen partial;
    // The index 0xFFFFFFFF stands for no file, so the screen part stays empty while the character
    // part loads.
    const sys2d::BgMassDesc onlyChar{&mass, 0xFFFFFFFF, 1, 0, 0, 0, 0};
    partial.loadMass(&onlyChar);
    EXPECT_EQ(partial.screen.data(), nullptr);
    partial.loadFiles(nullptr, nullptr, "ignored.NCLR");
    EXPECT_EQ(partial.palette.data(), nullptr);

    bg.release();
    partial.release();
    EXPECT_EQ(sys2d::NCDataRegistry::count(), 0u);
    // Both start at 1, so the zeroes must have been written by the call, although 42 is no
    // background number.
    u32 c = 1, s = 1;
    sys2d::getBgVramOffsets(42, &c, &s);
    EXPECT_EQ(c + s, 0u);
}

class TestWindow : public sys2d::Window {
public:
    // Both overrides just store the value, which lets the tests run a window without anything to
    // draw.
    void setBgPriority(u8 p) override { bgPriority = p; }
    void setPriority(s32 p) override { priority = p; }
};

TEST(WindowTest, CentreSizeAndCornerArithmetic)
{
    TestWindow w;
    w.initialize();
    // State 3 means that both bits are set, and a window is shown only then. Passing true as the
    // second argument of setStateBit clears a bit: the first argument selects value 2 when false
    // and value 1 when true, so the states below go from 3 to 1, back to 3 and then to 2.
    EXPECT_EQ(w.state, 3);
    EXPECT_EQ(w.getPriority(), 0xF0000);
    EXPECT_TRUE(w.isShown());

    // The position given is the centre. The corner is centre minus half the size, here 50 - 50 = 0
    // and -7 - 15 = -22, and setTopLeft runs the same sum backwards.
    ASSERT_TRUE(w.place(sys2d::PackXY(50, -7), sys2d::PackXY(101, 31)));
    EXPECT_EQ(w.kind, 2u);
    sys2d::Point16 p{};
    w.getRect(&p);
    EXPECT_EQ(p.x, 0) << "101 / 2 = 50";
    EXPECT_EQ(p.y, -22);
    w.setTopLeft(sys2d::PackXY(0, -22));
    w.getPosition(&p);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, -7);
    w.getSize(&p);
    EXPECT_EQ(p.x, 101);
    EXPECT_EQ(p.y, 31);

    // Half of -5 is -2, so the corner lies at 10 + 2 = 12, to the right of the centre. Rounding
    // down would give 13.
    w.setSize(sys2d::PackXY(-5, 8), 0);  // halves round toward zero
    w.setPosition(sys2d::PackXY(10, 10));
    w.getRect(&p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 6);

    w.setStateBit(false, true);
    EXPECT_EQ(w.state, 1);
    EXPECT_FALSE(w.isShown());
    w.setStateBit(false, false);
    w.setStateBit(true, true);
    EXPECT_EQ(w.state, 2);
    EXPECT_FALSE(w.isShown());
    w.setStateBit(true, false);
    EXPECT_TRUE(w.isShown());
    w.terminate();
    EXPECT_EQ(w.kind, 0u);
}

TEST(WindowTest, InitialiseClearsTheBgPriorityAndResetForgetsOnlyTheKind)
{
    TestWindow w;
    // A value other than 0 is planted first, so the check can tell that initialize really writes
    // the field.
    w.bgPriority = 2;
    w.initialize();
    EXPECT_EQ(w.getBgPriority(), 0);
    w.setBgPriority(3);
    EXPECT_EQ(w.getBgPriority(), 3);
    ASSERT_TRUE(w.place(sys2d::PackXY(40, 30), sys2d::PackXY(20, 10)));
    EXPECT_EQ(w.kind, 2u);
    w.reset();
    EXPECT_EQ(w.kind, 0u);
    EXPECT_EQ(w.getBgPriority(), 3);
    EXPECT_TRUE(w.isShown());
    sys2d::Point16 p{};
    w.getPosition(&p);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 30);
}

}  // namespace
