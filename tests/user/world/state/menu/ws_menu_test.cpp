// The field menu host state on a field context tree: its phases frame by frame, the camera
// placements by mode, page changes, the after-menu actions and the finalize rules.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "platform/frame/view.h"
#include "system/debug/dg_sub_menu.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/math/random.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "tests/user/support/data_tree.h"
#include "tools/menu/menu_data_writer.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/menu_page_table.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/task/world_task.h"

namespace {

using world::WSMenu;

// A page that counts its frames.
class ProbePage : public world::MenuSubState {
public:
    void mssInitialize() override { ++inits; }
    void mssUpdate() override { ++updates; }
    void mssTerminate() override { ++terminates; }
    int inits = 0, updates = 0, terminates = 0;
};

// The host's pages in these tests: transitions that switch at once and a root page that
// closes the menu when an after-menu action is set; every other page only counts.
class InstantBridge : public world::MenuSubState {
public:
    void mssUpdate() override
    {
        world::MenuPageHost* host = getMenu();
        if (world::MenuSubState* from = host->getBridgeFrom()) from->mssTerminate();
        host->changeSubState(host->getBridgeTo());
    }
};
class ClosingRoot : public world::MenuSubState {
public:
    void mssInitialize() override { closing = false; }
    void mssUpdate() override
    {
        if (closing || getMenu()->getAfterAction() == 0) return;
        closing = true;
        getMenu()->startClosing();
    }
    bool closing = false;
};
class ProbePages : public world::MenuPageSet {
public:
    ProbePages()
    {
        table.bridge = &bridge;
        table.bridgeToRoot = &bridgeToRoot;
        table.root = &root;
        world::MenuSubState** slots[] = {&table.item, &table.magic, &table.equipment, &table.formation, &table.status,
                                         &table.config, &table.ability, &table.shop, &table.save, &table.suspend,
                                         &table.backupErr, &table.load, &table.farsee};
        for (u32 i = 0; i < std::size(slots); ++i) *slots[i] = &pages[i];
    }
    InstantBridge bridge, bridgeToRoot;
    ClosingRoot root;
    ProbePage pages[13];
};
[[maybe_unused]] const bool kProbePagesInstalled = (world::mssSetPageSetMaker([]() -> world::MenuPageSet* { return new ProbePages(); }), true);

// The shop and equipment pages' developer pages, as the page services bring them.
class TitledProbe : public debug::IDGSubMenu {
public:
    explicit TitledProbe(const char* title) : m_title(title) {}
    const char* name() const override { return m_title; }

private:
    const char* m_title;
};
TitledProbe g_shopProbe("SHOP");
TitledProbe g_equipmentProbe("EQUIPMENT");
world::MenuPageServices ProbeServices()
{
    world::MenuPageServices services;
    services.addShopDebugPage = [](debug::IDGSubMenu* parent) { parent->addSubMenu(&g_shopProbe); };
    services.addEquipmentDebugPage = [](debug::IDGSubMenu* parent) { parent->addSubMenu(&g_equipmentProbe); };
    services.removeShopDebugPage = [](debug::IDGSubMenu* parent) { parent->removeSubMenu(g_shopProbe.name()); };
    services.removeEquipmentDebugPage = [](debug::IDGSubMenu* parent) { parent->removeSubMenu(g_equipmentProbe.name()); };
    return services;
}
const world::MenuPageServices kProbeServices = ProbeServices();
[[maybe_unused]] const bool kProbeServicesInstalled = (world::mssSetPageServices(&kProbeServices), true);

// A host whose party is still loading weapon models while `loading` is set.
class LoadingMenu : public WSMenu {
public:
    bool isAnyWeaponLoading() override { return loading; }
    bool loading = false;
};

class WSMenuTest : public flowtest::FlowTest {
protected:
    void SetUp() override
    {
        flowtest::FlowTest::SetUp();
        GxResetAllState();
        menu_.reset(true);
        root_.wscSetMapName("t00_00");
        root_.camera.reset();
        host_ = static_cast<WSMenu*>(state("world menu"));
        // What walking schedules when it opens the menu (it is itself finished then).
        scheduler_.wssAddSchedule("world menu after");
        scheduler_.wssAddSchedule("world move");
    }
    // Initialize, then frames until the phase is reached; the frames taken (-1 past limit).
    int framesUntilPhase(WSMenu* host, s32 phase, int limit = 40)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            host->wsProcess(&root_);
            if (host->menuPhase() == phase) return frame;
        }
        return -1;
    }
    // Opens the standard menu and runs it to the pages.
    void openToPages(WSMenu* host)
    {
        host->wsClearFlags();
        host->wsInitialize(&root_);
        ASSERT_EQ(framesUntilPhase(host, WSMenu::kPhasePages), 18);
    }
    // Frames until the host finishes (-1 past limit).
    int framesUntilFinished(WSMenu* host, int limit = 40)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            host->wsProcess(&root_);
            if (host->wsIsFinished()) return frame;
        }
        return -1;
    }

    WSMenu* host_ = nullptr;
};

