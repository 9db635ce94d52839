// The walking checks: encounters, damage floors, save areas, talking, the menu key and the
// suspend-save request.
#include "tests/user/world/state/walk/walk_fixture.h"

#include <cstring>

#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/math/random.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/player/player.h"
#include "user/state/param/game_parameter.h"
#include "user/menu/map_name_window.h"
#include "user/menu/reward_window.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/task/user/chr/env_effect_task.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/standard_tasks.h"
#include "user/world/task/user/map2d/navi_map_icon.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/menu_page_table.h"
#include "user/world/state/user/menu/ws_menu.h"

namespace {

// The menu hosts of these tests carry a map view page that keeps the icon's shown flag it is
// handed through the page services.
class MapViewProbe : public world::MenuSubState {
public:
    void mssUpdate() override {}
    u8 shown = 0;
};
class ProbePages : public world::MenuPageSet {
public:
    ProbePages() { table.farsee = &mapView; }
    MapViewProbe mapView;
};
world::MenuPageServices ProbeServices()
{
    world::MenuPageServices services;
    services.copyMapViewPlayerIcon = [](world::MenuSubState* page, u8 shown) { static_cast<MapViewProbe*>(page)->shown = shown; };
    return services;
}
const world::MenuPageServices kProbeServices = ProbeServices();
[[maybe_unused]] const bool kProbePagesInstalled =
    (world::mssSetPageSetMaker([]() -> world::MenuPageSet* { return new ProbePages(); }), world::mssSetPageServices(&kProbeServices), true);

using walktest::WalkTest;

class WalkCheckTest : public WalkTest {
protected:
    void SetUp() override
    {
        WalkTest::SetUp();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 id = 0; id < 15; ++id) party.leave(id);
        party.join(0, 0);
        level_ = party.getAverageLevel(-1);
        if (level_ < 1) level_ = 1;
    }
    void TearDown() override
    {
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 id = 0; id < 15; ++id) {
            party.getPlayer(static_cast<u32>(id))->getConditions().clearAll();
            party.leave(id);
        }
        WalkTest::TearDown();
    }
    // Encounter corrections (first, second, third) at an area level `offset` from the party's.
    void encounterRow(s32 offset, float a, float b, float c)
    {
        orvtool::MapParamTables t;
        t.encount[0].areaLevel = static_cast<s16>(level_ + offset);
        t.encount[0].revise[0] = a;
        t.encount[0].revise[1] = b;
        t.encount[0].revise[2] = c;
        t.battleMap[0].formation[1] = 255;  // area 1 is a save area
        loadTown(t);
    }
    void awayFromEntry()
    {
        root_.position = {0, 0, 0};
        player_->moSetPosition({6 * 4096, 0, 0});
        walk_->moving = 1;
        debug_.encounterMode = 0;
    }
    s32 level_ = 1;
};

