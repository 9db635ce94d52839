// The map view reached on the sample data tree with the pad alone: the party walks up to the
// town's talker and talks to it; its event hands over the far-sight glass and teaches the
// member white magic with its map view spell. The field menu's items page then uses the glass
// (the map view opens and comes back to the items page), and the magic page casts the spell,
// which opens the map view again and costs its MP. The view shows the town's field whole with
// the chosen place's world mark, and the town's own map comes back when it closes. Once the
// menu has closed after a map view (in the town, and on the field f01), the field shows no map
// until the map key (R) is pressed: one press opens the lower screen's map over the field, the
// next closes it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/nitro/os/touch.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "tests/support/gl_test_context.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "tools/orv-mkdata/sample_tree_farsight.h"
#include "tools/orv-mkdata/sample_tree_talk.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/item/data/item_bag.h"
#include "user/script/event_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/item/mss_item.h"
#include "user/world/state/user/menu/page/magic/mss_magic.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace {

using part::WorldPart;
using world::MSSFarsee;
using world::MSSItem;
using world::MSSMagic;
constexpr u16 kDecide = ds::kPadB;
constexpr u16 kCancel = ds::kPadA;
constexpr u16 kMenu = ds::kPadX;
constexpr u8 kMemberOrder = 0;  // the sample party's one member stands first

// The field's map on the lower screen covers the picture above the two lower buttons.
constexpr int kMapAreaHeight = 284;
// Points of that area the open map changes, at least: its picture spans the area, and the
// field's own colours match it at a few points only.
constexpr int kMapCovers = 10000;
// Points the standing party's field changes by itself between two pictures (its idle motion),
// at most.
constexpr int kFieldStirs = 500;

