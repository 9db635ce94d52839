// What the town leaves on the screen after its pages close, played with the pad alone on the
// program's main loop over the sample tree: from the title into the town, a talk with the
// talker (its own line shown), the far-sight glass it hands over used from the field menu's
// items page and the map view left again, the menu closed; then down to the shopkeeper, its
// shop opened and closed. Each time the party walks again the town shows as it did before:
// none of the navigation map's purple icons, which the map view and the shop put on the lower
// screen, stays over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/frame/input.h"
#include "tests/playthrough/field_steps.h"
#include "tests/playthrough/shown_text.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_talk.h"
#include "user/framework/part/part_api.h"
#include "user/item/data/item_bag.h"
#include "user/menu/message_window.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/world_part.h"
#include "user/script/event_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/title/title_part.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/item/mss_item.h"
#include "user/world/state/user/menu/page/shop/mss_shop.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using playthrough::worldState;
using playthrough::inPart;

using part::WorldPart;
using playthrough::PadDriver;
using playthrough::Picture;
using playthrough::PlaySession;

constexpr u32 kDecide = frame::kPadB, kCancel = frame::kPadA, kMenuKey = frame::kPadX;
constexpr u32 kUp = frame::kPadUp, kDown = frame::kPadDown, kRight = frame::kPadRight;
// The talker's own line in the sample (not the asker's question).
constexpr const char* kTalkerLine = "Mind my steps, I like to pace.";

bool walkingInTown()
{
    return worldState() == "world move" && std::string(WorldPart::instance().root().mapName) == "t00_00" &&
           evt::EventManager::instance().eventRunning == 0;
}
s32 talkEntry() { return WorldPart::instance().eventNode().eventEntry; }
world::WSMenu* fieldMenu()
{
    return dynamic_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
}

void keep(PlaySession& session, const char* name)
{
    const std::string dir = playthrough::TestOutputDir();
    std::filesystem::create_directories(dir);
    session.saveShownFrame(dir + "/" + name + ".png");
}

// Pixels that differ (any channel by more than `slack`) between two pictures in a rectangle.
int Differing(const Picture& a, const Picture& b, int x, int y, int w, int h, int slack)
{
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto p = a.at(i, j), q = b.at(i, j);
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - q[c]) > slack) {
                    ++n;
                    break;
                }
        }
    return n;
}

// Pixels within 12 per channel of the navigation map's town-mark purple (76, 64, 172): the
// icons the map view and the shop put on the lower screen, which must not stay over the town.
int MapIconPixels(const Picture& p)
{
    constexpr int kIcon[3] = {76, 64, 172};
    int n = 0;
    for (int j = 0; j < p.height; ++j)
        for (int i = 0; i < p.width; ++i) {
            const auto c = p.at(i, j);
            if (std::abs(c[0] - kIcon[0]) <= 12 && std::abs(c[1] - kIcon[1]) <= 12 && std::abs(c[2] - kIcon[2]) <= 12)
                ++n;
        }
    return n;
}

class TownScreensPlaythrough : public ::testing::Test {
protected:
    void SetUp() override { playthrough::SetWorldStateNameSource(worldState); }
    void TearDown() override { playthrough::SetWorldStateNameSource(nullptr); }

    PlaySession session;
    PadDriver pad{session};
};

