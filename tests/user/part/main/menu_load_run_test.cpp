// The field menu and the load display on the sample data tree, stepped frame by frame with
// the platform's game frame under an offscreen GL context: the menu opens over the town and
// closes again, a save made from it is loaded back through the load display, and the load
// display's other modes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/field_run.h"
#include "platform/frame/input.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/support/game_process.h"
#include "tools/gameparam/game_param_writer.h"
#include "user/backup/flow/card_utility.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/state/flags/flag_manager.h"
#include "user/part/main/load_display_part.h"
#include "user/egs/character_mng.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/layout/layout.h"
#include "user/menu/xbn/xbn.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/page/load/mss_load.h"
#include "user/world/state/user/menu/page/save/mss_save.h"
#include "user/world/state/user/menu/page/suspend/mss_suspend.h"
#include "user/world/state/user/menu/page/backup_err/mss_backup_err.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::LoadDisplayPart;
using part::WorldPart;
using world::WSMenu;

constexpr s32 kTitlePart = 3;
constexpr u32 kDecide = 0x0002, kCancel = 0x0001, kUp = 0x0040, kRight = 0x0010;
constexpr u32 kDown = 0x0080, kLeft = 0x0020, kMenuKey = 0x0400;

// Pressing a button for one frame, then letting go for one.
void press(u32 buttons)
{
    frame::OS_SetPadWord(buttons);
    OS_GameFrame(0);
    frame::OS_SetPadWord(0);
    OS_GameFrame(0);
}

class MenuLoadRunTest : public orvtest::FieldRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped()) return;
        ORV_ONE_GAME_PER_PROCESS();
    }

    // From the logo into the sample town, walking.
    static void enterTown()
    {
        ASSERT_TRUE(runToLogo());
        sendFieldStart({.vehicle = std::nullopt});
        ASSERT_TRUE(enterFieldFromLogo());
        ASSERT_TRUE(runUntilState("world move", 40));
    }
    // What walking does on the menu key: the menu, its after state and walking again.
    static WSMenu* openMenu()
    {
        world::WorldStateScheduler& scheduler = WorldPart::instance().scheduler();
        scheduler.wssAddSchedule("world menu");
        scheduler.wssAddSchedule("world menu after");
        scheduler.wssAddSchedule("world move");
        scheduler.wssGetCurrentState()->wsSetFinished();
        return static_cast<WSMenu*>(scheduler.wssFindState("world menu"));
    }
    // From the root page's input: up from the first command wraps to the save command, decide
    // opens the save page through the curtain; returns it once it takes input.
    static world::MSSSave* openSavePage(WSMenu* menu)
    {
        for (int i = 0; i < 40 && menu->menuPhase() != WSMenu::kPhasePages; ++i) step();
        for (int i = 0; i < 11; ++i) step();  // the root page takes input from its fifth frame
        // Saving is offered at save points only: this town lets the menu save.
        auto* node = static_cast<world::WSCMenu*>(WorldPart::instance().root().wscFindNode("menu"));
        EXPECT_NE(node, nullptr);
        if (node) node->setSubMenuDisabled(world::WSCMenu::kSaveEntry, false);
        auto* save = static_cast<world::MSSSave*>(menu->pages().save);
        press(kUp);
        press(kDecide);
        for (int i = 0; i < 60 && menu->currentPage() != save; ++i) step();
        EXPECT_EQ(menu->currentPage(), save);
        for (int i = 0; i < 10 && save->phase() != world::MSSSave::kChoose; ++i) step();
        EXPECT_EQ(save->phase(), world::MSSSave::kChoose);
        return save;
    }
    // Sends the mode, leaves the current part for the load display.
    static void enterLoadDisplay(u32 mode, sys::MorvoGamePart& from)
    {
        EXPECT_EQ(gmSendPartMessage(LoadDisplayPart::kPartId, mode, 0, 0), 1u);
        gmRequestPart(LoadDisplayPart::kPartId);
        from.setFinished(true);
        ASSERT_TRUE(runUntilPart(LoadDisplayPart::kPartId, 5));
    }

    // The location text the slot holds in SAVE.BIN, read with the writer's offsets.
    static s32 slotLocationText(u32 slot)
    {
        std::ifstream in(treeRoot() + "/SAVE.BIN", std::ios::binary);
        std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (image.size() != 65536) return -1;
        return static_cast<s32>(gameparamtool::GetU32(gameparamtool::SlotBlock(image, slot), gameparamtool::kLocationTextOffset));
    }

};