TEST_F(WSMenuTest, StandardOpeningWipesThenApproachesThenRunsPages)
{
    host_->wsInitialize(&root_);
    EXPECT_EQ(host_->menuPhase(), WSMenu::kPhaseOpening);
    EXPECT_EQ(host_->currentPage(), host_->pages().root);
    // Eight wipe frames (32 a frame up to 255); the sub BG0 slides in with the counter.
    for (int frame = 1; frame <= 8; ++frame) {
        host_->wsProcess(&root_);
        const s32 c = std::min(32 * frame, 255);
        EXPECT_EQ(host_->enclosure()->counter(), c) << frame;
        EXPECT_EQ(GxGetEngineState(1).bgOffsetX[0], 255 - c) << frame;
        EXPECT_EQ(GxGetEngineState(1).window[0].x, std::min(c + 1, 255)) << frame;
        EXPECT_EQ(host_->menuPhase(), WSMenu::kPhaseOpening);
    }
    // The frame after the counter reached 255 places the camera and starts the approach,
    // with the lower screen's slide on the display interrupt.
    host_->wsProcess(&root_);
    EXPECT_EQ(host_->menuPhase(), WSMenu::kPhaseApproach);
    EXPECT_EQ(root_.camera.enabled, 0);
    EXPECT_TRUE(world::MSSMenuStatusBGScroll::instance().isVBlankRegistered());
    for (int frame = 1; frame <= 8; ++frame) {
        host_->wsProcess(&root_);
        ds::CBlankTask::runVBlankTasks();
        const s32 c = std::min(32 * frame, 255);
        EXPECT_EQ(GxGetEngineState(1).bgOffsetX[3], 255 - c) << frame;
        EXPECT_EQ(host_->menuPhase(), WSMenu::kPhaseApproach);
    }
    ProbePage probe;
    host_->wsProcess(&root_);
    EXPECT_EQ(host_->menuPhase(), WSMenu::kPhasePages);
    EXPECT_FALSE(world::MSSMenuStatusBGScroll::instance().isVBlankRegistered());
    // The view stands on the menu view.
    EXPECT_EQ(Emu3dGlobalGetCameraPos()->z, host_->menuView().position.z);
    EXPECT_EQ(Emu3dGlobalGetCameraTarget()->y, host_->menuView().target.y);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), static_cast<u32>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3));
    EXPECT_TRUE(host_->hintBubble().isShown());
    // Pages run from the next frame.
    host_->changeSubState(&probe);
    host_->wsProcess(&root_);
    EXPECT_EQ(probe.updates, 1);
    host_->wsFinalize(&root_);
    EXPECT_EQ(probe.terminates, 1);
    EXPECT_EQ(root_.camera.enabled, 1);
}

TEST_F(WSMenuTest, CameraPlacementByMode)
{
    // The field camera behind the party at its default offset, target away from the origin.
    const FixedVec3 target{8192, 4096, -12288};
    const FixedVec3 position{8192, 4096 + 368640, -12288 + 348160};
    for (u32 mode = 0; mode < 6; ++mode) {
        menu_.mode = mode;
        root_.camera.reset();
        root_.camera.setTarget(target);
        root_.camera.setPosition(position);
        // The camera follows nothing, so applying it keeps the placement.
        host_->wsClearFlags();
        host_->wsInitialize(&root_);
        ASSERT_EQ(framesUntilPhase(host_, WSMenu::kPhaseApproach), 9) << mode;
        const world::MenuView& v = host_->menuView();
        if (mode == 4) {
            EXPECT_EQ(v.position.y, 218239);
            EXPECT_EQ(v.position.z, 161818);
            EXPECT_EQ(v.target.y, -135516);
            EXPECT_EQ(v.target.z, -186342);
        } else {
            EXPECT_EQ(v.position.x, 8192 + 8 * 4096) << mode;
            EXPECT_EQ(v.position.y, 4096 + 21 * 4096) << mode;
            EXPECT_EQ(v.position.z, -12288 + 44 * 4096) << mode;
            EXPECT_EQ(v.target.z, -12288 - 10 * 4096) << mode;
        }
        // Opened from a vehicle (modes 3 and 4): entry 5 is off while the menu runs.
        EXPECT_EQ(menu_.isSubMenuDisabled(5), mode == 3 || mode == 4) << mode;
        host_->wsFinalize(&root_);
        EXPECT_FALSE(menu_.isSubMenuDisabled(5)) << mode;
        // Ended during the approach: the slide is off the display interrupt.
        EXPECT_FALSE(world::MSSMenuStatusBGScroll::instance().isVBlankRegistered()) << mode;
        EXPECT_EQ(world::MSSMenuStatusBGScroll::instance().counter, nullptr) << mode;
    }
}