TEST_F(TownScreensPlaythrough, TheMapViewAndTheShopLeaveNothingOverTheTown)
{
    if (!session.start(playthrough::PadScript{})) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::TitlePart::kPartId); }, 2000));
    ASSERT_TRUE(session.step(40));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::DifficultyPart::kPartId); }, 200));
    ASSERT_TRUE(session.step(40));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil(walkingInTown, 400));
    ASSERT_TRUE(session.step(60));

    // The talker, a few steps up from the start: its own line in the message window along the
    // bottom (its first line inside (8, 248) 464 x 28), then the inn and the far-sight glass it
    // hands over, every question answered by decide.
    ASSERT_TRUE(pad.holdUntil(
        kUp, [] { return talkEntry() == static_cast<s32>(orvtool::kSampleTalkerCast); }, 90));
    ASSERT_TRUE(session.step(10));
    ASSERT_TRUE(pad.press(kDecide));
    menu::MessageWindow* window = world::wsMessageWindow(&WorldPart::instance().eventNode());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pad.waitUntil([&] { return window->text() != nullptr && window->isMessageEnd(); }, 300))
        << "the talker's message did not show";
    EXPECT_EQ(window->text()->dgsmGetMessageNo(), static_cast<s32>(orvtool::kSampleTalkerMessage));
    ASSERT_TRUE(session.step(10));
    keep(session, "talker");
    {
        int x = 0, y = 0;
        ASSERT_TRUE(shown::FirstPieceIn(8, 248, 464, 28, &x, &y)) << "no text in the message window";
        const shown::Line line = shown::LineAt(x, y, false);
        EXPECT_TRUE(shown::LineShownInColour(session.shownFrame(), kTalkerLine, x, y, line.colour));
    }
    ASSERT_TRUE(pad.tapUntil(kDecide, walkingInTown, 3000, 10)) << "the talker's talk did not end";
    ASSERT_TRUE(session.step(60));
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    ASSERT_NE(bag.find(orvtool::kSampleFarSightItem), nullptr) << "the talker handed over no glass";
    const Picture beforeMenu = session.shownFrame();
    keep(session, "before-menu");

    // The menu, the items page, the glass (first or second on the list), its map view, then
    // back out to the town.
    ASSERT_TRUE(pad.press(kMenuKey));
    world::WSMenu* menu = nullptr;
    ASSERT_TRUE(pad.waitUntil(
        [&] {
            menu = fieldMenu();
            return menu && menu->currentPage() == menu->pages().root;
        },
        200));
    ASSERT_TRUE(session.step(40));
    ASSERT_TRUE(pad.press(kDecide));
    auto* items = static_cast<world::MSSItem*>(menu->pages().item);
    auto* view = static_cast<world::MSSFarsee*>(menu->pages().farsee);
    ASSERT_TRUE(pad.waitUntil(
        [&] { return menu->currentPage() == items && items->phase() == world::MSSItem::kNormalList; }, 300));
    // The glass follows the new game's tonics and the talker's potion in the page's grid: along
    // each row (RIGHT comes round to the row's start), then down to the next.
    for (const u32 key : {kRight, kRight, kDown, kRight, kRight, kDown, kRight, kRight}) {
        if (bag.getEntry(items->selected()).id == orvtool::kSampleFarSightItem) break;
        ASSERT_TRUE(pad.press(key));
    }
    ASSERT_EQ(bag.getEntry(items->selected()).id, orvtool::kSampleFarSightItem);
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(
        pad.waitUntil([&] { return menu->currentPage() == view && view->phase() == world::MSSFarsee::kInput; }, 300));
    keep(session, "map-view");
    ASSERT_TRUE(pad.tapUntil(kCancel, walkingInTown, 600, 20)) << "the menu did not close";
    ASSERT_TRUE(session.step(60));
    keep(session, "after-map-view");
    const Picture afterMapView = session.shownFrame();
    EXPECT_EQ(MapIconPixels(beforeMenu), 0);
    EXPECT_EQ(MapIconPixels(afterMapView), 0) << "the map's icons stay over the town after the map view";
    EXPECT_LT(Differing(afterMapView, beforeMenu, 0, 0, 480, 320, 24), 480 * 320 / 50) << "after the map view";

    // Down to the shopkeeper, its shop opened by decide and closed by cancel.
    ASSERT_TRUE(pad.holdUntil(
        kDown, [] { return talkEntry() == static_cast<s32>(orvtool::kSampleShopCast); }, 120));
    ASSERT_TRUE(session.step(30));
    const Picture beforeShop = session.shownFrame();
    keep(session, "before-shop");
    ASSERT_TRUE(pad.press(kDecide));
    auto* shop = static_cast<world::MSSShop*>(menu->pages().shop);
    ASSERT_TRUE(pad.tapUntil(
        kDecide, [&] { return menu->currentPage() == shop && shop->phase() == world::MSSShop::kList; }, 600, 20));
    keep(session, "shop");
    ASSERT_TRUE(pad.tapUntil(kCancel, walkingInTown, 600, 20)) << "the shop did not close";
    ASSERT_TRUE(session.step(60));
    keep(session, "after-shop");
    EXPECT_EQ(MapIconPixels(session.shownFrame()), 0) << "the map's icons stay over the town after the shop";
    EXPECT_LT(Differing(session.shownFrame(), beforeShop, 0, 0, 480, 320, 24), 480 * 320 / 50) << "after the shop";
}

}  // namespace