// Saved from the menu at the town's save point, back to the title, loaded through the title's
// load choice: the same place, party and money, and the slot's header and summary as written.
TEST_F(MenuLoadRunTest, SaveAtTheTownsSavePointThenLoadFromTheTitleRestoresPlacePartyAndMoney)
{
    enterTown();
    WorldPart& w = WorldPart::instance();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    party.join(0, 0);
    party.join(2, 1);
    gpGetGameParameter()->setMurnel(2345);
    world::WorldStateContext& root = w.root();
    const FixedVec3 place{0x3000, 0, -0x5000};
    ASSERT_NE(root.player, nullptr);
    // The player's place is its model's (the object follows the model through the ground pass).
    root.player->moSetPosition(place);
    auto* pc = static_cast<object::PCObject*>(
        object::asMapObjectOf(root.player, object::PCObject::classTypeId(), true));
    ASSERT_NE(pc, nullptr);
    CCharacterMng::instance().setPosition(pc->getModelIndex(), &place);

    WSMenu* menu = openMenu();
    ASSERT_TRUE(menu->dataLoaded());
    ASSERT_TRUE(runUntilState("world menu", 3));
    // The town's save point names the location; the wipe and the approach take 18 frames.
    EXPECT_EQ(menu->saveLocationText(), 53000);
    int frames = 0;
    while (menu->menuPhase() != WSMenu::kPhasePages && frames < 40) {
        step();
        ++frames;
    }
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(menu->currentPage(), menu->pages().root);
    // The leader's hint: the general one (no story flag is on).
    EXPECT_EQ(menu->hintBubble().message(), 52000);

    world::MSSSave* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(save = openSavePage(menu));
    EXPECT_EQ(save->selectedRow(), 0u);
    press(kDecide);  // slot 1: "save here?", the cursor on No
    EXPECT_EQ(save->phase(), world::MSSSave::kAskSave);
    press(kRight);
    press(kDecide);  // Yes: the slot is empty, so no second question
    ASSERT_TRUE(runUntil([&] { return save->phase() == world::MSSSave::kReport; }, 30));
    EXPECT_EQ(save->saveOutcome(), 1);
    EXPECT_EQ(cuGetSlotStatus(0), SLOT_VALID);
    {
        std::ifstream in(treeRoot() + "/SAVE.BIN", std::ios::binary);
        const std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(image.size(), 65536u);
        const std::vector<u8> block = gameparamtool::SlotBlock(image, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[7])), "MORvo");
        EXPECT_EQ(gameparamtool::GetU16(block, 20), 32);
        EXPECT_EQ(gameparamtool::GetU32(block, 32), 15772u);
        // The summary: characters 0 and 2 at their places, the money and the place.
        for (s32 id : {0, 2}) {
            const s32 order = party.getOrderOf(id);
            ASSERT_GE(order, 0);
            EXPECT_EQ(block[36 + 20 * order], id);
            EXPECT_EQ(block[36 + 20 * order + 2], 1);
        }
        EXPECT_EQ(gameparamtool::GetU32(block, 136), 2345u);
        EXPECT_EQ(gameparamtool::GetU32(block, 144), 53000u);
    }
    // The list again after the message; cancel back to the root page, cancel out of the menu.
    ASSERT_TRUE(runUntil([&] { return save->phase() == world::MSSSave::kChoose; }, 40));
    press(kCancel);
    ASSERT_TRUE(runUntil([&] { return menu->currentPage() == menu->pages().root; }, 60));
    for (int i = 0; i < 10; ++i) step();
    press(kCancel);
    ASSERT_TRUE(runUntilState("world move", 40));

    // The game moves on: another place, another party, other money.
    const FixedVec3 origin{0, 0, 0};
    root.player->moSetPosition(origin);
    CCharacterMng::instance().setPosition(pc->getModelIndex(), &origin);
    root.position = origin;
    party.leave(2);
    gpGetGameParameter()->setMurnel(1);
    gpGetGameParameter()->setSaveLocationText(0);

    // Back to the title; its first choice is the load (there is no suspend save).
    gmRequestPart(kTitlePart);
    w.setFinished(true);
    ASSERT_TRUE(runUntilPart(kTitlePart, 60));
    for (int i = 0; i < 100 && gmGetCurrentPartId() == kTitlePart; ++i) press(kDecide);
    ASSERT_TRUE(runUntilPart(LoadDisplayPart::kPartId, 30));
    LoadDisplayPart& ldp = LoadDisplayPart::instance();
    world::MSSLoad* load = ldp.loadPage();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->loadMode, 1);
    ASSERT_TRUE(runUntil([&] { return load->phase() == world::MSSLoad::kChoose; }, 10));
    EXPECT_EQ(load->selectedRow(), 0u);
    press(kDecide);
    step();  // the load screen's page reads the widget confirmed in the frame before
    EXPECT_EQ(load->phase(), world::MSSLoad::kAsk);
    press(kRight);
    press(kDecide);
    ASSERT_TRUE(runUntilPart(WorldPart::kPartId, 200));
    EXPECT_STREQ(root.wscGetMapName(), "t00_00");
    EXPECT_EQ(root.position.x, place.x);
    EXPECT_EQ(root.position.z, place.z);
    EXPECT_TRUE(party.isMember(0));
    EXPECT_TRUE(party.isMember(2));
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 2345u);
    EXPECT_EQ(gpGetGameParameter()->getSaveLocationText(), 53000);
    // The field runs again from the loaded place.
    ASSERT_TRUE(runUntilState("world move", 40));
}