// The chance rises by 5 each time the moving frames pass the threshold (the correction the
// level difference picks), and the frame counter starts again.
TEST_F(WalkCheckTest, EncounterChanceRisesByFiveEachThresholdFrames)
{
    struct Case {
        s32 offset;  // area level minus the party's average
        int framesPerStep;
    };
    const Case cases[] = {{0, 11}, {1, 11}, {-1, 11}, {-2, 21}, {-5, 21}, {2, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        encounterRow(c.offset, -1.0f, 10.5f, 20.9f);
        awayFromEntry();
        walk_->stepCounter = 0;
        walk_->encounterChance = 0;
        for (int round = 1; round <= 3; ++round) {
            const int frames = c.framesPerStep ? c.framesPerStep : 30;
            for (int i = 0; i < frames; ++i) walk_->rollEncounter();
            EXPECT_EQ(walk_->encounterChance, c.framesPerStep ? 5 * round : 0);
            EXPECT_EQ(walk_->stepCounter, c.framesPerStep ? 0 : 0);
        }
    }
}

TEST_F(WalkCheckTest, TheChanceWrapsAtOneHundred)
{
    encounterRow(0, 0.0f, 0.0f, 0.0f);  // threshold 0: every moving frame
    awayFromEntry();
    walk_->encounterChance = 90;
    walk_->rollEncounter();
    EXPECT_EQ(walk_->encounterChance, 95);
    EXPECT_FALSE(walk_->rollEncounter());  // the chance is 0 now, which never meets a battle
    EXPECT_EQ(walk_->encounterChance, 0);
    walk_->rollEncounter();
    EXPECT_EQ(walk_->encounterChance, 5);
}

TEST_F(WalkCheckTest, NoBattleStandingStillOrBeforeLeavingTheEntryPlace)
{
    encounterRow(0, 0.0f, 0.0f, 0.0f);
    awayFromEntry();
    walk_->encounterChance = 95;
    walk_->moving = 0;
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(walk_->rollEncounter());
    EXPECT_EQ(walk_->stepCounter, 0);
    walk_->moving = 1;
    player_->moSetPosition({4 * 4096, 0, 0});  // under 5 units from the entry, same facing
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(walk_->rollEncounter());
    EXPECT_EQ(walk_->stepCounter, 0);
    player_->rotation[1] = 0x100;  // turned: it has left
    walk_->rollEncounter();
    EXPECT_EQ(walk_->stepCounter, 0);
    EXPECT_EQ(walk_->encounterChance, 0);  // 95 + 5
    // A save area never meets a battle.
    player_->areaAttribute = 1;
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(walk_->rollEncounter());
    EXPECT_EQ(walk_->encounterChance, 0);
}

TEST_F(WalkCheckTest, DebugModesDecideAtOnceWhileMoving)
{
    encounterRow(0, 50.0f, 50.0f, 50.0f);
    awayFromEntry();
    for (s32 mode : {2, 3}) {
        debug_.encounterMode = mode;
        EXPECT_TRUE(walk_->rollEncounter()) << mode;
    }
    debug_.encounterMode = 1;
    EXPECT_FALSE(walk_->rollEncounter());
    EXPECT_EQ(walk_->stepCounter, 0);
}

// A pending encounter starts the battle the next frame: the place to come back to, the
// music, and the two encounter states.
TEST_F(WalkCheckTest, APendingEncounterHandsOverToTheEncounterStates)
{
    player_->moSetPosition({3 * 4096, 0, 2 * 4096});
    player_->rotation[1] = 0x4000;
    walk_->encounterPending = 1;
    walk_->checkEncounter();
    EXPECT_TRUE(walk_->wsIsFinished());
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"world encount2", "world encount set"}));
    EXPECT_EQ(root_.direction[1], 0x4000);
    EXPECT_EQ(sound_.battleMusic, 1);
    EXPECT_EQ(walktest::suspendSaves(), 1);
}

TEST_F(WalkCheckTest, FloorDamageLeavesEveryoneStanding)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    party.join(1, 1);
    party.join(2, 2);
    party.join(3, 3);
    struct Member {
        u32 id;
        s32 hp, maximum;
        s32 condition;  // -1 none
        s32 after;
    };
    const Member members[] = {{0, 30, 300, -1, 1}, {1, 51, 400, -1, 1}, {2, 200, 500, -1, 150}, {3, 80, 600, 15, 80}};
    for (const Member& m : members) {
        pl::Player* p = party.findMemberById(m.id);
        p->getHp().current = m.hp;
        p->getHp().maximum = m.maximum;
        p->getConditions().clearAll();
        if (m.condition >= 0) p->getConditions().set(m.condition);
    }
    player_->damageAttribute = 0;
    walk_->moving = 1;
    player_->previousPosition = {0, 0, 0};
    player_->moSetPosition({10 * 4096, 0, 0});
    walk_->checkFloorDamage();  // 10 of the 15 units
    EXPECT_EQ(party.findMemberById(2)->getHp().current, 200);
    player_->moSetPosition({5 * 4096, 0, 0});
    walk_->checkFloorDamage();
    for (const Member& m : members) EXPECT_EQ(party.findMemberById(m.id)->getHp().current, m.after) << m.id;
    EXPECT_EQ(walk_->floorDistance, world::WSMove::kFloorDistance);
    // The next tick at the boundaries: 50 HP becomes 1, 52 loses 50, 1 stays.
    party.findMemberById(0)->getHp().current = 50;
    party.findMemberById(1)->getHp().current = 52;
    party.findMemberById(2)->getHp().current = 1;
    player_->previousPosition = {0, 0, 0};
    player_->moSetPosition({15 * 4096, 0, 0});
    walk_->checkFloorDamage();
    EXPECT_EQ(party.findMemberById(0)->getHp().current, 1);
    EXPECT_EQ(party.findMemberById(1)->getHp().current, 2);
    EXPECT_EQ(party.findMemberById(2)->getHp().current, 1);
    EXPECT_NE(walk_->flashTask, nullptr);
    EXPECT_EQ(walktest::menuSounds().back(), 18u);
}