TEST_F(WSMenuTest, ApproachMovesHalfTheRemainingWayEachFrame)
{
    root_.camera.setTarget(FixedVec3{0, 0, 0});
    root_.camera.setPosition(FixedVec3{0, 368640, 348160});
    host_->wsInitialize(&root_);
    ASSERT_EQ(framesUntilPhase(host_, WSMenu::kPhaseApproach), 9);
    const FixedVec3 start = host_->view().position;
    const FixedVec3 goal = host_->menuView().position;
    host_->wsProcess(&root_);
    // (goal - start) * 0.5 rounded as (p + 2048) >> 12, added.
    EXPECT_EQ(host_->view().position.y, start.y + (((goal.y - start.y) * 2048 + 2048) >> 12));
    EXPECT_EQ(Emu3dGlobalGetCameraPos()->y, host_->view().position.y);
    host_->wsFinalize(&root_);
}

TEST_F(WSMenuTest, AfterMenuActions)
{
    const struct {
        s32 action;
        std::vector<std::string> schedule;
    } cases[] = {
        {0, {"world menu after", "world move"}},
        {1, {"world menu after"}},
        {2, {"world menu after", "camp", "world move"}},
        {3, {"world menu after", "veilstep"}},
        {4, {"world menu after", "telepo"}},
        {5, {"world menu after", "world encount2", "world encount set"}},
        {6, {"world menu after", "use sexual book"}},
        {9, {"world menu after"}},
    };
    for (const auto& c : cases) {
        while (scheduler_.scheduledCount() > 0) scheduler_.wssRemoveSchedule(scheduler_.scheduledAt(0)->wsGetString());
        scheduler_.wssAddSchedule("world menu after");
        scheduler_.wssAddSchedule("world move");
        sound_.battleMusic = 0;
        openToPages(host_);
        // A page returns to the root with the action; the root then closes the menu.
        host_->bridgeToRoot(host_->pages().shop, c.action, 5020);
        EXPECT_EQ(host_->getBridgeTo(), host_->pages().root);
        host_->wsProcess(&root_);
        EXPECT_EQ(host_->currentPage(), host_->pages().root);
        if (c.action == 0) host_->startClosing();
        // Closing: eight frames, then the action and the end.
        EXPECT_EQ(framesUntilFinished(host_), c.action == 0 ? 9 : 10) << c.action;
        EXPECT_EQ(scheduled(), c.schedule) << c.action;
        EXPECT_EQ(sound_.battleMusic, c.action == 5 ? 1 : 0) << c.action;
        EXPECT_EQ(host_->afterValue(), 5020);
        host_->wsFinalize(&root_);
    }
}

TEST_F(WSMenuTest, PagesWaitForWeaponModelsExceptOnTheLoadPage)
{
    LoadingMenu host;
    ProbePage probe;
    openToPages(&host);
    host.changeSubState(&probe);
    host.loading = true;
    host.wsProcess(&root_);
    EXPECT_EQ(probe.updates, 0);
    host.loading = false;
    host.wsProcess(&root_);
    EXPECT_EQ(probe.updates, 1);
    host.wsFinalize(&root_);

    // The load page opened directly: pages start in the enclosure's first frame and run
    // whatever the models do.
    menu_.directPage = WSMenu::kPageLoad;
    ProbePage loadProbe;
    host.wsClearFlags();
    host.wsInitialize(&root_);
    EXPECT_EQ(host.menuPhase(), WSMenu::kPhaseDirect);
    host.changeSubState(&loadProbe);
    host.loading = true;
    host.wsProcess(&root_);
    EXPECT_EQ(host.menuPhase(), WSMenu::kPhasePages);
    host.wsProcess(&root_);
    EXPECT_EQ(loadProbe.updates, 1);
    host.wsFinalize(&root_);
}