// The leader's hint in the town, chosen by story flags; its line types out once the bubble
// has opened.
TEST_F(MenuLoadRunTest, LeadersHintFollowsTheStoryFlags)
{
    enterTown();
    gpGetGameParameter()->setLeaderId(0);
    evt::FlagManager::set(0, 60);
    WSMenu* menu = openMenu();
    ASSERT_TRUE(runUntilState("world menu", 3));
    for (int i = 0; i < 40 && menu->menuPhase() != WSMenu::kPhasePages; ++i) step();
    EXPECT_EQ(menu->hintBubble().message(), 52001);
    EXPECT_TRUE(menu->hintBubble().isShown());
    // Six wallpapers: another index changes nothing.
    const u32 wallpaper = menu->wallpaperIndex();
    EXPECT_LT(wallpaper, 6u);
    menu->loadWallpaper(6);
    EXPECT_EQ(menu->wallpaperIndex(), wallpaper);
    menu->loadWallpaper(5);
    EXPECT_EQ(menu->wallpaperIndex(), 5u);
    // The bubble's sprite shows, plays its opening, then idles while the line types out.
    EXPECT_EQ(menu->hintBubble().sprite().flags & sys2d::SPRITE_HIDDEN, 0u);
    int opening = 0;
    while (menu->hintBubble().sequence() != world::MenuHintBubble::kIdle && opening < 30) {
        step();
        ++opening;
    }
    EXPECT_EQ(menu->hintBubble().sequence(), world::MenuHintBubble::kIdle);
    EXPECT_GT(opening, 2);
    menu->startClosing();
    ASSERT_TRUE(runUntilState("world move", 15));
    EXPECT_NE(menu->hintBubble().sprite().flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_EQ(menu->hintBubble().sprite().flags & sys2d::SPRITE_REGISTERED, 0u);
    // The story moves on: the town hint is blocked, the next one is chosen once.
    evt::FlagManager::set(0, 61);
    evt::FlagManager::set(0, 62);
    openMenu();
    ASSERT_TRUE(runUntilState("world menu", 3));
    EXPECT_EQ(menu->hintBubble().message(), 52002);
    EXPECT_FALSE(evt::FlagManager::isOn(0, 62));
    menu->startClosing();
    ASSERT_TRUE(runUntilState("world move", 40));
    openMenu();
    ASSERT_TRUE(runUntilState("world menu", 3));
    EXPECT_EQ(menu->hintBubble().message(), 52000);
    menu->startClosing();
    ASSERT_TRUE(runUntilState("world move", 40));
}

TEST_F(MenuLoadRunTest, WallpaperCellSpriteAndPoolComeFromTheMenuData)
{
    enterTown();
    WSMenu* menu = openMenu();
    ASSERT_TRUE(runUntilState("world menu", 3));
    // The wallpaper sprite shows cell 14 of the window frame's cells at draw priority 8; the
    // cell lives on the lower screen; a new variant keeps both.
    for (u32 variant : {menu->wallpaperIndex(), 3u}) {
        SCOPED_TRACE(variant);
        menu->loadWallpaper(variant);
        const sys2d::Sprite3d& sprite = menu->wallpaperSprite();
        ASSERT_NE(sprite.cellBank.cell(14), nullptr);
        EXPECT_EQ(sprite.currentCell, sprite.cellBank.cell(14));
        EXPECT_EQ(sprite.priority, 8);
        EXPECT_EQ(sprite.plane, sys2d::DS2D_OBJ_PLANE_MAIN3D);
        EXPECT_EQ(menu->wallpaperCell().plane, sys2d::DS2D_OBJ_PLANE_SUB2D);
        EXPECT_NE(menu->wallpaperCell().cellBank.cell(15), nullptr) << "all sixteen frame cells";
    }
    // Fifteen pool sprites on the same cells (the cursor's two), set up as the pages' pool:
    // hidden, still, priority 32, on the sprite manager's list (the root page has placed
    // the members' sprites on their rows).
    const auto* bank = menu->poolSprite(0).cellBank.bank();
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(world::mssSpritePool(), &menu->poolSprite(0));
    sys2d::Manager& sprites = sys2d::Manager::instance();
    for (u32 i = 0; i < WSMenu::kPoolSprites; ++i) {
        SCOPED_TRACE(i);
        const sys2d::Sprite3d& sprite = menu->poolSprite(i);
        EXPECT_EQ(sprite.cellBank.bank(), bank);
        EXPECT_NE(sprite.cellBank.cell(1), nullptr);
        EXPECT_EQ(sprite.cellBank.cell(2), nullptr);
        EXPECT_NE(sprite.flags & sys2d::SPRITE_HIDDEN, 0u);
        EXPECT_NE(sprite.flags & sys2d::SPRITE_ANIM_STOPPED, 0u);
        EXPECT_EQ(sprite.priority, 32);
        EXPECT_GE(sprites.indexOfSprite(const_cast<sys2d::Sprite3d*>(&sprite)), 0);
    }
    // The menu's layout document is loaded: the unit "menu_top" of entry 24.
    layout::LayoutDocument* document = layout::Layout::instance().documents();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->next, nullptr);
    XbnBatch units;
    xbnGetChildren(xbnGetRoot(&document->handle), "unit", &units);
    ASSERT_EQ(units.count, 1);
    EXPECT_STREQ(xbnGetString(xbnFindDescendant(units.items[0], "name")), "menu_top");
    // The menu's text: the first message font on the lower screen's canvas.
    EXPECT_EQ(DGSCurrentTextContext().font, msgSetup().fonts[0]);
    EXPECT_EQ(DGSCurrentTextContext().canvas, msgSetup().canvases[1]);
    ASSERT_NE(DGSCurrentTextContext().canvas, nullptr);
    menu->startClosing();
    ASSERT_TRUE(runUntilState("world move", 40));
}

