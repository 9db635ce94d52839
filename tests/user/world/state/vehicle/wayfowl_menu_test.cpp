// The wayfowl menu: the window's slide, its items by availability, closing with the cancel
// button, and a started part ending the field after the fade.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/world/state/vehicle/vehicle_fixture.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/vehicle/wayfowl_menu_states.h"

namespace {

using namespace vehicletest;
using world::WSCMWindow;

// Drives the menu through whole field frames and watches the window's x and flags, the current
// state and the sounds played. The window, the widget manager, the sound list and the pending mark
// outlive a test, so the fixture resets them around each one. A test opens the menu first and only
// then decides an item, because the items are built in the frame after the window is open.
std::vector<u32> g_sounds;
// Packs both numbers into one: archive 0, index 2 is recorded as 2, and archive 1, index 2 would
// be 102. Pairs stay distinct while the index is below 100.
void RecordSound(u32 archive, u32 index) { g_sounds.push_back(archive * 100 + index); }

class WayfowlMenuTest : public VehicleStateTest {
protected:
    void SetUp() override
    {
        VehicleStateTest::SetUp();
        g_sounds.clear();
        menuSetSoundHook(&RecordSound);
        CTouchWidgetMng::instance().initialize();
        world::wsSetWayfowlPartPending(false);
    }
    void TearDown() override
    {
        // The hook is global, so it is taken out here or later tests would go on recording into
        // the list.
        menuSetSoundHook(nullptr);
        CTouchWidgetMng::instance().terminate();
        world::WSCMWindow::instance().clearState();
        VehicleStateTest::TearDown();
    }
    WSCMWindow& window() { return WSCMWindow::instance(); }
    // Frames of the menu until the window is open; the x of each placement.
    std::vector<s16> openMenu()
    {
        start("wayfowl_menu");
        std::vector<s16> xs;
        // An x is kept only while the window is still sliding, so the frame that opens it adds
        // none. The limit of 20 ends the loop if it never opens.
        for (int i = 0; i < 20 && !(window().flags & WSCMWindow::kOpen); ++i) {
            frame();
            if (!(window().flags & WSCMWindow::kOpen)) xs.push_back(window().x);
        }
        frame();  // the items are built
        return xs;
    }
    // Plays a touch over two frames, first as the touched id and then as the decided one. Each id
    // is zeroed after its frame because the test set it by hand and later frames must not see it
    // again.
    void decide(s32 item)
    {
        CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
        widgets.touchedId = WSCMWindow::kFirstItem + item;
        frame();
        widgets.touchedId = 0;
        widgets.decidedId = WSCMWindow::kFirstItem + item;
        frame();
        widgets.decidedId = 0;
    }
};

TEST_F(WayfowlMenuTest, TheWindowSlidesInOverElevenFramesAndOutAgain)
{
    const std::vector<s16> in = openMenu();
    // The 192 pixels are covered in 10 steps of 19.2, rounded up: the fourth value is 480 - 57.6 =
    // 422.4, shown as 423.
    EXPECT_EQ(in, (std::vector<s16>{480, 461, 442, 423, 404, 384, 365, 346, 327, 308, 288}));
    EXPECT_TRUE(window().flags & WSCMWindow::kItemsBuilt);
    EXPECT_EQ(root_.camera.enabled, 0);
    // Holding the cancel button closes with sound 2, sliding out over 11 frames.
    frame(0x0001);
    EXPECT_EQ(g_sounds, std::vector<u32>{2});
    std::vector<s16> out;
    for (int i = 0; i < 20 && current() == "wayfowl_menu"; ++i) {
        frame();
        // The state is asked again after the frame, so the frame that leaves the menu adds no x.
        if (current() == "wayfowl_menu") out.push_back(window().x);
    }
    EXPECT_EQ(out, (std::vector<s16>{288, 308, 327, 346, 365, 384, 404, 423, 442, 461, 480}));
    EXPECT_EQ(current(), "wayfowl menu after");
    frame();
    EXPECT_EQ(current(), "world move");
    EXPECT_EQ(root_.camera.enabled, 1);
}

TEST_F(WayfowlMenuTest, BothStatesLogTheApplicationHeapAroundTheMenu)
{
    testing::internal::CaptureStderr();
    openMenu();
    frame(0x0001);
    for (int i = 0; i < 20 && current() != "world move"; ++i) frame();
    // Ends the capture before the first assertion that can return early, so a failure doesn't
    // leave stderr captured.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(current(), "world move");
    char free[64];
    // The line is built from the free size after the menu. Finding it in the log from the opening
    // shows that the size is back where it began.
    std::snprintf(free, sizeof free, "Free SIZE : %u\n", ds::CHeap::get_free_size_app());
    const std::size_t opened = log.find("- WSWayfowlMenu::wsInitialize().\n");
    const std::size_t closed = log.find("- WSWayfowlMenu::wsFinalize().\n");
    const std::size_t after = log.find("- WSWayfowlMenuAfter::wsFinalize().\n");
    ASSERT_NE(opened, std::string::npos) << log;
    ASSERT_NE(closed, std::string::npos) << log;
    ASSERT_NE(after, std::string::npos) << log;
    EXPECT_LT(opened, closed);
    EXPECT_LT(closed, after);
    EXPECT_NE(log.find(free, opened), std::string::npos) << log;
    EXPECT_NE(log.find("Heap SIZE : ", opened), std::string::npos) << log;
    EXPECT_NE(log.find("Allocatable SIZE : ", after), std::string::npos) << log;
    // Nothing was left allocated in between.
    EXPECT_EQ(log.find("SIZE is Different"), std::string::npos) << log;
    EXPECT_EQ(world::wsWayfowlMenuFreeAtStart(), ds::CHeap::get_free_size_app());
}

TEST_F(WayfowlMenuTest, AnUnavailableItemShowsItsMessageAndStaysOpen)
{
    // Only the middle flag is on, so item 1 shows its own text while items 0 and 2 fall back to
    // 51599. Item 3 keeps its text with none of the three flags needed.
    evt::FlagManager::set(0, 751);
    EXPECT_EQ(WSCMWindow::itemText(0), 51599u);
    EXPECT_EQ(WSCMWindow::itemText(1), 51502u);
    EXPECT_EQ(WSCMWindow::itemText(2), 51599u);
    EXPECT_EQ(WSCMWindow::itemText(3), 1000117u);
    openMenu();
    decide(0);
    // A refused item plays sound 0, where an available one plays 1.
    EXPECT_EQ(g_sounds, std::vector<u32>{0});
    EXPECT_EQ(current(), "wayfowl_menu");
    EXPECT_EQ(window().selected, 0);
    EXPECT_FALSE(window().flags & WSCMWindow::kPartRequested);
}

TEST_F(WayfowlMenuTest, AnAvailableItemStartsItsPartAndTheFieldEndsAfterTheFade)
{
    for (s32 f : {750, 751, 752}) evt::FlagManager::set(0, f);
    makePlayer(V(3, 0, 5))->rotation[1] = 0x4000;
    openMenu();
    decide(2);
    EXPECT_EQ(g_sounds, std::vector<u32>{1});
    EXPECT_EQ(gmGetNextPartId(), 22);
    frame();
    EXPECT_EQ(current(), "wayfowl menu after");
    EXPECT_TRUE(world::wsWayfowlPartPending());
    // The player's place and facing are kept in the world context before the field ends.
    EXPECT_EQ(root_.position.z, F(5));
    EXPECT_EQ(root_.direction[1], 0x4000);
    u32 result = 0;
    int frames = 0;
    // The steps of frame() are written out because it drops the scheduler's result, and a result
    // of 1 is what ends the field.
    do {
        hold(0);
        DGSFadeUpdate();
        result = scheduler_.wssUpdate();
        ++frames;
    } while (result != 1 && frames < 40);
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(evt::FlagManager::isOn(0, 2));
    EXPECT_FALSE(world::wsWayfowlPartPending());
}

}  // namespace