// Points of the map area whose colour differs between two pictures (RGBA, 480 wide, top row first).
int DifferingPoints(const std::vector<u8>& a, const std::vector<u8>& b)
{
    constexpr size_t kWidth = 480;
    const size_t end = std::min({a.size(), b.size(), kWidth * kMapAreaHeight * 4});
    int n = 0;
    for (size_t i = 0; i + 3 < end; i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

class FarSightRunTest : public orvtest::FieldRunTest {
protected:
    static world::WSCEvent& event() { return WorldPart::instance().eventNode(); }
    static world::WSMenu* menu()
    {
        return static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    }
    static world::MenuSubState* current() { return menu() ? menu()->currentPage() : nullptr; }
    static void press(u16 button)
    {
        step(button);
        step();
    }
    static ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
    // A tap at (x, y) of the touch screen: down for one frame, then up.
    static void tap(f32 x, f32 y)
    {
        TouchPointerRecord& p = TouchPointer();
        p.firstX = x;
        p.firstY = y;
        p.contacts = p.latchedContacts = 1;
        step();
        p.contacts = p.latchedContacts = 0;
        step();
        step();
    }
    // Cancel until the menu has closed and the party walks `map` again, then a moment's rest.
    static bool closeMenuAndWalk(const char* map)
    {
        for (int i = 0; i < 400 && !(gmGetCurrentPartId() == WorldPart::kPartId && currentState() == "world move"); ++i)
            step(i % 10 == 0 ? kCancel : 0);
        if (!runUntilWalking(map, 300)) return false;
        for (int i = 0; i < 30; ++i) step();
        return true;
    }
    // With the party standing, the map key once opens the map over the field (the picture
    // changes over the map's area and the panel has it open), and once more closes it (the
    // picture is the field's again, but for the party's idle stirring).
    static void ExpectTheMapKeyTogglesOnce(const char* where)
    {
        auto* panel = static_cast<menu::LowerScreenPanel*>(event().panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isMapShown()) << where;
        const std::vector<u8> field = GlTestContext::Shared().Read();
        press(ds::kPadR);
        for (int i = 0; i < 10; ++i) step();
        EXPECT_TRUE(panel->isMapShown()) << where;
        EXPECT_GE(DifferingPoints(field, GlTestContext::Shared().Read()), kMapCovers)
            << where << ": the first press of the map key showed no map (was it there already?)";
        press(ds::kPadR);
        for (int i = 0; i < 10; ++i) step();
        EXPECT_FALSE(panel->isMapShown()) << where;
        EXPECT_LT(DifferingPoints(field, GlTestContext::Shared().Read()), kFieldStirs)
            << where << ": the second press of the map key left the map over the field";
    }
    // From the logo to the field f01 with the glass as the bag's only item, then a moment's
    // rest; a failure names the step that did not happen.
    static ::testing::AssertionResult walkOnTheFieldWithTheGlass()
    {
        if (!runToLogo()) return ::testing::AssertionFailure() << "the backup check did not hand over to the logo";
        sendFieldStart({.map = "f01", .position = {0, 0, 0}, .vehicle = -1});
        if (!enterFieldFromLogo()) return ::testing::AssertionFailure() << "the field did not start";
        if (!runUntilWalking("f01", 200)) return ::testing::AssertionFailure() << "the party never walked f01";
        bag().clear();
        bag().add(orvtool::kSampleFarSightItem, 1);
        for (int i = 0; i < 30; ++i) step();
        return ::testing::AssertionSuccess();
    }
    // The navigation map's world marks, the first created first.
    static std::vector<map2d::NMICommonWorld*> worldMarks()
    {
        std::vector<map2d::NMICommonWorld*> marks;
        for (map2d::INaviMapIcon* i = map2d::INaviMapIcon::dgsllHead(); i; i = i->dgsllGetNext())
            if (auto* m = dynamic_cast<map2d::NMICommonWorld*>(i)) marks.insert(marks.begin(), m);
        return marks;
    }
};

TEST_F(FarSightRunTest, TheTalkersGlassAndSpellOpenTheMapViewFromTheMenu)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    bag().clear();
    pl::Player* member = pl::PlayerParty::instance().getMember(kMemberOrder);
    ASSERT_TRUE(member->isActive());
    EXPECT_FALSE(member->getAbilityFlags().test(static_cast<s32>(orvtool::kSampleMapViewSpell)));

    // Up to the talker; decide talks; decide now and then answers its message, inn and item
    // window until the event is over.
    for (int i = 0; i < 120 && event().eventEntry != static_cast<s32>(orvtool::kSampleTalkerCast); ++i) step(ds::kPadUp);
    ASSERT_EQ(event().eventEntry, static_cast<s32>(orvtool::kSampleTalkerCast));
    press(kDecide);
    ASSERT_TRUE(runUntil([] { return evt::EventManager::instance().eventRunning != 0; }, 30));
    for (int i = 0; i < 900 && evt::EventManager::instance().eventRunning != 0; ++i) step(i % 10 == 9 ? kDecide : 0);
    ASSERT_EQ(evt::EventManager::instance().eventRunning, 0) << "the talk is over";
    const ItemBagEntry* glass = bag().find(orvtool::kSampleFarSightItem);
    ASSERT_NE(glass, nullptr);
    ASSERT_EQ(glass->count, 1);
    s32 glassIndex = -1;
    for (s32 i = 0; i < bag().getCount(); ++i)
        if (bag().getEntry(i).id == orvtool::kSampleFarSightItem) glassIndex = i;
    ASSERT_GE(glassIndex, 0);
    ASSERT_LE(glassIndex, 1) << "on the list's first row";
    member->getMp().current = member->getMp().maximum;
    const s32 mp = member->getMp().current;
    ASSERT_GE(mp, static_cast<s32>(orvtool::kSampleMapViewCost));
    ASSERT_TRUE(runUntilWalking("t00_00", 300));

    // The menu, decide on "items"; right to the glass when it is second; decide uses it.
    for (int i = 0; i < 30; ++i) step();
    press(kMenu);
    ASSERT_TRUE(runUntil([&] { return menu() && current() == menu()->pages().root; }, 120));
    for (int i = 0; i < 40; ++i) step();
    press(kDecide);
    auto* items = static_cast<MSSItem*>(menu()->pages().item);
    auto* view = static_cast<MSSFarsee*>(menu()->pages().farsee);
    ASSERT_TRUE(runUntil([&] { return current() == items && items->phase() == MSSItem::kNormalList; }, 300));
    if (glassIndex == 1) press(ds::kPadRight);
    ASSERT_EQ(items->selected(), glassIndex);
    press(kDecide);
    EXPECT_EQ(items->phase(), MSSItem::kMapView);
    EXPECT_EQ(bag().find(orvtool::kSampleFarSightItem), nullptr) << "the glass is used up";
    ASSERT_TRUE(runUntil([&] { return current() == view && view->phase() == MSSFarsee::kInput; }, 200));
    EXPECT_EQ(view->returnPage(), items);
    EXPECT_FALSE(view->places().listed.empty()) << "the town's field has places to show";
    // The town's field shown whole on the lower screen: the town's mark, its two world marks
    // hidden until a place is chosen (no cursor waits on the list); a tap on the second place
    // chooses it, and its mark alone shows.
    EXPECT_TRUE(map2d::isExpanded());
    EXPECT_EQ(view->selected(), MSSFarsee::kNoneSelected);
    const std::vector<map2d::NMICommonWorld*> marks = worldMarks();
    ASSERT_EQ(marks.size(), 2u);
    for (const map2d::NMICommonWorld* m : marks) EXPECT_EQ(m->shown, 0);
    tap(360, 62);  // place 1: (262, 42) to (458, 82)
    ASSERT_EQ(view->selected(), 1);
    EXPECT_EQ(marks[0]->shown, 0);
    EXPECT_EQ(marks[1]->shown, 1);

    // Cancel leaves the map view for the items page, the town's own map back on the lower
    // screen; cancel twice more back to the list.
    press(kCancel);
    ASSERT_TRUE(runUntil([&] { return current() == items && items->phase() == MSSItem::kNormalList; }, 300));
    EXPECT_FALSE(map2d::isExpanded());
    ASSERT_NE(map2d::findNaviMapTask(), nullptr);
    EXPECT_EQ(map2d::findNaviMapTask()->kind, map2d::kTown);
    EXPECT_TRUE(worldMarks().empty());
    press(kCancel);
    press(kCancel);
    ASSERT_TRUE(runUntil([&] { return current() == menu()->pages().root; }, 300));
    for (int i = 0; i < 40; ++i) step();

    // Down to "magic", decide, decide on the member (the first place): the magic page on the
    // white book.
    auto* magic = static_cast<MSSMagic*>(menu()->pages().magic);
    press(ds::kPadDown);
    press(kDecide);
    for (int i = 0; i < 20; ++i) step();
    press(kDecide);
    ASSERT_TRUE(runUntil([&] { return current() == magic && magic->phase() == MSSMagic::kSpells; }, 300));
    EXPECT_EQ(magic->caster(), kMemberOrder);
    EXPECT_EQ(magic->book(), 0);
    // Cure, known from the start, stands first; right moves to the map view spell and decide
    // selects it.
    ASSERT_EQ(magic->spellAt(0), static_cast<s32>(orvtool::kSampleCure));
    ASSERT_EQ(magic->spellAt(1), static_cast<s32>(orvtool::kSampleMapViewSpell));
    EXPECT_TRUE(magic->canCastHere(static_cast<s32>(orvtool::kSampleMapViewSpell)));
    for (int i = 0; i < 5; ++i) step();
    press(ds::kPadRight);
    for (int i = 0; i < 5; ++i) step();
    press(kDecide);
    EXPECT_EQ(magic->selected(), 1);

    // Decide casts it: its MP is paid and the map view opens again once both screens have
    // faded to black; cancel pressed through the fade leaves the page waiting.
    press(kDecide);
    EXPECT_EQ(magic->phase(), MSSMagic::kMapView);
    EXPECT_EQ(member->getMp().current, mp - static_cast<s32>(orvtool::kSampleMapViewCost));
    for (int i = 0; i < 100 && !(dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()); ++i) {
        ASSERT_EQ(current(), magic) << "frame " << i;
        ASSERT_EQ(magic->phase(), MSSMagic::kMapView) << "frame " << i;
        step(i % 2 == 0 ? kCancel : 0);
    }
    ASSERT_TRUE(runUntil([&] { return current() == view && view->phase() == MSSFarsee::kInput; }, 200));
    EXPECT_EQ(view->returnPage(), magic);
    press(kCancel);
    ASSERT_TRUE(runUntil([&] { return current() == magic; }, 300));

    // The menu closed: the town, then its map by the map key.
    ASSERT_TRUE(closeMenuAndWalk("t00_00"));
    ExpectTheMapKeyTogglesOnce("the town after the map view spell");
}

// The glass used on the field f01, whose map the view rebuilds with its fog: after the menu
// the field shows no map until the map key opens it.
TEST_F(FarSightRunTest, TheFieldShowsNoMapAfterTheGlassUntilTheMapKey)
{
    ASSERT_TRUE(walkOnTheFieldWithTheGlass());
    ExpectTheMapKeyTogglesOnce("the field before the menu");

    // The menu, decide on "items", decide on the glass (the list's only entry): the map view.
    press(kMenu);
    ASSERT_TRUE(runUntil([&] { return menu() && current() == menu()->pages().root; }, 120));
    for (int i = 0; i < 40; ++i) step();
    press(kDecide);
    auto* items = static_cast<MSSItem*>(menu()->pages().item);
    auto* view = static_cast<MSSFarsee*>(menu()->pages().farsee);
    ASSERT_TRUE(runUntil([&] { return current() == items && items->phase() == MSSItem::kNormalList; }, 300));
    press(kDecide);
    ASSERT_TRUE(runUntil([&] { return current() == view && view->phase() == MSSFarsee::kInput; }, 200));
    press(kCancel);
    ASSERT_TRUE(runUntil([&] { return current() == items; }, 300));

    ASSERT_TRUE(closeMenuAndWalk("f01"));
    ExpectTheMapKeyTogglesOnce("the field after the glass");
}

// The map view's waits for its fades, by the pad on the field f01: after the glass is used the
// items page holds until both screens have faded to black, and cancel pressed all through that
// fade leaves it there; the view then fades in, and cancel pressed all through that fade does
// nothing, while the same press once the fade is over leaves the view. While the view fades
// out again cancel and decide do nothing, and the items page comes back when the fade is over.
TEST_F(FarSightRunTest, PressesDuringTheMapViewsFadesWaitForTheFadeToEnd)
{
    ASSERT_TRUE(walkOnTheFieldWithTheGlass());
    press(kMenu);
    ASSERT_TRUE(runUntil([&] { return menu() && current() == menu()->pages().root; }, 120));
    for (int i = 0; i < 40; ++i) step();
    press(kDecide);
    auto* items = static_cast<MSSItem*>(menu()->pages().item);
    auto* view = static_cast<MSSFarsee*>(menu()->pages().farsee);
    ASSERT_TRUE(runUntil([&] { return current() == items && items->phase() == MSSItem::kNormalList; }, 300));
    const auto fadedOut = [] { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); };
    const auto fadedIn = [] { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); };

    // The glass: the hand-over fade of 30 frames, cancel pressed on every other frame of it.
    press(kDecide);
    ASSERT_EQ(items->phase(), MSSItem::kMapView);
    ASSERT_FALSE(fadedOut());
    int frames = 1;
    while (!fadedOut() && frames < 100) {
        step(frames % 2 == 0 ? kCancel : 0);
        ++frames;
        if (fadedOut()) break;  // the last frame of the fade may hand over at once
        ASSERT_EQ(current(), items) << "frame " << frames;
        ASSERT_EQ(items->phase(), MSSItem::kMapView) << "frame " << frames;
    }
    ASSERT_TRUE(fadedOut());
    EXPECT_GE(frames, 29) << "the hand-over's fade runs 30 frames";
    step();
    ASSERT_EQ(current(), view) << "the view comes when the fade is over";

    // The view's fade-in: cancel on every other frame changes nothing.
    frames = 0;
    while (!fadedIn() && frames < 100) {
        step(frames % 2 == 0 ? kCancel : 0);
        ++frames;
        ASSERT_EQ(current(), view) << "frame " << frames;
        ASSERT_NE(view->phase(), MSSFarsee::kWaitFadeOut) << "frame " << frames;
    }
    ASSERT_TRUE(fadedIn());
    EXPECT_GE(frames, 14) << "the view fades in over 15 frames, the first with the hand-over";
    step();
    ASSERT_EQ(view->phase(), MSSFarsee::kInput);
    for (int i = 0; i < 5; ++i) step();
    ASSERT_EQ(view->phase(), MSSFarsee::kInput) << "no press was kept from the fade";

    // Cancel now leaves: the fade-out, through which cancel and decide do nothing.
    step(kCancel);
    ASSERT_EQ(view->phase(), MSSFarsee::kWaitFadeOut);
    frames = 0;
    while (!dgs::FadeRecord(0).isFadedOut() && !dgs::FadeRecord(1).isFadedOut() && frames < 100) {
        step(frames % 4 == 1 ? kCancel : (frames % 4 == 3 ? kDecide : 0));
        ++frames;
        if (dgs::FadeRecord(0).isFadedOut() || dgs::FadeRecord(1).isFadedOut()) break;
        ASSERT_EQ(current(), view) << "frame " << frames;
        ASSERT_EQ(view->phase(), MSSFarsee::kWaitFadeOut) << "frame " << frames;
    }
    ASSERT_TRUE(runUntil([&] { return current() == items; }, 300));
}

}  // namespace
