// HP gauges, active-time panel bars and the auto icon's slide, by their exact fixed-point
// values and frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "user/battle/hud/sprites/hud_sprites.h"

namespace {

using namespace btl;

// Feeds values to the HUD sprite objects and checks the fixed-point scales and positions they
// store, where kFxOne is 4096. Setters work out the geometry, while separate switches decide what
// is shown, so a changed value and a changed visibility are tested apart. The icon is the one
// object moved by a per-frame update and is stepped until its state changes.
TEST(HudGaugesTest, HpGaugeLengthAndCell)
{
    // The scale is current * 4096 / max, cut to a whole number, times 3, so a full bar is 0x3000.
    // The low cell is used up to and including a quarter, 1024: 25 of 100 is low, 26 is not. The
    // flat form has one cell for all values.
    const struct {
        bool flat;
        s32 max, current;
        Fixed32 scale;
        u32 cell;
    } cases[] = {
        {false, 100, 100, 0x3000, kCellGaugeBar},
        {false, 100, 25, 0xC00, kCellGaugeBarLow},  // 1024 * 0x3000 >> 12: 0.75, a quarter
        {false, 100, 26, 3192, kCellGaugeBar},      // 26 * 4096 / 100 = 1064 -> 1064 * 3
        {false, 300, 1, 39, kCellGaugeBarLow},      // 4096 / 300 = 13, times 3
        {false, 0, 5, 0, kCellGaugeBarLow},         // no maximum: an empty bar, no division
        {false, -7, 5, 0, kCellGaugeBarLow},
        {false, 9999, 0, 0, kCellGaugeBarLow},
        {true, 0, 5, 0, kCellGaugeBarFlat},
        {true, 200, 150, 0x2400, kCellGaugeBarFlat},
        {true, 100, 100, 0x3000, kCellGaugeBarFlat},
    };
    for (const auto& c : cases) {
        BattleHpGauge g;
        // A stray height, so that the check below proves the setter writes it back to kFxOne.
        g.bar.scale[1] = 77;
        if (c.flat) g.setValueFlat(c.max, c.current);
        else g.setValue(c.max, c.current);
        EXPECT_EQ(g.bar.scale[0], c.scale) << c.max << "/" << c.current << (c.flat ? " flat" : "");
        EXPECT_EQ(g.bar.scale[1], kFxOne);
        EXPECT_EQ(g.barCell(), c.cell) << c.max << "/" << c.current;
    }
}

TEST(HudGaugesTest, HpGaugeSitsLeftOfItsPointAndShowsWhenActiveAndAllowed)
{
    BattleHpGauge g;
    g.allowed = 1;
    g.setPosition(packPoint(100, -3));
    // Both sprites go 16 left of the point, 100 - 16 = 84; the frame also sits 1 lower than the
    // bar.
    EXPECT_EQ(g.frame.position[0], 84 * kFxOne);
    EXPECT_EQ(g.frame.position[1], -2 * kFxOne);
    EXPECT_EQ(g.bar.position[0], 84 * kFxOne);
    EXPECT_EQ(g.bar.position[1], -3 * kFxOne);
    g.setActive(true);
    EXPECT_TRUE(hudIsShown(g.frame));
    EXPECT_TRUE(hudIsShown(g.bar));
    g.setAllowed(false);
    EXPECT_FALSE(hudIsShown(g.frame));
    EXPECT_FALSE(hudIsShown(g.bar));
    // Disallowing hides the gauge without clearing its active switch; the two are kept separately
    // and both must be on for it to show.
    EXPECT_EQ(g.active, 1);
}

TEST(HudGaugesTest, PanelBarsScaleByWholePercentsOfTheFullLength)
{
    BattlePartyPanel p;
    p.fullScaleX = kFxOne;
    p.fullScaleY = 2 * kFxOne;
    p.setBar(0, 99);
    p.setBar(1, 100);
    p.setBar(2, 1);
    EXPECT_EQ(p.bars[0].scale[0], 3960);  // 4096 / 100 = 40, times 99; not 4055
    EXPECT_EQ(p.bars[1].scale[0], 4096);
    EXPECT_EQ(p.bars[2].scale[0], 40);
    EXPECT_EQ(p.bars[0].scale[1], 2 * kFxOne);
    p.setShown(true);
    for (const sys2d::Sprite3d& b : p.bars) EXPECT_TRUE(hudIsShown(b));
    EXPECT_TRUE(hudIsShown(p.frame));

    // Percent 0 keeps the length but the bar stays hidden at the next show.
    p.setBar(1, 0);
    EXPECT_EQ(p.bars[1].scale[0], 4096);
    EXPECT_EQ(p.barOn[1], 0u);
    p.setShown(true);
    EXPECT_FALSE(hudIsShown(p.bars[1]));
    EXPECT_TRUE(hudIsShown(p.bars[0]));
    // Clearing switches the bars off for the next show, so setShown has to run again before the
    // result is checked.
    p.clearBars();
    p.setShown(true);
    EXPECT_FALSE(hudIsShown(p.bars[0]));
    EXPECT_FALSE(hudIsShown(p.bars[2]));
    p.setShown(false);
    EXPECT_FALSE(hudIsShown(p.frame));
}

TEST(HudGaugesTest, AutoIconSlidesInBy32ToItsStopAndOutAgain)
{
    AutoModeIcon icon;
    EXPECT_FALSE(icon.slideOut());
    EXPECT_TRUE(icon.slideIn());
    EXPECT_FALSE(icon.slideIn()) << "already sliding";
    EXPECT_FALSE(icon.slideOut()) << "not in yet";
    std::vector<s32> xs;
    while (icon.state == AutoModeIcon::kSlidingIn) {
        icon.update();
        xs.push_back(icon.x);
    }
    // The icon starts at -128. The ninth step would reach 128 + 32 = 160 and is cut to the stop at
    // 140.
    EXPECT_EQ(xs, (std::vector<s32>{-96, -64, -32, 0, 32, 64, 96, 128, 140}));
    EXPECT_EQ(icon.state, AutoModeIcon::kIn);
    EXPECT_EQ(icon.sprite.position[0], 140 * kFxOne);
    EXPECT_EQ(icon.sprite.position[1], 32 * kFxOne);
    // The sprite is moved by hand: had the resting update written the position again, it would be
    // back at 140.
    icon.sprite.position[0] = 0;
    icon.update();  // resting: nothing moves
    EXPECT_EQ(icon.sprite.position[0], 0);

    EXPECT_TRUE(icon.slideOut());
    xs.clear();
    while (icon.state == AutoModeIcon::kSlidingOut) {
        icon.update();
        xs.push_back(icon.x);
    }
    // Going out, the last step would give 12 - 32 = -20 and is cut to -12, which ends the slide.
    EXPECT_EQ(xs, (std::vector<s32>{108, 76, 44, 12, -12}));
    EXPECT_EQ(icon.state, AutoModeIcon::kOut);

    icon.setShown(true, false);
    EXPECT_TRUE(hudIsShown(icon.sprite));
    // The second argument overrides the first: the icon stays hidden although it is asked to show.
    icon.setShown(true, true);
    EXPECT_FALSE(hudIsShown(icon.sprite));
}

TEST(HudGaugesTest, DeathSentenceDigitsSitEightApart)
{
    DeathSentenceNumber n;
    n.allowed = 1;
    n.setPosition(30, 40);
    EXPECT_EQ(n.tens.position[0], 30 * kFxOne);
    // The units digit is placed 8 right of the tens, 30 + 8 = 38, on the same height.
    EXPECT_EQ(n.units.position[0], 38 * kFxOne);
    EXPECT_EQ(n.units.position[1], 40 * kFxOne);
    n.setActive(true);
    EXPECT_TRUE(hudIsShown(n.tens) && hudIsShown(n.units));
    n.setAllowed(false);
    EXPECT_FALSE(hudIsShown(n.tens) || hudIsShown(n.units));
}

TEST(HudGaugesTest, PackedPointsAreSignedHalves)
{
    // x lies in the low half and y in the high half. A negative x must be sign-extended when read
    // and must not spill into y when packed.
    EXPECT_EQ(packedX(packPoint(-5, 300)), -5);
    EXPECT_EQ(packedY(packPoint(-5, 300)), 300);
    EXPECT_EQ(packedY(packPoint(7, -2)), -2);
    EXPECT_EQ(packPoint(1, 2), 0x20001);
}

// The fixed markers start hidden and are shown and hidden by their own switch.
TEST(HudGaugesTest, FixedMarkersStartHiddenAndFollowTheirSwitch)
{
    const sys2d::Sprite3d popUpTemplate;
    MainSpriteBase markers[2];
    for (u32 i = 0; i < 2; ++i) {
        markers[i].initialize(popUpTemplate, i);
        EXPECT_FALSE(hudIsShown(markers[i].sprite)) << i;
    }
    // Only the second marker is switched, to show that the two do not share their visibility.
    markers[1].setShown(true);
    EXPECT_TRUE(hudIsShown(markers[1].sprite));
    EXPECT_FALSE(hudIsShown(markers[0].sprite));
    markers[1].setShown(false);
    EXPECT_FALSE(hudIsShown(markers[1].sprite));
}

}  // namespace