// A poisoned member loses 1 a tick down to 1; without a damage floor nothing else happens.
TEST_F(WalkCheckTest, PoisonTakesOneDownToOne)
{
    pl::Player* p = pl::PlayerParty::instance().findMemberById(0);
    p->getHp().maximum = 90;
    p->getHp().current = 2;
    p->getConditions().clearAll();
    p->getConditions().set(8);
    walk_->moving = 1;
    for (int tick = 0; tick < 3; ++tick) {
        player_->previousPosition = {0, 0, 0};
        player_->moSetPosition({15 * 4096, 0, 0});
        walk_->checkFloorDamage();
    }
    EXPECT_EQ(p->getHp().current, 1);
}

TEST_F(WalkCheckTest, TheFirstSaveAreaShowsItsMessageOnlyOnce)
{
    encounterRow(0, 1.0f, 1.0f, 1.0f);
    player_->areaAttribute = 1;
    walk_->checkSaveArea();
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"1stsp", "world move"}));
    EXPECT_TRUE(evt::FlagManager::isOn(0, 3));
    EXPECT_EQ(menu_.saveArea, 1);
    EXPECT_FALSE(menu_.isSubMenuDisabled(world::WSCMenu::kSaveEntry));
    EXPECT_EQ(walk_->saveAreaState, 1u);

    player_->areaAttribute = 0;
    walk_->checkSaveArea();
    EXPECT_EQ(menu_.saveArea, 0);
    EXPECT_TRUE(menu_.isSubMenuDisabled(world::WSCMenu::kSaveEntry));
    player_->areaAttribute = 1;
    walk_->checkSaveArea();
    EXPECT_EQ(menu_.saveArea, 1);
    EXPECT_EQ(scheduled().size(), 2u);  // no second message
}

TEST_F(WalkCheckTest, FacingAndSideTests)
{
    const s32 facingZ[3] = {0, 0, 0};
    struct Case {
        FixedVec3 target;
        bool facing;
        s32 side;
    };
    const Case cases[] = {{{0, 0, 4096}, true, 2},   {{4096, 0, 4096}, true, 1},  {{-4096, 0, 4096}, true, 0},
                          {{4096, 0, 0}, false, 1},  {{0, 0, -4096}, false, 2}, {{-4096, 0, -4096}, false, 0},
                          {{2048, 0, 4096}, true, 1}, {{0, 0, 0}, false, -1},
                          // About 60° off: these targets give a ratio of exactly 2049 (facing)
                          // and 2048 (not).
                          {{7090, 0, 4096}, true, 1},  {{7092, 0, 4096}, false, 1},
                          {{-7090, 0, 4096}, true, 0}, {{-7092, 0, 4096}, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.z);
        EXPECT_EQ(world::isFacing({0, 0, 0}, facingZ, c.target), c.facing);
        EXPECT_EQ(world::sideOf(0, {0, 0, 0}, c.target), c.side);
    }
}

// The decide key talks to a partner in front; one behind the player is ignored.
TEST_F(WalkCheckTest, APartnerBehindThePlayerIsIgnored)
{
    auto* npc = new object::NPCObject("n020", 20);
    npc->setTalkFlag(object::kTalkNoTurn, true);
    struct Case {
        FixedVec3 at;
        bool talks;
    };
    for (const Case& c : {Case{{0, 0, -3 * 4096}, false}, Case{{4096, 0, 3 * 4096}, true}}) {
        npc->moSetPosition(c.at);
        event_.eventEntry = 20;
        event_.partnerId = 20;
        event_.partner = npc;
        walk_->wsClearFlags();
        walk_->talkStarted = 0;
        input_.hold = 0;
        input_.trigger = world::kKeyDecide;
        walk_->checkInteraction();
        EXPECT_EQ(walk_->talkStarted, c.talks ? 1 : 0);
        EXPECT_EQ(walk_->wsIsFinished(), c.talks);
        EXPECT_EQ(event_.eventEntry, c.talks ? 20 : -1);
    }
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"field event prepare", "field event"}));
    EXPECT_EQ(event_.partnerTurned, 1);
}

// Decide while a character touches the player from behind: nobody talks, and the vehicle
// in reach is not boarded either; without the character the same press boards it.
TEST_F(WalkCheckTest, DecideWithACharacterBehindBoardsNoVehicle)
{
    root_.wscSetMapName("f01_00");
    auto* hover = new object::VOHover("hover", 30);
    vehicle_.wscSetVehicleStayingMap(hover->type, 1);
    auto* npc = new object::NPCObject("n021", 21);
    npc->moSetPosition({0, 0, -3 * 4096});
    for (const bool touched : {true, false}) {
        SCOPED_TRACE(touched);
        event_.eventEntry = touched ? 21 : -1;
        event_.partnerId = 21;
        event_.partner = npc;
        vehicle_.wscSetRidingVehicle(hover);
        walk_->wsClearFlags();
        walk_->vehicleStarted = 0;
        input_.hold = 0;
        input_.trigger = world::kKeyDecide;
        walk_->checkInteraction();
        EXPECT_EQ(walk_->talkStarted, 0);
        EXPECT_EQ(walk_->vehicleStarted, touched ? 0 : 1);
        EXPECT_EQ(walk_->wsIsFinished(), !touched);
    }
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"into vehicle"}));
}