// Showing the field again after a page gives a member under "DWARF" its half-size model.
TEST_F(MenuLoadRunTest, ShowingTheFieldAppliesTheConditionScale)
{
    enterTown();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    if (!party.isMember(0)) party.join(0, 0);
    ASSERT_TRUE(party.isMember(0));
    pl::Player* member = party.getPlayer(0);
    // The member is shown by the player object's model.
    auto* pc = static_cast<object::PCObject*>(
        object::asMapObjectOf(WorldPart::instance().root().player, object::PCObject::classTypeId(), true));
    ASSERT_NE(pc, nullptr);
    const s32 model = pc->getModelIndex();
    ASSERT_GE(model, 0);
    member->setModelIdForTests(model);
    WSMenu* menu = openMenu();
    ASSERT_TRUE(runUntilState("world menu", 3));
    for (int i = 0; i < 40 && menu->menuPhase() != WSMenu::kPhasePages; ++i) step();
    const FixedVec3 full{4096, 4096, 4096};
    CCharacterMng::instance().setScale(model, &full);
    menu->hideField();
    member->getConditions().set(6);
    menu->showField();
    FixedVec3 scale{};
    CCharacterMng::instance().getScale(model, &scale);
    EXPECT_EQ(scale.x, 2048);
    EXPECT_EQ(scale.y, 2048);
    EXPECT_EQ(scale.z, 2048);
    member->getConditions().clear(6);
    member->resetModel();
    menu->startClosing();
    ASSERT_TRUE(runUntilState("world move", 15));
}

