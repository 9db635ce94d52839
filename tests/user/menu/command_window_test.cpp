// The battle's command window: which parts show in each display mode, the list frame, and the
// cells chosen by the window colour setting.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/user/menu/window_fixture.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/menu/command_window.h"

namespace {

class CommandWindowTest : public wintest::WindowTest {};

TEST_F(CommandWindowTest, DisplayModesChooseFrameOrSprite)
{
    menu::CommandWindow c;
    EXPECT_EQ(c.displayMode, 7);
    EXPECT_EQ(c.text.origin, 0x48u);
    EXPECT_EQ(c.text.hSpace, 1);
    EXPECT_FALSE(c.isShown());
    c.frameA.build(0, {80, 160}, {140, 100}, 0);
    c.displayMode = 2;
    c.setShown(true);
    EXPECT_TRUE(c.frameA.isShown());
    EXPECT_TRUE(c.sprite.flags & sys2d::SPRITE_HIDDEN);
    c.displayMode = 4;
    c.setShown(true);
    EXPECT_FALSE(c.frameA.isShown());
    EXPECT_FALSE(c.sprite.flags & sys2d::SPRITE_HIDDEN);
    c.setShown(false);
    EXPECT_TRUE(c.sprite.flags & sys2d::SPRITE_HIDDEN);

    // The list frame: size and position go to frame B only.
    c.frameB.build(0, {76, 160}, {120, 80}, 0);
    c.setSize(sys2d::PackXY(124, 84), 0);
    c.setPosition(sys2d::PackXY(70, 150));
    EXPECT_EQ(c.frameB.size.w, 124);
    EXPECT_EQ(c.frameB.position.x, 70);
    EXPECT_EQ(c.position.x, 0) << "the window's own centre does not move";
    c.battleWords[3] = 9;
    c.showList(true);
    EXPECT_NE(c.frameB.drawItem(), nullptr);
    c.showList(false);
    EXPECT_EQ(c.frameB.drawItem(), nullptr);
    EXPECT_EQ(c.battleWords[3], 0u);
    c.setPriority(0x300);
    EXPECT_EQ(c.frameB.priority, 0x300);
    EXPECT_EQ(c.sprite.priority, 0x300);
    c.release();
    EXPECT_EQ(c.displayMode, 7);
}

// The BG priority goes to the window and its cell sprite, which keeps it; the list frame keeps
// its own.
TEST_F(CommandWindowTest, BgPriorityGoesToTheWindowAndItsSprite)
{
    menu::CommandWindow c;
    c.frameB.setBgPriority(1);
    ASSERT_EQ(c.sprite.flags & sys2d::SPRITE_OVERRIDE1, 0u);
    c.setBgPriority(3);
    EXPECT_EQ(c.getBgPriority(), 3u);
    EXPECT_EQ(c.sprite.bgPriority, 3);
    EXPECT_NE(c.sprite.flags & sys2d::SPRITE_OVERRIDE1, 0u);
    EXPECT_EQ(c.frameB.getBgPriority(), 1u);
    c.release();
}

TEST_F(CommandWindowTest, CellsFollowTheWindowColourSetting)
{
    orvtool::MassWriter mass;
    mass.add("window_frame_00.NCER",
             gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank({{{-8, -8, 16, 16, 0, 0, 0}}})}}));
    for (u32 c = 0; c < 6; ++c) {
        char name[32];
        std::snprintf(name, sizeof name, "window_frame_%02u.NCGR", c);
        const u32 w = 8u << c;  // powers of two: the image keeps its width
        mass.add(name, gfx2dtool::WritePng(w, 8, std::vector<u8>(w * 8 * 4, 200)));
    }
    tree_->put("BATTLE.dat", mass.build());
    ds::fs::CMassFile battle;
    battle.open("BATTLE.dat");
    struct Case {
        u8 setting;
        u16 width;
    } cases[] = {{0x03, 64}, {0x21, 16}, {0x05, 256}, {0x0E, 8}, {0x07, 8}};  // low three bits; 6 and 7 use set 0
    for (const Case& k : cases) {
        gpGetGameParameter()->setSetting(1, k.setting);
        menu::CommandWindow::loadCells(&battle);
        EXPECT_TRUE(menu::commandWindowCells().isLoaded());
        EXPECT_EQ(menu::commandWindowCells().imageProxy.width, k.width) << int(k.setting);
        menu::CommandWindow::releaseCells();
    }
    battle.close();
}

}  // namespace