TEST_F(WSMenuTest, OtherDirectPagesOpenBehindTheCurtainWithNoPage)
{
    menu_.directPage = WSMenu::kPageConfig;
    host_->wsInitialize(&root_);
    EXPECT_EQ(host_->menuPhase(), WSMenu::kPhaseDirect);
    EXPECT_EQ(root_.camera.enabled, 0);
    // The curtain covers the screen in ten frames (eight of wipe, two held).
    EXPECT_EQ(framesUntilPhase(host_, WSMenu::kPhasePages), 10);
    EXPECT_EQ(host_->curtain().phase(), world::MSSCurtain::kCovered);
    EXPECT_EQ(host_->currentPage(), nullptr);
    // Its closing wipe: eight frames, then the end.
    host_->startClosing();
    EXPECT_EQ(framesUntilFinished(host_), 9);
    host_->wsFinalize(&root_);
}

// The navigation map's picture (lower BG slot 4) goes when the standard opening sets up the
// lower screen; the direct opening hides the field and takes its fog (slot 5) as well.
TEST_F(WSMenuTest, OpeningsReleaseTheNavigationMapScreens)
{
    CellBank screen;
    auto loadScreens = [&] {
        for (int slot : {4, 5, 6}) ASSERT_EQ(Emu2dLoadBgScreen(slot, &screen, static_cast<u32>(slot)), slot);
    };
    auto loaded = [](int slot) { return Emu2dGetBgLayer(slot)->quads != nullptr; };

    loadScreens();
    host_->wsInitialize(&root_);
    EXPECT_EQ(framesUntilPhase(host_, WSMenu::kPhaseApproach), 9);
    EXPECT_FALSE(loaded(4));
    EXPECT_TRUE(loaded(5));
    EXPECT_TRUE(loaded(6));
    host_->wsFinalize(&root_);

    loadScreens();
    menu_.directPage = WSMenu::kPageConfig;
    host_->wsClearFlags();
    host_->wsInitialize(&root_);
    ASSERT_EQ(framesUntilPhase(host_, WSMenu::kPhasePages), 10);
    EXPECT_FALSE(loaded(4));
    EXPECT_FALSE(loaded(5));
    EXPECT_TRUE(loaded(6));
    host_->wsFinalize(&root_);
    Emu2dReleaseAllBgScreens();
}

TEST_F(WSMenuTest, ShopOpensDirectlyAndPausesTheEventTask)
{
    // A menu before, closed by its root page.
    openToPages(host_);
    host_->bridgeToRoot(host_->pages().shop, 9, 0);
    ASSERT_NE(framesUntilFinished(host_), -1);
    host_->wsFinalize(&root_);

    world::WorldTask* events = new world::WorldTask("event exec");
    menu_.directPage = WSMenu::kPageShop;
    host_->wsClearFlags();
    host_->wsInitialize(&root_);
    EXPECT_EQ(framesUntilPhase(host_, WSMenu::kPhasePages), 10);
    EXPECT_EQ(host_->getBridgeTo(), host_->pages().shop);
    EXPECT_FALSE(events->wtIsActive());
    // The shop closes with action 1; the root page then closes the menu behind it.
    host_->wsProcess(&root_);
    EXPECT_EQ(host_->currentPage(), host_->pages().shop);
    host_->bridgeToRoot(host_->pages().shop, WSMenu::kAfterShop, 0);
    host_->wsProcess(&root_);
    EXPECT_EQ(host_->currentPage(), host_->pages().root);
    host_->wsProcess(&root_);
    EXPECT_EQ(host_->menuPhase(), WSMenu::kPhaseClosing);
    EXPECT_EQ(framesUntilFinished(host_), 9);
    host_->wsFinalize(&root_);
    world::WorldTask::wtDeleteTask(events);
}