TEST_F(MenuLoadRunTest, ContinueWithoutSuspendDataLoadsAndCancelFadesWhiteToTheTitle)
{
    enterTown();
    ASSERT_FALSE(cuCheckSuspendData());
    enterLoadDisplay(LoadDisplayPart::kModeContinue, WorldPart::instance());
    LoadDisplayPart& ldp = LoadDisplayPart::instance();
    EXPECT_EQ(ldp.loadPage()->loadMode, 1);
    step();
    press(kCancel);
    EXPECT_EQ(ldp.loadPage()->result, world::MSSLoad::kResultTitle);
    step();
    EXPECT_TRUE(ldp.fadeOutStarted());
    // The title is asked for only once both screens are white.
    int frames = 0;
    while (gmGetCurrentPartId() == LoadDisplayPart::kPartId && frames < 120) {
        EXPECT_TRUE(gmGetNextPartId() != kTitlePart || (dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()));
        step();
        ++frames;
    }
    EXPECT_EQ(gmGetCurrentPartId(), kTitlePart);
    EXPECT_GT(frames, 2);
    EXPECT_EQ(dgs::FadeRecord(0).current, 16);  // white
}

// Continue with a suspend save: the load page resumes it at once, without a list, and the
// screens fade to white before the field takes over with the suspended game.
TEST_F(MenuLoadRunTest, ContinueResumesTheSuspendSaveAtOnceWithAWhiteFade)
{
    enterTown();
    pl::PlayerParty::instance().join(0, 0);
    gpGetGameParameter()->setMurnel(808);
    part::wpSaveSuspendData();
    ASSERT_TRUE(cuCheckSuspendData());
    gpGetGameParameter()->setMurnel(1);
    enterLoadDisplay(LoadDisplayPart::kModeContinue, WorldPart::instance());
    LoadDisplayPart& ldp = LoadDisplayPart::instance();
    world::MSSLoad* load = ldp.loadPage();
    EXPECT_EQ(load->loadMode, 2);
    EXPECT_EQ(load->selectedRow(), 3u);
    bool listShown = false, white = false;
    for (int i = 0; i < 120 && gmGetCurrentPartId() == LoadDisplayPart::kPartId; ++i) {
        listShown = listShown || load->phase() == world::MSSLoad::kChoose;
        const dgs::BrightnessFade& fade = dgs::FadeRecord(0);
        white = white || (fade.active && fade.mode == 0 && fade.white != 0);
        step();
    }
    EXPECT_EQ(gmGetCurrentPartId(), WorldPart::kPartId);
    EXPECT_FALSE(listShown);
    EXPECT_TRUE(white);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 808u);
}