// The menu key after its two-frame cooldown, unless flag 4 of bank 0 forbids; the suspend
// save the preparation asked for is written once.
TEST_F(WalkCheckTest, MenuKeyAndTheSuspendSaveRequest)
{
    input_.hold = world::kKeyX;
    EXPECT_FALSE(walk_->checkMenuKey());
    EXPECT_FALSE(walk_->checkMenuKey());
    EXPECT_TRUE(walk_->checkMenuKey());
    evt::FlagManager::set(0, 4);
    EXPECT_FALSE(walk_->checkMenuKey());
    evt::FlagManager::clear(0, 4);

    OS_SetAutoSaveRequest(1);
    input_.hold = 0;
    EXPECT_FALSE(walk_->checkMenuKey());
    EXPECT_EQ(walktest::suspendSaves(), 1);
    EXPECT_EQ(OS_GetAutoSaveRequest(), 0);
    walk_->checkMenuKey();
    EXPECT_EQ(walktest::suspendSaves(), 1);

    // In a dungeon off the map's areas the request waits.
    root_.wscSetMapName("d03_01");
    player_->areaAttribute = -1;
    OS_SetAutoSaveRequest(1);
    input_.hold = world::kKeyX;
    EXPECT_FALSE(walk_->checkMenuKey());
    EXPECT_EQ(OS_GetAutoSaveRequest(), 1);
    EXPECT_EQ(walktest::suspendSaves(), 1);
    player_->areaAttribute = 2;
    EXPECT_TRUE(walk_->checkMenuKey());
    EXPECT_EQ(OS_GetAutoSaveRequest(), 0);
    EXPECT_EQ(walktest::suspendSaves(), 2);
}

// Every eighth call looks at the ground's effect: type 3 starts the shimmer task, another
// ground's 0 ends it.
TEST_F(WalkCheckTest, TheEnvironmentEffectFollowsTheGround)
{
    orvtool::MapParamTables t;
    t.envEffect[0].effects[1] = 3;
    t.envEffect[0].effects[2] = 2;
    loadTown(t);
    player_->envAttribute = 1;
    walk_->updateEnvEffect(player_);
    auto* task = static_cast<world::WTEnvEffect*>(world::WorldTask::wtFindTask("env effect"));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->type(), 3);
    player_->envAttribute = 2;  // type 2 has no handlers, but only every eighth call looks
    for (int i = 0; i < 7; ++i) walk_->updateEnvEffect(player_);
    EXPECT_NE(world::WorldTask::wtFindTask("env effect"), nullptr);
    walk_->updateEnvEffect(player_);
    EXPECT_EQ(world::WorldTask::wtFindTask("env effect"), nullptr);
    player_->envAttribute = 4;
    for (int i = 0; i < 7; ++i) walk_->updateEnvEffect(player_);
    EXPECT_DEATH(walk_->updateEnvEffect(player_), "index over");
}

// Opening the menu: the mode by the map's kind, the menu states, and the warp item refused
// while the jump history cannot go back.
TEST_F(WalkCheckTest, TheMenuOpensWithTheModeOfTheMap)
{
    struct Case {
        const char* map;
        u32 saveArea;
        u32 mode;
    };
    const Case cases[] = {{"t05_00", 0, 1}, {"t05_00", 1, 0}, {"d02_01", 0, 2}, {"d02_01", 1, 0}, {"x01", 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.saveArea);
        root_.wscSetMapName(c.map);
        menu_.mode = 7;
        menu_.directPage = 3;
        walk_->wsClearFlags();
        walk_->saveAreaState = c.saveArea;
        walk_->menuRequested = 1;
        walktest::menuSounds().clear();
        EXPECT_TRUE(walk_->checkMenuAndPanel());
        EXPECT_EQ(menu_.mode, c.mode);
        EXPECT_EQ(menu_.directPage, 0u);
        EXPECT_EQ(walktest::menuSounds(), (std::vector<u32>{4}));
        EXPECT_TRUE(walk_->wsIsFinished());
        EXPECT_EQ(menu_.getItemPermission(4512), world::WSCMenu::kForbid);
    }
}