TEST_F(WSMenuTest, PageChanges)
{
    openToPages(host_);
    ProbePage a;
    host_->changeSubState(&a);
    EXPECT_EQ(a.getMenu(), host_);
    EXPECT_EQ(a.inits, 1);
    // Through the bridge: the old page ends only when the bridge runs.
    host_->bridgeToSubState(host_->pages().save);
    EXPECT_EQ(a.terminates, 0);
    EXPECT_EQ(host_->getBridgeFrom(), &a);
    host_->wsProcess(&root_);
    EXPECT_EQ(a.terminates, 1);
    EXPECT_EQ(host_->currentPage(), host_->pages().save);
    // Models are asked for the item, magic, equipment, status and ability pages only.
    EXPECT_EQ(host_->partyModel(0).order, world::kNoOrder);
    EXPECT_TRUE(host_->arePartyModelsReady());
    const struct {
        s32 id;
    } ids[] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}};
    for (const auto& row : ids) EXPECT_EQ(host_->getPageId(host_->getPage(row.id)), row.id);
    EXPECT_EQ(host_->getPageId(&a), -1);
    EXPECT_EQ(host_->getPageId(host_->pages().farsee), -1);
    host_->wsFinalize(&root_);
}

TEST_F(WSMenuTest, FinalizeRemovesProhibitedPairsExceptOnT21)
{
    for (const char* map : {"t00_00", "t21_00"}) {
        root_.wscSetMapName(map);
        menu_.reset(true);
        menu_.setItemPermission(4023, world::WSCMenu::kForbid);
        menu_.setItemPermission(5023, world::WSCMenu::kForbid);
        menu_.setItemPermission(5024, world::WSCMenu::kForbid);
        host_->wsClearFlags();
        host_->wsInitialize(&root_);
        host_->wsFinalize(&root_);
        const bool keeps = std::strcmp(map, "t21_00") == 0;
        EXPECT_EQ(menu_.getItemPermission(4023), keeps ? world::WSCMenu::kForbid : 0u) << map;
        EXPECT_EQ(menu_.getItemPermission(5023), keeps ? world::WSCMenu::kForbid : 0u) << map;
        EXPECT_EQ(menu_.getItemPermission(5024), world::WSCMenu::kForbid) << map;
    }
}

TEST_F(WSMenuTest, ClearedGameUsesTheClearLocationAndLeavesTheControlMode)
{
    const usertest::Bytes bytes = menutool::WriteSavePointTable({{"t00", 50100}, {"clear", 50900}});
    host_->savePoints().setBytes(bytes.data(), static_cast<u32>(bytes.size()));
    host_->wsInitialize(&root_);
    EXPECT_EQ(host_->saveLocationText(), 50100);
    OS_SetControlMode(0);
    host_->wsProcess(&root_);
    EXPECT_EQ(OS_GetControlMode(), 1u);
    host_->wsFinalize(&root_);

    evt::FlagManager::set(0, 987);
    host_->wsClearFlags();
    host_->wsInitialize(&root_);
    EXPECT_EQ(host_->saveLocationText(), 50900);
    OS_SetControlMode(0);
    host_->wsProcess(&root_);
    EXPECT_EQ(OS_GetControlMode(), 0u);
    host_->wsFinalize(&root_);
    host_->savePoints().release();
}

TEST_F(WSMenuTest, WallpaperScrollsAndWrapsAt128)
{
    bool sawMinusTwo = false;
    for (u32 seed = 1; seed < 64 && !sawMinusTwo; ++seed) {
        RandomSeed(seed);
        host_->wsClearFlags();
        host_->wsInitialize(&root_);
        const s16 dx = host_->wallpaperSpeed()[0], dy = host_->wallpaperSpeed()[1];
        for (s16 d : {dx, dy}) EXPECT_TRUE(d == -2 || d == -1 || d == 1) << d;
        s32 x = 0, y = 0;
        for (int frame = 0; frame < 70; ++frame) {
            host_->wsProcess(&root_);
            x = (x + dx) & 127;
            y = (y + dy) & 127;
            ASSERT_EQ(host_->wallpaperOffset()[0], x);
            ASSERT_EQ(host_->wallpaperOffset()[1], y);
            EXPECT_EQ(GxGetEngineState(0).bgOffsetX[2], x);
            EXPECT_EQ(GxGetEngineState(1).bgOffsetY[2], y);
        }
        host_->wsFinalize(&root_);
        sawMinusTwo = dx == -2;
    }
    // A step of -2 from 0 lands on 126.
    EXPECT_TRUE(sawMinusTwo);
}

// The pages that wait for the party's menu models ask the menu about its own five records:
// one record still at work holds them back; done or idle records let them go.
TEST_F(WSMenuTest, TheMenuModelsAreIdleOnlyWhenEveryRecordIsIdleOrDone)
{
    openToPages(host_);
    world::MenuModelRecord* records = host_->menuModels();
    for (u32 i = 0; i < 5; ++i) records[i].state = world::kModelStateIdle;
    EXPECT_TRUE(host_->areMenuModelsIdle());
    records[4].state = 1;
    EXPECT_FALSE(host_->areMenuModelsIdle());
    records[4].state = world::kModelStateDone;
    EXPECT_TRUE(host_->areMenuModelsIdle());
    host_->wsFinalize(&root_);
}