TEST_F(MenuLoadRunTest, SaveAfterTheEndingResetsThePartyThenGoesToTheTitle)
{
    enterTown();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    party.join(0, 0);
    party.getPlayer(0)->setLevel(30);
    party.getPlayer(4)->setLevel(12);
    gpGetGameParameter()->setLeaderId(4);
    evt::FlagManager::set(0, 987);
    enterLoadDisplay(LoadDisplayPart::kModeSaveCleared, WorldPart::instance());
    WSMenu* host = LoadDisplayPart::instance().menuHost();
    EXPECT_EQ(host->currentPage(), host->pages().save);
    EXPECT_EQ(gpGetGameParameter()->getLeaderId(), 0u);
    for (u32 id = 0; id < 15; ++id) EXPECT_EQ(party.getPlayer(id)->getLevel(), 1) << id;
    // The party keeps its places, so the save can be loaded.
    EXPECT_TRUE(party.isMember(0));
    auto* save = static_cast<world::MSSSave*>(host->pages().save);
    ASSERT_TRUE(runUntil([&] { return save->phase() == world::MSSSave::kChoose; }, 10));
    const u8 completions = gpGetGameParameter()->image().partyInfo.saveCounter;
    press(kCancel);  // no cancel after the ending
    EXPECT_EQ(save->phase(), world::MSSSave::kChoose);
    EXPECT_EQ(host->currentPage(), save);
    press(kDecide);
    press(kRight);
    press(kDecide);
    ASSERT_TRUE(runUntilPart(kTitlePart, 90));
    EXPECT_FALSE(evt::FlagManager::isOn(0, 987)) << "cleared when the page ends";
    EXPECT_EQ(cuScanSaveSlots(), 1);
    EXPECT_EQ(cuGetSlotStatus(0), SLOT_VALID);
    // With the game cleared the location is the "clear" save point's; the save counts the
    // completion.
    EXPECT_EQ(slotLocationText(0), 53002);
    std::ifstream in(treeRoot() + "/SAVE.BIN", std::ios::binary);
    const std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), 65536u);
    EXPECT_EQ(image[143], completions + 1);
}

TEST_F(MenuLoadRunTest, SaveAfterTheEndingWithoutTheClearedFlagIsFatal)
{
    enterTown();
    ASSERT_FALSE(evt::FlagManager::isOn(0, 987));
    EXPECT_DEATH(enterLoadDisplay(LoadDisplayPart::kModeSaveCleared, WorldPart::instance()), "987");
}

TEST_F(MenuLoadRunTest, UnusableBackupShowsTheErrorPage)
{
    enterTown();
    // A save path in a folder that does not exist: the backup memory cannot be used.
    ASSERT_TRUE(OS_SetSaveFilePath("/nonexistent-folder/SAVE.BIN"));
    if (cuProbeCard()) GTEST_SKIP() << "the backup memory stays usable";
    enterLoadDisplay(LoadDisplayPart::kModeLoad, WorldPart::instance());
    WSMenu* host = LoadDisplayPart::instance().menuHost();
    EXPECT_EQ(host->currentPage(), host->pages().backupErr);
    EXPECT_EQ(LoadDisplayPart::instance().backupErrorPage()->messageNumber, 50833u);
    // Leaving the error page goes back to the title.
    host->finishMenu();
    ASSERT_TRUE(runUntilPart(kTitlePart, 120));
}

