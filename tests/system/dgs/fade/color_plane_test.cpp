/*
 * Checks the state of the screen colour planes without drawing anything. A fade is started with a
 * frame count and a target, and each update() then moves it one step while the plane is enabled.
 * Steps round down, so the last one has to set the target itself. The first test reads the shared
 * planes; the others use a local plane, which needs init() first.
 */
#include "system/dgs/fade/dgs_color_plane.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Five bits each, red lowest. Nothing is masked, so a component above 31 would spill into the next
// one.
u16 Rgb(u32 r, u32 g, u32 b) { return static_cast<u16>(r | (g << 5) | (b << 10)); }

TEST(ColorPlaneTest, InitialStateOfTheThreePlanes)
{
    DGSColorPlaneInitAll();
    const Fixed32 depths[] = {1024 * 4096, 900 * 4096, -1020 * 4096};
    for (u32 i = 0; i < kDGSColorPlaneCount; ++i) {
        const dgs::ScreenColorPlane& p = dgs::ColorPlane(i);
        EXPECT_EQ(p.flags, 2u);
        EXPECT_EQ(p.polygonId, 50u);
        EXPECT_EQ(p.depth, depths[i]);
        EXPECT_EQ(p.alpha, 0);
        for (u16 c : p.colors) EXPECT_EQ(c, 0x7FFF);
        // -1 stands until a fade has run; a finished one leaves 0.
        EXPECT_EQ(p.colorFadeState, -1);
        EXPECT_EQ(p.alphaFadeState, -1);
    }
}

TEST(ColorPlaneTest, FadesRunOnlyWhileEnabledAndLandOnTheTarget)
{
    dgs::ScreenColorPlane p;
    p.init(0);
    p.fadeAlpha(4, 31);
    p.update();
    EXPECT_EQ(p.alpha, 0) << "not enabled: nothing moves";
    p.setEnable(true);
    std::vector<s32> seen;
    // The list starts at 7, so the update made while disabled used up no step. The fifth update
    // shows that the target holds.
    for (int i = 0; i < 5; ++i) {
        p.update();
        seen.push_back(p.alpha);
    }
    // floor(31 * k / 4) at steps 1-3 (the fixed-point shifts round toward minus infinity),
    // the target at step 4.
    EXPECT_EQ(seen, (std::vector<s32>{7, 15, 23, 31, 31}));
    EXPECT_EQ(p.alphaFadeState, 0);

    p.fadeAlpha(3, 0);  // downwards
    p.update();
    // t = 1365/4096 (a third, truncated): 31 + floor(-31 * 1365 / 4096) = 31 - 11.
    EXPECT_EQ(p.alpha, 20);
}

TEST(ColorPlaneTest, ColourFadeMovesEachComponentAndZeroFramesJumps)
{
    dgs::ScreenColorPlane p;
    p.init(0);
    p.setEnable(true);
    p.fadeColor(0, Rgb(3, 4, 5));
    p.update();
    for (u16 c : p.colors) EXPECT_EQ(c, Rgb(3, 4, 5));
    EXPECT_EQ(p.colorFadeState, 0);

    // Gives one corner its own start, to show that each corner fades from its own colour.
    p.colors[2] = Rgb(31, 0, 10);
    p.fadeColor(4, Rgb(0, 31, 10));
    p.update();  // t = 1/4
    // Each component moves by floor(delta / 4).
    EXPECT_EQ(p.colors[2], Rgb(31 - 8, 7, 10)) << "-31/4 -> -8, 31/4 -> 7";
    EXPECT_EQ(p.colors[0], Rgb(2, 10, 6)) << "from (3, 4, 5): -3/4 -> -1, 27/4 -> 6, 5/4 -> 1";
    p.update();
    p.update();
    p.update();
    for (u16 c : p.colors) EXPECT_EQ(c, Rgb(0, 31, 10));
}

TEST(ColorPlaneTest, FlagsAreIndependent)
{
    dgs::ScreenColorPlane p;
    p.init(0);
    p.setEnable(true);
    p.setVisible(false);
    // Bit 0 is enabled and bit 1 visible: 2 after init(), 3 once enabled, 1 when hidden.
    EXPECT_EQ(p.flags, 1u);
    p.setVisible(true);
    p.setEnable(false);
    EXPECT_EQ(p.flags, 2u);
}

}  // namespace