TEST_F(WSMenuTest, MenuAfterRestoresTheFieldLayersInOneFrame)
{
    world::WorldState* after = state("world menu after");
    EXPECT_EQ(runAlone(after, 5), 1);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), static_cast<u32>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3));
    EXPECT_EQ(GxGetEngineState(1).bgPriority[0], 1);
    EXPECT_EQ(GxGetEngineState(0).bgPriority[0], 3);
}

TEST_F(WSMenuTest, MissingMenuNodeIsFatal)
{
    root_.wscRemoveNode("menu");
    EXPECT_DEATH(host_->wsInitialize(&root_), "wscMenu");
}

}  // namespace

namespace {

// The pages' sprite pool: listed once however often it is set up, a null set-up keeps the
// pool, and a host that goes away takes its pool off the sprite manager.
TEST(MenuLowerScreen, DefaultsGiveThePrioritiesAndEveryPlane)
{
    GxResetAllState();
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG3);
    world::mssSetSubScreenDefaults();
    const GxEngineState& sub = GxGetEngineState(1);
    EXPECT_EQ(sub.bgPriority[0], 2);
    EXPECT_EQ(sub.bgPriority[1], 1);
    EXPECT_EQ(sub.bgPriority[2], 3);
    EXPECT_EQ(sub.bgPriority[3], 0);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0x1Fu);
}

TEST(MenuSpritePool, SetUpReleasedAndForgotten)
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    manager.initialize(false);
    sys2d::Sprite3d pool[world::kMssPoolSprites];
    sys2d::Sprite3d other[world::kMssPoolSprites];
    pool[3].position[0] = 7 << 12;
    pool[3].priority = 5;
    auto listed = [&](const sys2d::Sprite3d* sprites) {
        u32 n = 0;
        for (u32 i = 0; i < world::kMssPoolSprites; ++i)
            n += manager.indexOfSprite(const_cast<sys2d::Sprite3d*>(&sprites[i])) >= 0 ? 1 : 0;
        return n;
    };

    world::mssSetupSpritePool(pool);
    world::mssSetupSpritePool(nullptr);
    EXPECT_EQ(world::mssSpritePool(), pool);
    EXPECT_EQ(manager.spriteCount(), world::kMssPoolSprites);
    for (const sys2d::Sprite3d& sprite : pool) {
        EXPECT_NE(sprite.flags & sys2d::SPRITE_HIDDEN, 0u);
        EXPECT_NE(sprite.flags & sys2d::SPRITE_ANIM_STOPPED, 0u);
        EXPECT_EQ(sprite.priority, 32);
        EXPECT_EQ(sprite.position[0], 320 << 12);
        EXPECT_EQ(sprite.position[1], 240 << 12);
    }

    world::mssReleaseSpritePool();
    EXPECT_EQ(manager.spriteCount(), 0u);
    EXPECT_EQ(world::mssSpritePool(), pool);
    world::mssSetupSpritePool(nullptr);
    EXPECT_EQ(listed(pool), world::kMssPoolSprites);

    world::mssForgetSpritePool(other);  // not the pool: nothing changes
    EXPECT_EQ(listed(pool), world::kMssPoolSprites);
    world::mssForgetSpritePool(pool);
    EXPECT_EQ(listed(pool), 0u);
    EXPECT_EQ(world::mssSpritePool(), nullptr);
    for (const sys2d::Sprite3d& sprite : pool) EXPECT_EQ(sprite.flags & sys2d::SPRITE_REGISTERED, 0u);
    manager.terminate();
}

TEST(WSMenuDebugPages, AddedUnderTheParentAndTakenAwayAgain)
{
    debug::DGCategory parent("MENU");
    world::WSMenu::addDebugPages(&parent);
    const char* titles[] = {"Layout", "CAMERA", "TIMER", "SHOP", "EQUIPMENT"};
    for (u32 i = 0; i < 5; ++i) {
        ASSERT_NE(parent.subMenu(i), nullptr) << i;
        EXPECT_STREQ(parent.subMenu(i)->name(), titles[i]);
    }
    EXPECT_EQ(parent.subMenu(5), nullptr);
    world::WSMenu::removeDebugPages(&parent);
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) EXPECT_EQ(parent.subMenu(i), nullptr) << i;
}

}  // namespace
