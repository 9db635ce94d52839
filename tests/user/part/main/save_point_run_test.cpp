// The sample town's save point walked onto with the pad alone: the first visit stops the party
// for its message until the button closes it, the field menu's save entry is offered on it and
// taken away off it, a second visit shows no message, and the menu opened there saves.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "tools/gameparam/game_param_writer.h"
#include "tools/orv-mkdata/sample_tree_road.h"
#include "user/backup/flow/card_utility.h"
#include "user/menu/message_window.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/menu/page/save/mss_save.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using part::WorldPart;
using world::WSMenu;
constexpr u16 kDecide = ds::kPadB;
constexpr s32 kOne = 4096;
constexpr u16 kFirstVisitBank = 0;
constexpr u16 kFirstVisitFlag = 3;
constexpr s32 kTownSaveLocation = 53000;  // the town's name as the save point's location

class SavePointRunTest : public orvtest::FieldRunTest {
protected:
    static FixedVec3 place()
    {
        const object::MapObject* p = object::findMapObjectByName("player", object::PCObject::classTypeId());
        return p ? p->moGetPosition() : FixedVec3{1 << 30, 0, 1 << 30};
    }
    static bool onSavePlace()
    {
        const FixedVec3 p = place();
        const orvtool::RoadBox& box = orvtool::kRoadSavePlace;
        return p.x > box.x0 * kOne && p.x < box.x1 * kOne && p.z > box.z0 * kOne && p.z < box.z1 * kOne;
    }
    static world::WSCMenu& menuNode()
    {
        return *static_cast<world::WSCMenu*>(WorldPart::instance().root().wscFindNode("menu"));
    }
    static bool saveOffered()
    {
        return menuNode().saveArea == 1 && !menuNode().isSubMenuDisabled(world::WSCMenu::kSaveEntry);
    }
    static bool saveRefused()
    {
        return menuNode().saveArea == 0 && menuNode().isSubMenuDisabled(world::WSCMenu::kSaveEntry);
    }
    // Holds `pad` until `done` (at most `limit` frames), noting whether "1stsp" ever ran.
    static bool walkUntil(u16 pad, const std::function<bool()>& done, int limit, bool* sawMessage = nullptr)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            step(pad);
            if (sawMessage && currentState() == "1stsp") *sawMessage = true;
        }
        return done();
    }
    static void press(u16 pad)
    {
        step(pad);
        step();
    }
};

TEST_F(SavePointRunTest, FirstVisitExplainsOnceTheMenuSavesOnlyOnThePoint)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    evt::FlagManager::clear(kFirstVisitBank, kFirstVisitFlag);
    sendFieldStart({.position = {0, 0, 0}, .vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    ASSERT_NE(WorldPart::instance().root().wscFindNode("menu"), nullptr);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(currentState(), "world move");
    EXPECT_TRUE(saveRefused()) << "the town's start is no save area";

    // East onto the save point: the first visit stops the party for the message.
    ASSERT_TRUE(walkUntil(ds::kPadRight, [] { return currentState() == "1stsp"; }, 120))
        << "no message on the way east; the party stands at " << place().x / kOne << ", " << place().z / kOne;
    EXPECT_TRUE(onSavePlace()) << place().x / kOne << ", " << place().z / kOne;
    EXPECT_TRUE(evt::FlagManager::isOn(kFirstVisitBank, kFirstVisitFlag));
    EXPECT_TRUE(saveOffered());
    menu::MessageWindow* window = world::wsMessageWindow(&WorldPart::instance().eventNode());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(runUntil([&] { return window->text() != nullptr && window->isMessageEnd(); }, 300))
        << "the save point's message did not show";
    EXPECT_EQ(window->text()->dgsmGetMessageNo(), static_cast<s32>(orvtool::kRoadSavePointMessage));
    // It stays until the button closes it.
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(currentState(), "1stsp");
    press(kDecide);
    ASSERT_TRUE(runUntilWalking("t00_00", 60)) << "the message did not close";
    EXPECT_TRUE(onSavePlace());
    EXPECT_TRUE(saveOffered());

    // Off the point to the east: saving is taken away.
    ASSERT_TRUE(walkUntil(ds::kPadRight, [] { return !onSavePlace(); }, 30));
    step();
    EXPECT_TRUE(saveRefused()) << "off the point at " << place().x / kOne;
    EXPECT_GT(place().x, orvtool::kRoadSavePlace.x1 * kOne);

    // Back on: saving is offered again, without the message.
    bool sawMessage = false;
    ASSERT_TRUE(walkUntil(ds::kPadLeft, saveOffered, 30, &sawMessage));
    for (int i = 0; i < 30; ++i) {
        step();
        if (currentState() == "1stsp") sawMessage = true;
    }
    EXPECT_FALSE(sawMessage) << "the message showed again";
    EXPECT_TRUE(onSavePlace()) << place().x / kOne << ", " << place().z / kOne;
    EXPECT_TRUE(saveOffered());

    // The menu key there: the field menu in its save-point mode, its save page through the root
    // page's save command (up from the first command wraps to it).
    EXPECT_NE(cuGetSlotStatus(0), SLOT_VALID);
    step(ds::kPadX);
    ASSERT_TRUE(runUntilState("world menu", 10));
    EXPECT_EQ(menuNode().mode, 0) << "the menu opened at a save point";
    auto* menu = static_cast<WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(runUntil([&] { return menu->menuPhase() == WSMenu::kPhasePages; }, 40));
    for (int i = 0; i < 11; ++i) step();
    auto* save = static_cast<world::MSSSave*>(menu->pages().save);
    press(ds::kPadUp);
    press(kDecide);
    ASSERT_TRUE(runUntil([&] { return menu->currentPage() == save; }, 60)) << "the save command did not open";
    ASSERT_TRUE(runUntil([&] { return save->phase() == world::MSSSave::kChoose; }, 10));
    press(kDecide);  // file 1: "save to this file?", the cursor on No
    EXPECT_EQ(save->phase(), world::MSSSave::kAskSave);
    press(ds::kPadRight);
    press(kDecide);
    ASSERT_TRUE(runUntil([&] { return save->phase() == world::MSSSave::kReport; }, 30));
    EXPECT_EQ(save->saveOutcome(), 1);
    EXPECT_EQ(cuGetSlotStatus(0), SLOT_VALID);
    std::ifstream in(treeRoot() + "/SAVE.BIN", std::ios::binary);
    const std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), 65536u);
    EXPECT_EQ(gameparamtool::GetU32(gameparamtool::SlotBlock(image, 0), gameparamtool::kLocationTextOffset),
              static_cast<u32>(kTownSaveLocation));

    // Out of the menu: walking again on the point.
    ASSERT_TRUE(runUntil([&] { return save->phase() == world::MSSSave::kChoose; }, 40));
    press(ds::kPadA);
    ASSERT_TRUE(runUntil([&] { return menu->currentPage() == menu->pages().root; }, 60));
    for (int i = 0; i < 10; ++i) step();
    press(ds::kPadA);
    ASSERT_TRUE(runUntilWalking("t00_00", 60));
    EXPECT_TRUE(saveOffered());
}

}  // namespace