// R opens the lower screen's map and closes it again; not in the "t23_" towns.
TEST_F(WalkCheckTest, RTogglesTheLowerScreenMap)
{
    menu::LowerScreenPanel panel;
    event_.panel = &panel;
    input_.trigger = world::kKeyR;
    EXPECT_TRUE(walk_->checkMenuAndPanel());
    EXPECT_TRUE(panel.isMapShown());
    EXPECT_TRUE(walk_->checkMenuAndPanel());
    EXPECT_FALSE(panel.isMapShown());
    EXPECT_EQ(walktest::menuSounds(), (std::vector<u32>{1, 2}));
    root_.wscSetMapName("t23_01");
    EXPECT_FALSE(walk_->checkMenuAndPanel());
    EXPECT_FALSE(panel.isMapShown());
    event_.panel = nullptr;
}

// Y changes the shown member when two or more can stand in.
TEST_F(WalkCheckTest, YChangesTheSymbolOnlyWithTwoAbleMembers)
{
    input_.trigger = world::kKeyY;
    walk_->checkSymbolChange();
    EXPECT_FALSE(walk_->wsIsFinished());
    pl::PlayerParty::instance().join(4, 1);
    root_.index = 5;
    walk_->checkSymbolChange();
    EXPECT_TRUE(walk_->wsIsFinished());
    EXPECT_EQ(walk_->symbolStarted, 1);
    EXPECT_EQ(root_.index, 0);
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"chgsym", "world move"}));
}

// A tap asks for the change within 64 points (squared distance 4096 or less) of the player's
// screen point, its position raised by 8.0.
TEST_F(WalkCheckTest, ATapNearThePlayerChangesTheSymbol)
{
    pl::PlayerParty::instance().join(4, 1);
    FixedVec3 raised = player_->moGetPosition();
    raised.y += 8 * 4096;
    int sx = 0, sy = 0;
    Emu3dWorldPosToScrPos(&raised, &sx, &sy);
    const struct {
        s32 dx, dy;
        bool changes;
    } cases[] = {{64, 0, true}, {0, -64, true}, {64, 1, false}, {-65, 0, false}, {45, 45, true}, {46, 45, false}};
    for (const auto& c : cases) {
        walk_->wsClearFlags();
        walk_->symbolStarted = 0;
        input_.tap = true;
        input_.x = static_cast<s16>(sx + c.dx);
        input_.y = static_cast<s16>(sy + c.dy);
        walk_->checkSymbolChange();
        EXPECT_EQ(walk_->wsIsFinished(), c.changes) << c.dx << "," << c.dy;
        EXPECT_EQ(walk_->symbolStarted, c.changes ? 1 : 0) << c.dx << "," << c.dy;
    }
}

// A closed box in front opens with the decide key; one behind, or an opened one, does not.
TEST_F(WalkCheckTest, TheDecideKeyOpensAClosedBoxInFront)
{
    auto* box = new object::MurnelBoxObject("box_01", 1);
    box->flagBank = 1;
    box->flagIndex = 600;
    struct Case {
        FixedVec3 at;
        bool opened;
        bool opens;
    };
    for (const Case& c : {Case{{0, 0, -2 * 4096}, false, false}, Case{{0, 0, 2 * 4096}, true, false},
                          Case{{0, 0, 2 * 4096}, false, true}}) {
        box->moSetPosition(c.at);
        if (c.opened) evt::FlagManager::set(1, 600);
        else evt::FlagManager::clear(1, 600);
        event_.tresureObject = box;
        walk_->wsClearFlags();
        walk_->boxStarted = 0;
        input_.trigger = world::kKeyDecide;
        walk_->checkInteraction();
        EXPECT_EQ(walk_->boxStarted, c.opens ? 1 : 0);
        EXPECT_EQ(event_.tresureObject, c.opens ? box : nullptr);
    }
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"murnelbox open"}));
}

// A dungeon map fully explored sets its completion flag once; that frame the player stands.
TEST_F(WalkCheckTest, MapCompletionSetsItsFlagOnceAndStopsTheFrame)
{
    auto* map = new map2d::NaviMap;
    map->complete = 1;
    map->completionFlag = 77;
    walk_->moving = 1;
    frame(world::kKeyUp);
    EXPECT_TRUE(evt::FlagManager::isOn(1, 77));
    EXPECT_EQ(walk_->moving, 0);
    EXPECT_EQ(player_->moGetPosition().z, 0);  // no step that frame
    EXPECT_EQ(lastMotion(), 1000);
    frame(world::kKeyUp);
    EXPECT_EQ(player_->moGetPosition().z, 4915);
    map->completionFlag = -1;
    EXPECT_FALSE(walk_->checkMapCompletion());
}