TEST(LoadDisplayMessages, OnlyModesOneToThreeAreTaken)
{
    LoadDisplayPart& ldp = LoadDisplayPart::instance();
    EXPECT_EQ(ldp.receiveMessage(2, 0, 0), 1u);
    EXPECT_EQ(ldp.receiveMessage(0, 0, 0), static_cast<u32>(-1));
    EXPECT_EQ(ldp.receiveMessage(4, 0, 0), static_cast<u32>(-1));
    EXPECT_EQ(ldp.mode(), 2);
    EXPECT_EQ(ldp.receiveMessage(3, 0, 0), 1u);
    EXPECT_EQ(ldp.mode(), 3);
}

// Suspend from the menu by the pad: the menu key, down to the eighth command, Yes; the suspend
// slot is written with the field's place (the town's location in its summary) and the page
// waits for a confirm key, which starts the fade to black. Decide pressed all through that fade
// changes nothing: the field goes on until both screens are black, and only then ends for the
// title.
TEST_F(MenuLoadRunTest, SuspendLeavesForTheTitleOnlyWhenItsFadeIsOver)
{
    enterTown();
    for (int i = 0; i < 30; ++i) step();
    press(kMenuKey);
    auto* menu = static_cast<WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 60 && menu->menuPhase() != WSMenu::kPhasePages; ++i) step();
    for (int i = 0; i < 11; ++i) step();  // the root page takes input from its fifth frame
    for (int i = 0; i < 7; ++i) press(kDown);
    press(kDecide);
    auto* suspend = static_cast<world::MSSSuspend*>(menu->pages().suspend);
    for (int i = 0; i < 10 && !(menu->currentPage() == suspend && suspend->phase() == world::MSSSuspend::kChoose); ++i) step();
    ASSERT_EQ(menu->currentPage(), suspend);
    ASSERT_EQ(suspend->phase(), world::MSSSuspend::kChoose);
    gpGetGameParameter()->setSaveLocationText(0);  // the save itself stores the field's place
    press(kLeft);  // from No to Yes
    press(kDecide);
    for (int i = 0; i < 10 && suspend->phase() != world::MSSSuspend::kWaitTap; ++i) step();
    ASSERT_EQ(suspend->phase(), world::MSSSuspend::kWaitTap);
    ASSERT_TRUE(cuCheckSuspendData());
    {
        // The suspend slot's summary names the town's save point location.
        std::ifstream in(treeRoot() + "/SAVE.BIN", std::ios::binary);
        const std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(image.size(), 65536u);
        EXPECT_EQ(gameparamtool::GetU32(gameparamtool::SlotBlock(image, 3), 144), 53000u);
    }

    press(kDecide);
    ASSERT_EQ(suspend->phase(), world::MSSSuspend::kLeave);
    const auto fadedOut = [] { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); };
    const auto titleScheduled = [] {
        const world::WorldStateScheduler& scheduler = WorldPart::instance().scheduler();
        for (u32 i = 0; i < scheduler.scheduledCount(); ++i)
            if (std::strcmp(scheduler.scheduledAt(i)->wsGetString(), "goto_title") == 0) return true;
        return false;
    };
    ASSERT_FALSE(fadedOut());
    int frames = 0;
    while (!fadedOut() && frames < 100) {
        ASSERT_EQ(gmGetCurrentPartId(), WorldPart::kPartId) << "frame " << frames;
        ASSERT_EQ(menu->currentPage(), suspend) << "frame " << frames;
        ASSERT_EQ(suspend->phase(), world::MSSSuspend::kLeave) << "frame " << frames;
        ASSERT_FALSE(titleScheduled()) << "frame " << frames;
        frame::OS_SetPadWord(frames % 2 == 0 ? kDecide : 0);
        OS_GameFrame(0);
        ++frames;
    }
    frame::OS_SetPadWord(0);
    ASSERT_TRUE(fadedOut());
    EXPECT_GE(frames, 14) << "the fade runs 15 frames";
    ASSERT_TRUE(runUntilPart(kTitlePart, 300)) << "the field ends for the title after the fade";
}

}  // namespace
