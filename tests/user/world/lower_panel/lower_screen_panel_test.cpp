// The lower-screen panel: the drag knob's reach and the navigation map's fade while moving.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/os/touch.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/world_task.h"

namespace {

// A drag longer than 32 is scaled back to length 32 and its parts are cut toward zero: (30, 40)
// has length 50, so 30 * 32 / 50 = 19.2 gives 19 and 40 * 32 / 50 = 25.6 gives 25. The mirrored
// case gives -19, not -20, which rules out rounding down. Drags of 32 or less pass unchanged.
TEST(LowerScreenPanelTest, KnobFollowsTheFingerUpToThirtyTwoPoints)
{
    struct Case {
        s32 dx, dy, kx, ky;
    };
    const Case cases[] = {{30, 40, 19, 25}, {3, 4, 3, 4}, {-30, 40, -19, 25}, {0, -32, 0, -32}, {0, 33, 0, 32}, {100, 0, 32, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        // Starting at 99 shows that both results are written, even for a drag of zero.
        s32 x = 99, y = 99;
        menu::lspKnobOffset(c.dx, c.dy, &x, &y);
        EXPECT_EQ(x, c.kx) << c.dx << "," << c.dy;
        EXPECT_EQ(y, c.ky) << c.dx << "," << c.dy;
    }
}

TEST(LowerScreenPanelTest, DragShowsTheDotAtThePressAndTheKnobAtTheFinger)
{
    menu::LowerScreenPanel panel;
    TouchState touch{};
    touch.dragged = 1;
    touch.touching = 1;
    touch.startX = 200;
    touch.startY = 100;
    touch.x = 230;
    touch.y = 140;
    // The second argument is the held key mask; 0 keeps movement out of this test.
    panel.update(touch, 0);
    const sys2d::Sprite& dot = panel.dragSprite(0);
    const sys2d::Sprite& knob = panel.dragSprite(1);
    EXPECT_EQ(dot.flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_EQ(dot.position[0], 200 << 12);
    EXPECT_EQ(dot.position[1], 100 << 12);
    // The knob lies at the press plus the shortened offset, 200 + 19 and 100 + 25, not at the
    // finger's own (230, 140). Positions carry 12 fraction bits, hence the shifts.
    EXPECT_EQ(knob.position[0], 219 << 12);
    EXPECT_EQ(knob.position[1], 125 << 12);
    // The finger still touches here, so it is the end of the drag, not of the touch, that hides
    // both sprites.
    touch.dragged = 0;
    panel.update(touch, 0);
    EXPECT_NE(panel.dragSprite(0).flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_NE(panel.dragSprite(1).flags & sys2d::SPRITE_HIDDEN, 0u);
}

// Open: 24 at rest; four moving frames bring it to 16, four idle ones back to 24.
TEST(LowerScreenPanelTest, TheOpenMapFadesWhileThePlayerMoves)
{
    menu::LowerScreenPanel panel;
    panel.setMapShown(true);
    EXPECT_TRUE(panel.isMapShown());
    EXPECT_EQ(panel.mapAlpha(), 24);
    TouchState idle{};
    panel.update(idle, 0);
    EXPECT_EQ(panel.mapAlpha(), 24);
    std::vector<s32> seen;
    for (int i = 0; i < 5; ++i) {
        panel.update(idle, 0x0040);  // UP held
        seen.push_back(panel.mapAlpha());
    }
    TouchState finger{};
    // A touch counts as moving even with no key held and no drag: the sixth value stays at 16
    // instead of rising to 18.
    finger.touching = 1;
    panel.update(finger, 0);
    seen.push_back(panel.mapAlpha());
    for (int i = 0; i < 5; ++i) {
        panel.update(idle, 0x0100);  // R is no direction
        seen.push_back(panel.mapAlpha());
    }
    EXPECT_EQ(seen, (std::vector<s32>{22, 20, 18, 16, 16, 16, 18, 20, 22, 24, 24}));
    panel.hideAll();
    EXPECT_FALSE(panel.isMapShown());
    EXPECT_EQ(panel.moveCounter(), 0);
    // The widget manager outlives the panel, and opening the map adds a widget to it, so it is
    // emptied for the tests that follow.
    CTouchWidgetMng::instance().clear();
}

// Only the four direction keys (held mask 0xF0) count as moving.
TEST(LowerScreenPanelTest, EachDirectionKeyAloneCountsAsMoving)
{
    // 0xFF0F sets every bit except the four direction ones, so a wider mask would show up as 22.
    const struct {
        u16 held;
        s32 alpha;
    } cases[] = {{0x0010, 22}, {0x0020, 22}, {0x0040, 22}, {0x0080, 22}, {0x000F, 24}, {0x0100, 24}, {0xFF0F, 24}};
    for (const auto& c : cases) {
        // Each case needs a new panel because the fade carries over between frames; one moving
        // frame takes it from 24 to 22.
        menu::LowerScreenPanel panel;
        panel.setMapShown(true);
        panel.update(TouchState{}, c.held);
        EXPECT_EQ(panel.mapAlpha(), c.alpha) << c.held;
    }
    CTouchWidgetMng::instance().clear();
}

// With the navigation map present the panel hands it each frame's alpha: its marker and the
// lower screen's blend of the map planes follow, 24 on opening, the moving fade, 31 on closing.
class LowerScreenPanelMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x200000);
        world::wtPool().setup();
        GxResetAllState();
        // The test never passes this map to the panel, which finds it by itself. It is made after
        // the heap and the task pool are set up, and TearDown finalizes the tasks before it
        // releases the pool.
        map = new map2d::NaviMap;
    }
    void TearDown() override
    {
        CTouchWidgetMng::instance().clear();
        world::finalizeAllWorldTasks();
        world::wtPool().release();
    }
    static s32 blend() { return GxGetEngineState(1).blendAlpha; }
    map2d::NaviMap* map = nullptr;
};

TEST_F(LowerScreenPanelMapTest, TheMapTakesEachFramesAlpha)
{
    menu::LowerScreenPanel panel;
    panel.setMapShown(true);
    EXPECT_EQ(map->marker.alpha, 24);
    // The second weight is what the alpha leaves of 31, here 31 - 24 = 7.
    EXPECT_EQ(blend(), GxBlendCoefficient(24, 7));
    std::vector<s32> seen;
    for (int i = 0; i < 5; ++i) {
        panel.update(TouchState{}, 0x0020);  // LEFT held
        seen.push_back(map->marker.alpha);
        EXPECT_EQ(blend(), GxBlendCoefficient(map->marker.alpha, 31 - map->marker.alpha));
    }
    for (int i = 0; i < 5; ++i) {
        panel.update(TouchState{}, 0);
        seen.push_back(map->marker.alpha);
    }
    EXPECT_EQ(seen, (std::vector<s32>{22, 20, 18, 16, 16, 18, 20, 22, 24, 24}));
    panel.setMapShown(false);
    EXPECT_EQ(map->marker.alpha, 31);
    // Closed, the frames leave the map's alpha alone.
    panel.update(TouchState{}, 0x0020);
    EXPECT_EQ(map->marker.alpha, 31);
}

TEST(LowerScreenPanelTest, TheOpenMapCoversTheLowerScreenWithWidgetSeven)
{
    menu::LowerScreenPanel panel;
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.createWidget(3, 10, 10, 40, 40, 1, 0, 0);
    panel.setMapShown(true);
    EXPECT_EQ(widgets.findWidget(3), nullptr);  // every widget goes first
    const CTouchWidget* w = widgets.findWidget(7);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->y, 0);
    EXPECT_EQ(w->width, 480);
    EXPECT_EQ(w->height, 284);
    EXPECT_EQ(w->bgPriority, 3);
    EXPECT_EQ(w->labelMsg, 0);
    EXPECT_EQ(w->flags, 10u);
    panel.setMapShown(false);
    EXPECT_EQ(widgets.findWidget(7), nullptr);
}

}  // namespace