// The shop page of the field menu opens the shop straight from walking.
TEST_F(WalkCheckTest, OpeningTheShopSchedulesTheMenu)
{
    EXPECT_DEATH(walk_->openShopMenu(7), "naviMap_");
    new map2d::NaviMap;
    walk_->openShopMenu(7);
    EXPECT_EQ(menu_.directPage, 10u);
    EXPECT_EQ(menu_.value, 7u);
    EXPECT_EQ(lastMotion(), 1000);
    EXPECT_TRUE(walk_->wsIsFinished());
    EXPECT_EQ(scheduled(), (std::vector<std::string>{"world menu", "world menu after", "world move"}));
}

}  // namespace

namespace {

// A tree that enables the navigation map must have it built before walking starts; a tree
// that disables it walks without one (every fixture above does).
TEST_F(WalkCheckTest, AnEnabledNavigationMapMustExistAtSetUp)
{
    walk_->wsFinalize(&root_);
    root_.naviMapEnabled = 1;
    EXPECT_DEATH(walk_->wsInitialize(&root_), "Failed assertion naviMap_");
    new map2d::NaviMap;
    walk_->wsInitialize(&root_);
}

}  // namespace

namespace {

// The menu's map page takes the player icon's shown flag as it was before the menu forces
// the navigation map's icons visible; without a player icon it takes 0.
TEST_F(WalkCheckTest, TheMapPageTakesThePlayerIconsShownFlag)
{
    auto* menu = static_cast<world::WSMenu*>(state("world menu"));
    map2d::initIconPool();
    auto* icon = new map2d::NMIPlayer(player_);
    struct Case {
        bool icon;
        u8 shown;
        u8 copied;
    };
    auto* mapView = static_cast<MapViewProbe*>(menu->pages().farsee);
    ASSERT_NE(mapView, nullptr);
    for (const Case& c : {Case{true, 1, 1}, Case{true, 0, 0}, Case{false, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.icon << " " << int(c.shown));
        if (!c.icon && icon) {
            delete icon;
            icon = nullptr;
        }
        if (icon) icon->shown = c.shown;
        mapView->shown = c.copied ? 0 : 1;  // the opposite, so a missed copy shows
        walk_->wsClearFlags();
        walk_->menuRequested = 1;
        EXPECT_TRUE(walk_->checkMenuAndPanel());
        EXPECT_EQ(mapView->shown, c.copied);
    }
    map2d::deleteAllIcons();
    map2d::releaseIconPool();
}

}  // namespace

namespace {

// With a threshold of 0 every moving frame that may meet a battle raises the chance by 5. A
// turn on either axis leaves the entry place; the no-battle flag (27 of bank 0), a pending map
// jump or a present member with ability 8 keep the count still.
TEST_F(WalkCheckTest, WhatKeepsTheEncounterCountStill)
{
    encounterRow(0, 0.0f, 0.0f, 0.0f);
    pl::Player* member = pl::PlayerParty::instance().findMemberById(0);
    int jump = 0;
    const struct {
        const char* what;
        int kind;
        bool counts;
    } cases[] = {{"away from the entry", 0, true},       {"4 units away, turned about x", 1, true},
                 {"4 units away, same facing", 2, false}, {"flag 27 of bank 0", 3, false},
                 {"a pending map jump", 4, false},        {"a member with ability 8", 5, false},
                 {"a member with ability 7", 6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        awayFromEntry();
        root_.direction[0] = root_.direction[1] = root_.direction[2] = 0;
        player_->rotation[0] = player_->rotation[1] = player_->rotation[2] = 0;
        if (c.kind == 1 || c.kind == 2) player_->moSetPosition({4 * 4096, 0, 0});
        if (c.kind == 1) player_->rotation[0] = 0x100;
        if (c.kind == 3) evt::FlagManager::set(0, 27);
        if (c.kind == 4) root_.entryArgument = &jump;
        if (c.kind == 5) member->getAbilityList(2)->assign(0, 8);
        if (c.kind == 6) member->getAbilityList(2)->assign(0, 7);
        walk_->stepCounter = 0;
        walk_->encounterChance = 0;
        walk_->rollEncounter();
        EXPECT_EQ(walk_->encounterChance, c.counts ? 5 : 0);
        evt::FlagManager::clear(0, 27);
        root_.entryArgument = nullptr;
        member->getAbilityList(2)->assign(0, 0);
    }
}

// Stone (3) and death (9) spare a member both the floor and the poison.
TEST_F(WalkCheckTest, StoneAndDeathSpareAMemberTheFloorAndThePoison)
{
    pl::Player* p = pl::PlayerParty::instance().findMemberById(0);
    const struct {
        s32 condition;
        s32 after;
    } cases[] = {{-1, 100 - 50 - 1}, {3, 100}, {9, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        p->getHp().maximum = 300;
        p->getHp().current = 100;
        p->getConditions().clearAll();
        p->getConditions().set(8);  // poisoned as well
        if (c.condition >= 0) p->getConditions().set(c.condition);
        player_->damageAttribute = 0;
        walk_->moving = 1;
        walk_->floorDistance = world::WSMove::kFloorDistance;
        player_->previousPosition = {0, 0, 0};
        player_->moSetPosition({15 * 4096, 0, 0});
        walk_->checkFloorDamage();
        EXPECT_EQ(p->getHp().current, c.after);
    }
}

// Two members, one of them down: nobody to change to.
TEST_F(WalkCheckTest, ADownMemberCannotTakeTheSymbol)
{
    pl::PlayerParty::instance().join(4, 1);
    pl::Player* second = pl::PlayerParty::instance().findMemberById(4);
    second->getConditions().set(common::ConditionSet::kDeath);
    input_.trigger = world::kKeyY;
    walk_->checkSymbolChange();
    EXPECT_FALSE(walk_->wsIsFinished());
    EXPECT_EQ(walk_->symbolStarted, 0);
    second->getConditions().clearAll();
    walk_->checkSymbolChange();
    EXPECT_TRUE(walk_->wsIsFinished());
}

// The menu's touch button (decided id 23) opens the menu as X does.
TEST_F(WalkCheckTest, TheMenuButtonActsAsTheXKey)
{
    walk_->menuCooldown = 0;
    input_.hold = 0;
    const struct {
        s32 decided;
        bool accepted;
    } cases[] = {{23, true}, {24, false}, {0, false}};
    for (const auto& c : cases) {
        input_.decidedWidget = c.decided;
        EXPECT_EQ(walk_->checkMenuKey(), c.accepted) << c.decided;
    }
}

// The panel's map opens with its touch button (decided id 24) and closes with the cancel
// result (21); other ids do neither.
TEST_F(WalkCheckTest, ThePanelsTouchButtonsOpenAndCloseTheMap)
{
    menu::LowerScreenPanel panel;
    event_.panel = &panel;
    input_.trigger = 0;
    input_.decidedWidget = 21;
    EXPECT_FALSE(walk_->checkMenuAndPanel());
    EXPECT_FALSE(panel.isMapShown());
    input_.decidedWidget = 24;
    EXPECT_TRUE(walk_->checkMenuAndPanel());
    EXPECT_TRUE(panel.isMapShown());
    EXPECT_FALSE(walk_->checkMenuAndPanel()) << "24 again does not close it";
    EXPECT_TRUE(panel.isMapShown());
    input_.decidedWidget = 21;
    EXPECT_TRUE(walk_->checkMenuAndPanel());
    EXPECT_FALSE(panel.isMapShown());
    EXPECT_EQ(walktest::menuSounds(), (std::vector<u32>{1, 2}));
    event_.panel = nullptr;
}

// A partner with side motions plays 1023 with the player on its side 0 and 1024 on side 1,
// looping with a blend of 5.
TEST_F(WalkCheckTest, APartnerWithSideMotionsAnswersBySide)
{
    auto* npc = new object::NPCObject("n020", 20);
    npc->setModelIndex(chartest::fakeModels().setCharacterSameName("n020", 0));
    npc->setTalkFlag(object::kTalkSideMotions, true);
    const struct {
        s32 x;
        s32 motion;
    } cases[] = {{4096, 1023}, {-4096, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        npc->moSetPosition({c.x, 0, 3 * 4096});  // in front of the player, facing away
        npc->rotation[1] = 0;
        event_.eventEntry = 20;
        event_.partnerId = 20;
        event_.partner = npc;
        walk_->wsClearFlags();
        walk_->talkStarted = 0;
        input_.trigger = world::kKeyDecide;
        walk_->checkInteraction();
        ASSERT_EQ(walk_->talkStarted, 1);
        EXPECT_EQ(chartest::fakeModels().getLastStartedMotion(npc->getModelIndex()), c.motion);
        EXPECT_EQ(chartest::fakeModels().getLastBlendFrames(npc->getModelIndex()), 5);
    }
}

}  // namespace

namespace {

// Before the first check the save area is undecided: the first step outside one shuts the
// save entry, the first step inside opens it.
TEST_F(WalkCheckTest, TheFirstCheckDecidesTheSaveAreaEitherWay)
{
    encounterRow(0, 1.0f, 1.0f, 1.0f);  // area 1 is a save area
    evt::FlagManager::set(0, 3);        // its first message already seen
    const struct {
        s32 area;
        u8 saveArea;
        bool disabled;
        u32 state;
    } cases[] = {{0, 0, true, 0}, {1, 1, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        walk_->saveAreaState = world::WSMove::kSaveAreaUndecided;
        menu_.saveArea = static_cast<u8>(1 - c.saveArea);
        menu_.setSubMenuDisabled(world::WSCMenu::kSaveEntry, !c.disabled);
        player_->areaAttribute = c.area;
        walk_->checkSaveArea();
        EXPECT_EQ(menu_.saveArea, c.saveArea);
        EXPECT_EQ(menu_.isSubMenuDisabled(world::WSCMenu::kSaveEntry), c.disabled);
        EXPECT_EQ(walk_->saveAreaState, c.state);
    }
}

// While the reward banner is up, Y changes nothing.
TEST_F(WalkCheckTest, NoSymbolChangeWhileTheRewardBannerIsUp)
{
    pl::PlayerParty::instance().join(4, 1);
    menu::MapNameWindow banner;
    banner.setup();
    menu::RewardWindow reward;
    reward.setup(&banner);
    reward.open();
    event_.windows[world::kEventWindowReward] = &reward;
    input_.trigger = world::kKeyY;
    walk_->checkSymbolChange();
    EXPECT_FALSE(walk_->wsIsFinished());
    reward.close(true);
    walk_->checkSymbolChange();
    EXPECT_TRUE(walk_->wsIsFinished());
    event_.windows[world::kEventWindowReward] = nullptr;
    reward.release();
}

}  // namespace

namespace {

// A battle that starts on an "f02" map deletes the collision restrictor task; on other maps it
// stays.
TEST_F(WalkCheckTest, ABattleOnTheF02MapsEndsTheRestrictor)
{
    const struct {
        const char* map;
        bool kept;
    } cases[] = {{"f02_01", false}, {"f03_01", true}, {"t02_00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        root_.wscSetMapName(c.map);
        if (!world::WorldTask::wtFindTask("restrict")) new world::WTRestrict;
        walk_->wsClearFlags();
        walk_->encounterPending = 1;
        walk_->checkEncounter();
        ASSERT_TRUE(walk_->wsIsFinished());
        EXPECT_EQ(world::WorldTask::wtFindTask("restrict") != nullptr, c.kept);
    }
}

// The marker record: x and z in units (position / 4096), then the money and the play seconds
// as 32-bit words.
TEST_F(WalkCheckTest, TheNavigationMarkerGetsUnitsMoneyAndSeconds)
{
    new map2d::NaviMap;
    gpGetGameParameter()->setMurnel(4321);
    ds::CClock::instance().setPlaySeconds(765);
    walk_->updateNaviMarkerAt({6 * 4096 + 2048, 0, -3 * 4096});
    const f32* record = map2d::NaviMap::receivedPlayerPosition();
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record[0], 6.5f);
    EXPECT_FLOAT_EQ(record[1], -3.0f);
    u32 money = 0, seconds = 0;
    std::memcpy(&money, &record[2], sizeof money);
    std::memcpy(&seconds, &record[3], sizeof seconds);
    EXPECT_EQ(money, 4321u);
    EXPECT_EQ(seconds, 765u);
}

// A battle needs the chance above the draw 0..99: a chance equal to the draw meets none.
TEST_F(WalkCheckTest, TheChanceMustExceedTheDraw)
{
    encounterRow(0, 0.0f, 0.0f, 0.0f);
    // A seed whose first draw leaves room for a chance 5 below it.
    u32 seed = 1;
    u32 draw = 0;
    for (;; ++seed) {
        RandomSeed(seed);
        draw = ds::rand32(100);
        if (draw >= 5 && draw < 99) break;
    }
    const struct {
        s32 chanceAfter;
        bool battle;
    } cases[] = {{static_cast<s32>(draw), false}, {static_cast<s32>(draw) + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chanceAfter);
        awayFromEntry();
        walk_->stepCounter = 0;
        walk_->encounterChance = c.chanceAfter - 5;
        RandomSeed(seed);
        EXPECT_EQ(walk_->rollEncounter(), c.battle);
        EXPECT_EQ(walk_->encounterChance, c.chanceAfter);
    }
}

}  // namespace
