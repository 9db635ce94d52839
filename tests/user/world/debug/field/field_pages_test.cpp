// The field's debug pages driven with a scripted pad: the flag range and bank-wide switches,
// the encounter setting that closes the menu, stepping through map objects and moving them,
// the camera offsets' steps, the event camera, and the monitors switched on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/world/debug/page_driver.h"
#include "user/framework/part/game_part.h"
#include "user/framework/part/part_api.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/monitor_tasks.h"
#include "user/world/task/world_task.h"

namespace {

using debug::IDGPad;
using dgtest::ScriptPad;

// Held without a pulse: builds a pad whose `held` buttons are only held.
class HoldPad : public ScriptPad {
public:
    // Pressed buttons go through the script pad's own press, while held ones are kept in a
    // separate mask so that the two can be told apart.
    HoldPad(std::initializer_list<u32> pressed, std::initializer_list<u32> held)
    {
        for (u32 b : pressed) press(b);
        // One bit per button number, so a held button must be numbered below 32.
        for (u32 b : held) held_ |= 1u << b;
    }
    bool isButton(u32 button, u32 mode) const override
    {
        // The mask answers the hold mode alone. Any other mode falls through to the script pad,
        // which knows nothing of these buttons, so a merely held key gives no press and no repeat
        // pulse.
        if (mode == kHold && (held_ & (1u << button))) return true;
        return ScriptPad::isButton(button, mode);
    }

private:
    u32 held_ = 0;
};

// Plays one frame on one line by calling the page directly, with no menu or cursor between. The
// pad is built anew for each call, so no key carries over to the next frame.
void input(debug::IDGSubMenu& page, s32 line, std::initializer_list<u32> pressed,
           std::initializer_list<u32> held = {})
{
    HoldPad pad(pressed, held);
    page.input(line, &pad);
}

class FieldPagesTest : public ::testing::Test {
protected:
    // Flags, game parameters and the global menu are shared by the whole process, so they are put
    // back to a known state before each test. The nodes are registered under the names the pages
    // look up.
    void SetUp() override
    {
        dgResetGlobalMenu();
        evt::FlagManager::clearAll();
        gpGetGameParameter()->initialize();
        root.wscRegisterNode(&debugNode, "debug");
        root.wscRegisterNode(&eventNode, "event");
        root.wscRegisterNode(&vehicle, "vehicle");
        world::wdmSetContext(&root);
    }
    void TearDown() override
    {
        // The context points at this fixture's root and must be withdrawn before the fixture is
        // destroyed. Map objects that the tests create with new and do not delete themselves are
        // ended by the next call.
        world::wdmClearContext();
        object::deleteAllMapObjects();
        dgResetGlobalMenu();
    }

    world::WorldStateContext root;
    world::WorldDebugMenu worldPage_;
    world::WDMCamera cameraPage_;
    world::WSCDebug debugNode;
    world::WSCEvent eventNode;
    world::WSCVehicle vehicle;
};

// ---- flags

TEST_F(FieldPagesTest, FlagRangeStopsAt984AndShowsTheLastSixteen)
{
    // This page is kept for the drawing check at the end; the cases below each use their own.
    world::WDMFlag page(0);
    struct Case {
        s32 start;
        std::initializer_list<u32> pressed, held;
        s32 first;
    };
    // A bank has flags 0 to 999 and the page shows sixteen, so the highest first flag is 1000 - 16
    // = 984. A page step is 20: from 15 back would be -5 and is held at 0, from 984 forward would
    // be 1004 and is held at 984.
    const Case cases[] = {
        {984, {IDGPad::kButtonR}, {}, 984},                       // a page forward stays at the end
        {950, {IDGPad::kButtonRight}, {IDGPad::kButtonY}, 984},  // +100 is cut at 984
        {950, {IDGPad::kButtonRight}, {IDGPad::kButtonX}, 960},  // +10
        {7, {IDGPad::kButtonRight}, {}, 8},                       // +1
        {15, {IDGPad::kButtonL}, {}, 0},                          // a page back stops at 0
        {30, {IDGPad::kButtonL}, {}, 10},
        {30, {IDGPad::kButtonR}, {}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // Each case starts on a new page at 0 and walks up by single steps, which reaches any
        // start value, such as 7 or 15, exactly.
        world::WDMFlag p(0);
        while (p.first() < c.start) input(p, 0, {IDGPad::kButtonRight});
        ASSERT_EQ(p.first(), c.start);
        input(p, 0, c.pressed, c.held);
        EXPECT_EQ(p.first(), c.first);
    }
    while (page.first() < 984) input(page, 0, {IDGPad::kButtonRight}, {IDGPad::kButtonY});
    evt::FlagManager::set(0, 999);
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "printLine 0 0 FLAG GROUPE[ GLOBAL ]");
    EXPECT_EQ(lines[4], "printLine 4 0 984 : [ - ]");
    EXPECT_EQ(lines[19], "printLine 19 0 999 : [ * ]");
}

// The second bank's page names its bank; L and R page only on their repeat pulses, not while
// merely held.
TEST_F(FieldPagesTest, TreasureFlagPageNamesItsBankAndPagesOnPulses)
{
    world::WDMFlag page(1);
    EXPECT_STREQ(page.name(), "FLAG TRESURE");
    evt::FlagManager::set(1, 2);
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{"printLine 0 0 FLAG GROUPE[ TRESURE ]", "printLine 1 0 FLAG ALL ON",
                                        "printLine 2 0 FLAG ALL OFF", "printLine 3 0 ----------------------------",
                                        "printLine 4 0   0 : [ - ]", "printLine 5 0   1 : [ - ]",
                                        "printLine 6 0   2 : [ * ]"}));
    input(page, 0, {IDGPad::kButtonR});
    EXPECT_EQ(page.first(), 20);
    // Both buttons are held without a pulse here, so the first flag has to stay at the 20 that the
    // R press reached.
    input(page, 0, {}, {IDGPad::kButtonL});
    input(page, 0, {}, {IDGPad::kButtonR});
    EXPECT_EQ(page.first(), 20);
}

// Keys of one frame: Y's step before X's, the edit clamped before the page step, L's page back
// before R's page forward.
TEST_F(FieldPagesTest, FlagRangeKeysOfOneFrame)
{
    struct Case {
        s32 start;
        std::initializer_list<u32> pressed, held;
        s32 first;
    };
    // With X and Y both held the step is 100, not 10 or 110. From 60, L with R gives 40: L's page
    // is taken and R's is dropped, where applying both would end at 60 again. From 970, the +10
    // gives 980 and the page 1000, which is cut to 984. Without the clamp between edit and page,
    // the second row would end at 19.
    const Case cases[] = {
        {50, {IDGPad::kButtonRight}, {IDGPad::kButtonX, IDGPad::kButtonY}, 150},
        {0, {IDGPad::kButtonLeft, IDGPad::kButtonR}, {}, 20},  // -1 held at 0 first, then +20
        {60, {IDGPad::kButtonL, IDGPad::kButtonR}, {}, 40},
        {970, {IDGPad::kButtonRight, IDGPad::kButtonR}, {IDGPad::kButtonX}, 984},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        world::WDMFlag p(0);
        while (p.first() < c.start) input(p, 0, {IDGPad::kButtonRight});
        ASSERT_EQ(p.first(), c.start);
        input(p, 0, c.pressed, c.held);
        EXPECT_EQ(p.first(), c.first);
    }
}

TEST_F(FieldPagesTest, AllOnAndOffChangeOneBankAndLinesFlipTheirFlag)
{
    world::WDMFlag treasure(1);
    EXPECT_STREQ(treasure.name(), "FLAG TRESURE");
    // A mark in another bank: it must survive both bank-wide switches on bank 1.
    evt::FlagManager::set(0, 5);
    input(treasure, 1, {IDGPad::kButtonB});
    for (s32 i : {0, 1, 500, 999}) {
        EXPECT_TRUE(evt::FlagManager::isOn(1, i)) << i;
        EXPECT_EQ(evt::FlagManager::isOn(0, i), i == 5 ? true : false) << i;
        EXPECT_FALSE(evt::FlagManager::isOn(2, i)) << i;
    }
    input(treasure, 2, {IDGPad::kButtonB});
    for (s32 i : {0, 999}) EXPECT_FALSE(evt::FlagManager::isOn(1, i));
    EXPECT_TRUE(evt::FlagManager::isOn(0, 5));

    // Line 4 + k flips flag first + k; lines 0 and 3 do nothing on decide.
    while (treasure.first() < 40) input(treasure, 0, {IDGPad::kButtonR});
    input(treasure, 7, {IDGPad::kButtonB});
    EXPECT_TRUE(evt::FlagManager::isOn(1, 43));
    input(treasure, 7, {IDGPad::kButtonB});
    EXPECT_FALSE(evt::FlagManager::isOn(1, 43));
    input(treasure, 3, {IDGPad::kButtonB});
    input(treasure, 0, {IDGPad::kButtonB});
    for (s32 i = 0; i < 1000; ++i) ASSERT_FALSE(evt::FlagManager::isOn(1, i)) << i;
}

// ---- encounter

TEST_F(FieldPagesTest, EncounterForceClosesTheMenuAndOffDoesNot)
{
    struct Case {
        s32 rightPresses;
        s32 mode;
        bool closes;
    };
    // A new page starts on ON, so the number of RIGHT presses picks the setting: one gives OFF,
    // two FORCE, three FORCE RARE, and the fourth wraps round to ON. The two forced settings are
    // the ones that close the menu.
    const Case cases[] = {{1, world::WDMEncount::kOff, false},
                          {2, world::WDMEncount::kForce, true},
                          {3, world::WDMEncount::kForceRare, true},
                          {4, world::WDMEncount::kOn, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A forced setting leaves the menu closed, so each case resets it and opens it again.
        dgResetGlobalMenu();
        // No pad or drawer is needed: the page gets its input directly and the menu only supplies
        // the open or closed state.
        debug::DGMenuSystem::global().setup("MAIN DEBUG MENU", nullptr, nullptr);
        dgOpen();
        ASSERT_TRUE(dgIsOpen());
        world::WDMEncount page;
        for (s32 i = 0; i < c.rightPresses; ++i) input(page, 0, {IDGPad::kButtonRight});
        EXPECT_EQ(page.chosen(), c.mode);
        EXPECT_TRUE(dgIsOpen());  // choosing alone changes nothing
        input(page, 0, {IDGPad::kButtonB});
        EXPECT_EQ(debugNode.encounterMode, c.mode);
        EXPECT_EQ(page.current(), c.mode);
        EXPECT_EQ(dgIsOpen(), !c.closes);
    }
}

TEST_F(FieldPagesTest, EncounterAttackTypeWrapsAndDifficultyFlips)
{
    world::WDMEncount page;
    // The node is filled before the page is activated, because activation is when the page copies
    // both values from it.
    debugNode.encounterMode = 2;
    debugNode.forcedBattleKind = 3;
    page.onActivate(true);
    EXPECT_EQ(page.current(), 2);
    EXPECT_EQ(page.attackType(), 3);
    // The chosen setting did not follow the current one on activation: it still stands on ON, so
    // one LEFT wraps to 3 although the current setting is 2.
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.chosen(), 3);  // below ON comes FORCE RARE
    // The attack type runs from 0 to 4 and wraps both ways: 3 goes to 4, then to 0, and LEFT takes
    // it back to 4. Each change reaches the node in the same frame.
    input(page, 2, {IDGPad::kButtonRight});
    EXPECT_EQ(debugNode.forcedBattleKind, 4);
    input(page, 2, {IDGPad::kButtonRight});
    EXPECT_EQ(debugNode.forcedBattleKind, 0);  // after SUPRISE comes INVALID
    input(page, 2, {IDGPad::kButtonLeft});
    EXPECT_EQ(debugNode.forcedBattleKind, 4);

    // Difficulty is bit 0x10 of setting 1. LEFT and RIGHT both flip that bit, so pressing one
    // after the other restores the first value, and the exclusive-or shows that the other bits are
    // untouched.
    const u8 before = gpGetGameParameter()->getSetting(1);
    input(page, 3, {IDGPad::kButtonLeft});
    EXPECT_EQ(gpGetGameParameter()->getSetting(1), before ^ 0x10);
    EXPECT_EQ(dgtest::drawPageLines(page)[3], "printLine 3 2 DIFFICULTY [ HARD ]");
    input(page, 3, {IDGPad::kButtonRight});
    EXPECT_EQ(gpGetGameParameter()->getSetting(1), before);
}

// The page's four lines by name: the chosen and current settings, the attack type and the
// difficulty.
TEST_F(FieldPagesTest, EncounterPageShowsItsSettingsByName)
{
    world::WDMEncount page;
    const struct {
        s32 mode, attack;
        const char* chosen;
        const char* current;
        const char* attackName;
    } rows[] = {
        {0, 0, "ON", "ON", "INVALID"},
        {1, 1, "OFF", "OFF", "NORMAL"},
        {2, 2, "FORCE", "FORCE", "INITIATIVE"},
        {3, 3, "FORCE RARE", "FORCE RARE", "BACKATTACK"},
        {1, 4, "OFF", "OFF", "SUPRISE"},
    };
    // One page serves all rows, so each row sets the node, activates the page to load it, and then
    // steps RIGHT until the chosen setting matches. The settings wrap, so the loop arrives from
    // any start: from 3 to the last row's 1 it goes by way of 0.
    for (const auto& r : rows) {
        debugNode.encounterMode = r.mode;
        debugNode.forcedBattleKind = r.attack;
        page.onActivate(true);
        while (page.chosen() != r.mode) input(page, 0, {IDGPad::kButtonRight});
        const std::vector<std::string> lines = dgtest::drawPageLines(page);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], std::string("printLine 0 2 CHANGE TO [ ") + r.chosen + " ]");
        EXPECT_EQ(lines[1], std::string("printLine 1 2 CURRENT SETTING [ ") + r.current + " ]");
        EXPECT_EQ(lines[2], std::string("printLine 2 2 ATTACK TYPE [ ") + r.attackName + " ]");
        // No row changes the difficulty, so it keeps the value the setup's initialization gave it.
        EXPECT_EQ(lines[3], "printLine 3 2 DIFFICULTY [ NORMAL ]");
    }
    // The chosen setting apart from the current one.
    debugNode.encounterMode = 0;
    // The node now holds 0 while the chosen setting is moved to 2 without a decide, so the first
    // two lines must differ.
    page.onActivate(true);
    while (page.chosen() != 2) input(page, 0, {IDGPad::kButtonRight});
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    EXPECT_EQ(lines[0], "printLine 0 2 CHANGE TO [ FORCE ]");
    EXPECT_EQ(lines[1], "printLine 1 2 CURRENT SETTING [ ON ]");
}

// RIGHT wins over LEFT in one frame on the setting and the attack type.
TEST_F(FieldPagesTest, EncounterRightBeforeLeft)
{
    world::WDMEncount page;
    // Both keys are down in the same frame and one step forward is made, ON to OFF. The order in
    // which the test lists them does not matter: the next call names LEFT first and still goes up,
    // from 0 to 1.
    input(page, 0, {IDGPad::kButtonRight, IDGPad::kButtonLeft});
    EXPECT_EQ(page.chosen(), world::WDMEncount::kOff);
    input(page, 2, {IDGPad::kButtonLeft, IDGPad::kButtonRight});
    EXPECT_EQ(debugNode.forcedBattleKind, 1);
    EXPECT_EQ(dgtest::drawPageLines(page)[2], "printLine 2 2 ATTACK TYPE [ NORMAL ]");
}

// ---- objects

struct Box : object::MapObject {
    // A bare map object that is not a character, used where the page should find something it can
    // select but not move.
    Box(const char* name, s32 id) : MapObject(name, id) {}
};

TEST_F(FieldPagesTest, ObjectPageStepsThroughTheListAndPastEitherEnd)
{
    // Each object joins the list when it is constructed, so the order of these lines decides the
    // order the page steps through.
    auto* a = new Box("box_a", 1);
    auto* b = new Box("box_b", 2);
    auto* c = new Box("box_c", 3);  // the list is newest first: c, b, a
    world::WDMObject page;
    page.onActivate(true);
    EXPECT_EQ(page.selected(), c);
    // LEFT goes on towards older objects and RIGHT back towards newer ones. The ends do not wrap:
    // a step past either leaves nothing selected.
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.selected(), b);
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.selected(), a);
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.selected(), nullptr);  // past the end
    input(page, 0, {});
    EXPECT_EQ(page.selected(), c);  // the next frame takes the head again
    input(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(page.selected(), nullptr);  // before the head
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.selected(), b);  // head taken, then stepped in the same frame
    input(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(page.selected(), c);

    // A deleted selection is dropped, not followed.
    delete c;
    // The selected object has been deleted, so the page must notice that before it uses the
    // pointer to move anything. On a position line the selection is dropped and no new head is
    // taken.
    input(page, 1, {IDGPad::kButtonRight});
    EXPECT_EQ(page.selected(), nullptr);
    // Showing the page again takes the head.
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 2 [ box_b ]");
    EXPECT_EQ(page.selected(), b);
}

TEST_F(FieldPagesTest, ObjectPageMovesAndTurnsCharactersOnly)
{
    // The npc is made first so that the box, made later, heads the list and is selected on
    // activation.
    auto* npc = new object::NPCObject("npc", 2);
    npc->moSetPosition({0, 0, 0});
    auto* box = new Box("box", 1);  // the head of the list
    box->moSetPosition({4096, 8192, 0});
    world::WDMObject page;
    page.onActivate(true);
    ASSERT_EQ(page.selected(), box);
    // One key on a position line and one on an angle line: the box takes neither, yet its values
    // are still shown below.
    input(page, 1, {IDGPad::kButtonRight});
    input(page, 4, {IDGPad::kButtonRight});
    EXPECT_EQ(box->moGetPosition().x, 4096);  // not a character: unchanged
    const std::vector<std::string> boxLines = dgtest::drawPageLines(page);
    EXPECT_EQ(boxLines[0], "printLine 0 2 [ box ]");
    EXPECT_EQ(boxLines[2], "printLine 2 2 Y - 2.00");
    EXPECT_EQ(boxLines[4], "printLine 4 2 PITCH - 0");

    // One step along the list, from the box to the npc behind it.
    input(page, 0, {IDGPad::kButtonLeft});
    ASSERT_EQ(page.selected(), npc);
    // On a position line RIGHT moves by 4096, a whole unit, while R and L move by 256, a
    // sixteenth. On z, L gives -256, and then RIGHT wins over L for +4096, which leaves 3840,
    // shown as 0.94.
    input(page, 1, {IDGPad::kButtonRight});
    input(page, 2, {IDGPad::kButtonR});
    input(page, 3, {IDGPad::kButtonL});
    input(page, 3, {IDGPad::kButtonRight, IDGPad::kButtonL});  // one change a frame: RIGHT first
    EXPECT_EQ(npc->moGetPosition().x, 4096);
    EXPECT_EQ(npc->moGetPosition().y, 256);
    EXPECT_EQ(npc->moGetPosition().z, -256 + 4096);
    // Angles: each key applies on its own, masked to 16 bits.
    input(page, 5, {IDGPad::kButtonLeft});
    // 182 is about one degree when a full turn is 65536. Going below 0 wraps, so one step left
    // from 0 leaves 65354.
    EXPECT_EQ(npc->rotation[1], 65536 - 182);
    input(page, 5, {IDGPad::kButtonRight, IDGPad::kButtonR});
    // Here both keys count: 65354 + 182 + 1820 is 67356, and the mask takes off a full turn,
    // leaving 1820.
    EXPECT_EQ(npc->rotation[1], 1820);
    input(page, 4, {IDGPad::kButtonL});
    // L takes off 1820, about ten degrees, and wraps to 63716, the number the pitch line shows
    // further down. These angles are printed in decimal, unlike those of the vehicle page.
    EXPECT_EQ(npc->rotation[0], 65536 - 1820);
    input(page, 6, {IDGPad::kButtonRight});
    input(page, 6, {IDGPad::kButtonRight});
    delete box;  // the npc heads the list, so showing the page selects it
    const std::vector<std::string> npcLines = dgtest::drawPageLines(page);
    // The position shows x at 4096 as 1.00, y at 256 as 0.06 and z at 3840 as 0.94. Roll is 364
    // after two steps of 182.
    EXPECT_EQ(npcLines, (std::vector<std::string>{"printLine 0 2 [ npc ]", "printLine 1 2 X - 1.00",
                                                  "printLine 2 2 Y - 0.06", "printLine 3 2 Z - 0.94",
                                                  "printLine 4 2 PITCH - 63716", "printLine 5 2 YAW   - 1820",
                                                  "printLine 6 2 ROLL  - 364"}));
}

// Keys of one frame on the object page: RIGHT before LEFT on the selection; one move a frame
// on a position, RIGHT, LEFT, R, L in that order; every key on its own on an angle.
TEST_F(FieldPagesTest, ObjectPageKeysOfOneFrame)
{
    auto* npc = new object::NPCObject("npc", 1);
    auto* middle = new Box("middle", 2);
    auto* head = new Box("head", 3);  // the list: head, middle, npc
    world::WDMObject page;
    page.onActivate(true);
    input(page, 0, {IDGPad::kButtonLeft});
    ASSERT_EQ(page.selected(), middle);
    // RIGHT alone is applied, so the selection goes back from middle to head. Applying both keys
    // would have left it on middle.
    input(page, 0, {IDGPad::kButtonLeft, IDGPad::kButtonRight});
    EXPECT_EQ(page.selected(), head);
    // Two steps, head to middle to npc, because only a character can be moved by the cases below.
    input(page, 0, {IDGPad::kButtonLeft});
    input(page, 0, {IDGPad::kButtonLeft});
    ASSERT_EQ(page.selected(), npc);

    // Each row names the keys that are down together and the x they leave behind, starting from 0.
    // Just the first key in the page's order moves the object: LEFT with R and L gives -4096, with
    // nothing added for R or L.
    struct Case {
        std::initializer_list<u32> keys;
        Fixed32 x;
    } moves[] = {
        {{IDGPad::kButtonLeft, IDGPad::kButtonRight, IDGPad::kButtonR}, 4096},
        {{IDGPad::kButtonLeft, IDGPad::kButtonR, IDGPad::kButtonL}, -4096},
        {{IDGPad::kButtonR, IDGPad::kButtonL}, 256},
        {{IDGPad::kButtonL}, -256},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(c.x);
        // The position is put back to 0, so each expected x is the move of that one frame.
        npc->moSetPosition({0, 0, 0});
        HoldPad pad(c.keys, {});
        page.input(1, &pad);
        EXPECT_EQ(npc->moGetPosition().x, c.x);
    }
    // Angles add up every key instead. RIGHT, LEFT and R give 182 - 182 + 1820 = 1820; RIGHT with
    // L gives -1638, which wraps to 63898; R and L cancel out.
    struct Turn {
        std::initializer_list<u32> keys;
        s32 yaw;
    } turns[] = {
        {{IDGPad::kButtonRight, IDGPad::kButtonLeft, IDGPad::kButtonR}, 1820},
        {{IDGPad::kButtonRight, IDGPad::kButtonL}, 182 - 1820 + 65536},
        {{IDGPad::kButtonR, IDGPad::kButtonL}, 0},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.yaw);
        npc->rotation[1] = 0;
        HoldPad pad(t.keys, {});
        page.input(5, &pad);
        EXPECT_EQ(npc->rotation[1], t.yaw);
    }
}

// ---- cameras

TEST_F(FieldPagesTest, CameraOffsetStepsByHeldKey)
{
    world::WDMCamera page;
    struct Case {
        s32 line;
        std::initializer_list<u32> held;
        u32 direction;
        Fixed32 FixedVec3::*axis;
        bool target;
        Fixed32 delta;
    };
    // A plain step is 410, about 0.1; holding X makes it 4096, or 1.0, and holding Y 40960, or
    // 10.0. The row with both held expects 4096, so X wins here, the reverse of the flag page.
    const Case cases[] = {
        {6, {IDGPad::kButtonX}, IDGPad::kButtonRight, &FixedVec3::x, false, 4096},
        {7, {IDGPad::kButtonY}, IDGPad::kButtonRight, &FixedVec3::y, false, 40960},
        {8, {}, IDGPad::kButtonLeft, &FixedVec3::z, false, -410},
        {9, {IDGPad::kButtonX, IDGPad::kButtonY}, IDGPad::kButtonLeft, &FixedVec3::x, true, -4096},
        {11, {}, IDGPad::kButtonRight, &FixedVec3::z, true, 410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The getters return pointers to the live offsets, so the values are copied before the
        // input; a kept pointer would show the changed offset on both sides.
        const FixedVec3 before = c.target ? *root.camera.getTargetOffset() : *root.camera.getCameraOffset();
        input(page, c.line, {c.direction}, c.held);
        const FixedVec3 after = c.target ? *root.camera.getTargetOffset() : *root.camera.getCameraOffset();
        EXPECT_EQ(after.*c.axis - before.*c.axis, c.delta);
    }
    // Lines 0-5 only show.
    const FixedVec3 position = root.camera.position;
    input(page, 0, {IDGPad::kButtonRight}, {IDGPad::kButtonX});
    EXPECT_EQ(root.camera.position.x, position.x);
    // The offsets stay within +-4096.0.
    for (s32 i = 0; i < 500; ++i) input(page, 6, {IDGPad::kButtonRight}, {IDGPad::kButtonY});
    // 16777216 is 4096.0 in fixed point. Five hundred steps of 40960 come to 20480000, more than
    // the limit, so the value has to be cut to land here.
    EXPECT_EQ(root.camera.getCameraOffset()->x, 16777216);
}

TEST_F(FieldPagesTest, WorldMenuCameraLinesStayInRange)
{
    world::WorldDebugMenu page;
    // x stands one step above 0 and z just 100 below the upper limit, so the next key on either
    // line reaches its bound.
    root.camera.position = {4096, 0, 16777216 - 100};
    input(page, 7, {IDGPad::kButtonLeft});
    EXPECT_EQ(root.camera.position.x, 0);
    input(page, 7, {IDGPad::kButtonLeft});
    EXPECT_EQ(root.camera.position.x, 0);
    // 100 short of the limit plus 4096 would overshoot it, so z is cut to exactly 16777216.
    input(page, 9, {IDGPad::kButtonRight});
    EXPECT_EQ(root.camera.position.z, 16777216);
    input(page, 8, {IDGPad::kButtonRight});
    EXPECT_EQ(root.camera.position.y, 4096);
    world::wdmClearContext();
    // Input needs a context even on a line that is merely shown and with no key down. The
    // expression is checked in a child process, so the abort does not end the test run.
    EXPECT_DEATH(input(page, 0, {}), "Pointer must not be NULL \\(context_\\)");
}

// The player's run and walk acceleration: 0.1 a step, kept within 0..10.0.
TEST_F(FieldPagesTest, WorldMenuAccelerationLinesStepAndStayInRange)
{
    world::WorldDebugMenu page;
    auto* pc = new object::PCObject("pc", 1);
    root.player = pc;
    struct Case {
        s32 line;
        // Each row sets both accelerations and checks both, so a line that changed the wrong one
        // would be caught.
        Fixed32 run, walk;
        std::initializer_list<u32> keys;
        Fixed32 runAfter, walkAfter;
    } cases[] = {
        {13, 1000, 2000, {IDGPad::kButtonRight}, 1410, 2000},
        {14, 1000, 2000, {IDGPad::kButtonLeft}, 1000, 1590},
        {13, 40960 - 100, 7, {IDGPad::kButtonRight}, 40960, 7},
        {14, 3, 300, {IDGPad::kButtonLeft}, 3, 0},
        {13, 50000, 9, {}, 40960, 9},  // resting on the line brings it back into range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The values are written straight to the player, past the page's limits, which is how the
        // last row gets its 50000.
        pc->dashStep = c.run;
        pc->walkStep = c.walk;
        HoldPad pad(c.keys, {});
        page.input(c.line, &pad);
        EXPECT_EQ(pc->dashStep, c.runAfter);
        EXPECT_EQ(pc->walkStep, c.walkAfter);
    }
    // The player is a plain pointer to an object that teardown deletes, so it is taken out of the
    // context here.
    root.player = nullptr;
}

TEST_F(FieldPagesTest, WorldMenuAndCameraPagesShowTheFieldsValues)
{
    // The state and the scheduler are locals that die with the test body, before teardown runs.
    // The context therefore has to let go of the scheduler at the end of the test.
    world::WorldState walking;
    world::WorldStateScheduler scheduler;
    scheduler.wssSetContext(&root);
    ASSERT_TRUE(scheduler.wssRegisterState("world move", &walking));
    ASSERT_TRUE(scheduler.wssAddSchedule("world move"));
    // Registering and scheduling are not enough by themselves: this update makes the scheduled
    // state the current one, whose name the page shows on its first line.
    scheduler.wssUpdate();
    root.scheduler = &scheduler;
    auto* pc = new object::PCObject("pc", 1);
    pc->moSetPosition({6144, -2048, 409600});  // 1.5, -0.5, 100.0
    // Angles are shown in hex on this page, so 0x1234 reads 1234 and 0xFFFF reads ffff.
    pc->rotation[0] = 0x1234;
    pc->rotation[1] = 0xFFFF;
    pc->rotation[2] = 0;
    pc->dashStep = 10240;  // 2.5
    pc->walkStep = 1024;   // 0.25
    root.player = pc;
    root.camera.setPosition({4096, 8192, -12288});
    root.camera.setTarget({-2048, 1024, 512});
    // 409 is a little under a tenth, 409 / 4096 = 0.0998, and shows as 0.100. The z of -40960 is
    // -10.000.
    root.camera.setCameraOffset({409, 0, -40960});
    root.camera.setTargetOffset({2048, -4096, 6144});

    const std::vector<std::string> world = dgtest::drawPageLines(worldPage_);
    const std::vector<std::string> worldExpected = {
        "printLine 0 2 CURRENT STATE[ world move ]", "printLine 1 2 PLAYER POS X[1.500]",
        "printLine 2 2 PLAYER POS Y[-0.500]",         "printLine 3 2 PLAYER POS Z[100.000]",
        "printLine 4 2 PLAYER PITCH[     1234 ]",     "printLine 5 2 PLAYER YAW[     ffff ]",
        "printLine 6 2 PLAYER ROLL[        0 ]",      "printLine 7 2 CAMERA POS X[1.000]",
        "printLine 8 2 CAMERA POS Y[2.000]",          "printLine 9 2 CAMERA POS Z[-3.000]",
        "printLine 10 2 CAMERA TRG X[-0.500]",        "printLine 11 2 CAMERA TRG Y[0.250]",
        "printLine 12 2 CAMERA TRG Z[0.125]",         "printLine 13 2 PL ACCEL RUN[ 2.500 ]",
        "printLine 14 2 PL ACCEL WALK[ 0.250 ]",
    };
    EXPECT_EQ(world, worldExpected);

    const std::vector<std::string> camera = dgtest::drawPageLines(cameraPage_);
    const std::vector<std::string> cameraExpected = {
        "printLine 0 2 CAMERA POS X[1.000]",     "printLine 1 2 CAMERA POS Y[2.000]",
        "printLine 2 2 CAMERA POS Z[-3.000]",    "printLine 3 2 CAMERA TRG X[-0.500]",
        "printLine 4 2 CAMERA TRG Y[0.250]",     "printLine 5 2 CAMERA TRG Z[0.125]",
        "printLine 6 2 CAMERA OFFSET X[0.100]",  "printLine 7 2 CAMERA OFFSET Y[0.000]",
        "printLine 8 2 CAMERA OFFSET Z[-10.000]", "printLine 9 2 TRG OFFSET X[0.500]",
        "printLine 10 2 TRG OFFSET Y[-1.000]",   "printLine 11 2 TRG OFFSET Z[1.500]",
    };
    EXPECT_EQ(camera, cameraExpected);

    // Without the field nothing is drawn.
    root.player = nullptr;
    // Both pointers go before the objects they name are deleted or leave scope.
    root.scheduler = nullptr;
    object::deleteAllMapObjects();
    world::wdmClearContext();
    // Drawing without a context simply shows nothing, whereas input on the same page stops with a
    // failed check.
    EXPECT_TRUE(dgtest::drawPageLines(worldPage_).empty());
    EXPECT_TRUE(dgtest::drawPageLines(cameraPage_).empty());
}

TEST_F(FieldPagesTest, EventCameraMovesByModeAndR)
{
    world::WDMEvent page;
    // The page reaches this camera through the node registered as "event", so moving it by input
    // changes the object this reference names.
    ds::sys3d::CCamera& camera = eventNode.eventCamera;
    camera.setPosition({0, 0, 0});
    camera.setTarget({0, 0, 0});
    input(page, 0, {IDGPad::kButtonUp});  // mode FIX: nothing moves
    EXPECT_EQ(camera.position.z, 0);
    // X steps the mode from FIX to POS to TRG and round to FIX again. POS moves the camera's
    // position, TRG its target.
    input(page, 0, {IDGPad::kButtonX});
    ASSERT_EQ(page.mode(), world::WDMEvent::kModePos);
    // Holding R turns UP and DOWN from the z axis to the y axis; without it the next frame moves
    // z.
    input(page, 0, {IDGPad::kButtonUp}, {IDGPad::kButtonR});
    EXPECT_EQ(camera.position.y, -4096);  // POS with R: UP lowers y
    // Both directions apply in the same frame, UP on z and RIGHT on x, each by a whole unit of
    // 4096.
    input(page, 0, {IDGPad::kButtonUp, IDGPad::kButtonRight});
    EXPECT_EQ(camera.position.z, 4096);
    EXPECT_EQ(camera.position.x, 4096);
    input(page, 0, {IDGPad::kButtonX});
    ASSERT_EQ(page.mode(), world::WDMEvent::kModeTrg);
    input(page, 0, {IDGPad::kButtonUp}, {IDGPad::kButtonR});
    // With R held the y direction is the opposite of POS mode: UP took the position to -4096 and
    // takes the target to +4096. The position stays where it was, since one mode moves one vector.
    EXPECT_EQ(camera.getTarget().y, 4096);  // TRG with R: UP raises y
    EXPECT_EQ(camera.position.y, -4096);
    input(page, 0, {IDGPad::kButtonX});
    EXPECT_EQ(page.mode(), world::WDMEvent::kModeFix);
}

// X changes the mode before the frame's held keys move anything.
TEST_F(FieldPagesTest, EventCameraModeChangesBeforeTheMove)
{
    world::WDMEvent page;
    ds::sys3d::CCamera& camera = eventNode.eventCamera;
    camera.setPosition({0, 0, 0});
    camera.setTarget({0, 0, 0});
    input(page, 0, {IDGPad::kButtonX, IDGPad::kButtonUp});  // FIX to POS, then UP
    EXPECT_EQ(page.mode(), world::WDMEvent::kModePos);
    EXPECT_EQ(camera.position.z, 4096);
    // The x of the position is still 0, which shows that LEFT was read under the new mode and not
    // the one the frame began with.
    input(page, 0, {IDGPad::kButtonX, IDGPad::kButtonLeft});  // POS to TRG: the target moves
    EXPECT_EQ(camera.position.x, 0);
    EXPECT_EQ(camera.getTarget().x, -4096);
    input(page, 0, {IDGPad::kButtonX, IDGPad::kButtonDown});  // TRG to FIX: nothing moves
    EXPECT_EQ(page.mode(), world::WDMEvent::kModeFix);
    // The position keeps the 4096 from the first frame, and the target's z is still 0 because DOWN
    // came after the change to FIX.
    EXPECT_EQ(camera.position.z, 4096);
    EXPECT_EQ(camera.getTarget().z, 0);
}

// The page has no lines, yet the menu hands it the pad every frame it is shown; it shows its
// mode and the event camera in whole units from column 2.
TEST_F(FieldPagesTest, EventCameraPageTakesThePadWithoutLinesAndShowsItsMode)
{
    world::WDMEvent page;
    // A page with no lines has no cursor position, so the frames below go through a real menu to
    // show that it is still handed the pad.
    EXPECT_EQ(page.lineCount(), 0);
    ds::sys3d::CCamera& camera = eventNode.eventCamera;
    camera.setPosition({4096, -2048, 0});
    camera.setTarget({0, 1024, 40960});
    dgtest::ScriptPad pad;
    dgtest::RecordingDrawObject drawer;
    debug::DGMenuSystem menu;
    menu.setup("MENU", &pad, &drawer);
    menu.open();
    menu.setCurrentMenu(&page);
    pad.press(IDGPad::kButtonX);
    menu.updateInput();
    // The pad keeps its buttons until released; without this the next update would carry X along
    // with RIGHT and could change the mode again.
    pad.release();
    EXPECT_EQ(page.mode(), world::WDMEvent::kModePos);
    pad.repeat(IDGPad::kButtonRight);
    menu.updateInput();
    pad.release();
    EXPECT_EQ(camera.position.x, 8192);
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 2 MODE[ POS ]", "printLine 1 2 CAMERA POS X[2.000]",
                                        "printLine 2 2 CAMERA POS Y[-0.500]", "printLine 3 2 CAMERA POS Z[0.000]",
                                        "printLine 4 2 CAMERA TRG X[0.000]", "printLine 5 2 CAMERA TRG Y[0.250]",
                                        "printLine 6 2 CAMERA TRG Z[10.000]"}));
    input(page, 0, {IDGPad::kButtonX});
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 2 MODE[ TRG ]");
    input(page, 0, {IDGPad::kButtonX});
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 2 MODE[ FIX ]");
    // Without the "event" node only the mode shows; without the field nothing.
    world::WorldStateContext bare;
    // A context with no nodes registered stands in for the fixture's. It is a local, so it is
    // cleared again before the test returns.
    world::wdmSetContext(&bare);
    EXPECT_EQ(dgtest::drawPageLines(page), (std::vector<std::string>{"printLine 0 2 MODE[ FIX ]"}));
    world::wdmClearContext();
    EXPECT_TRUE(dgtest::drawPageLines(page).empty());
}

// The task profile's nine lines in their order at column 0 (this platform's tick counter
// stands still, so every stop watch reads 0).
TEST_F(FieldPagesTest, TaskProfileShowsItsNineLinesInOrder)
{
    world::WDMTaskPfc page;
    EXPECT_EQ(page.lineCount(), 9);
    // The stop watches are shared by the whole process, so they are cleared of what earlier tests
    // may have left.
    world::wtProfileReset();
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 Chara Mng  : [     0 ]", "printLine 1 0 Stage Mng  : [     0 ]",
                                        "printLine 2 0 Restrict   : [     0 ]", "printLine 3 0 Map Object : [     0 ]",
                                        "printLine 4 0 Event      : [     0 ]", "printLine 5 0 2D Update  : [     0 ]",
                                        "printLine 6 0 Message    : [     0 ]", "printLine 7 0 Effect     : [     0 ]",
                                        "printLine 8 0 ALL        : [     0 ]"}));
}

// ---- collision and vehicles

TEST_F(FieldPagesTest, CollisionSwitchesFlipWithLeftOrRight)
{
    world::WDMCollision page;
    // These two switches are global and the fixture does not reset them, so the test sets its own
    // starting values.
    object::setWallSwitch(true);
    DGSRestrictorSetDebugView(false);
    input(page, 0, {IDGPad::kButtonB});
    EXPECT_TRUE(object::isWallSwitchOn());  // decide does nothing
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_FALSE(object::isWallSwitchOn());
    // Either direction flips the switch rather than setting it: RIGHT turns the drawing on here
    // and LEFT turns it off below, while for the wall it is the other way round.
    input(page, 1, {IDGPad::kButtonRight});
    EXPECT_TRUE(DGSRestrictorGetDebugView());
    EXPECT_EQ(dgtest::drawPageLines(page), (std::vector<std::string>{"printLine 0 0 PLAYER TO WALL : [ false ]",
                                                                     "printLine 1 0 COLLISION DRAW : [ true ]"}));
    // The second round also leaves both switches as the test first set them.
    input(page, 0, {IDGPad::kButtonRight});
    input(page, 1, {IDGPad::kButtonLeft});
    EXPECT_TRUE(object::isWallSwitchOn());
    EXPECT_FALSE(DGSRestrictorGetDebugView());
}

TEST_F(FieldPagesTest, VehiclePageFindsItsTypeAndEditsTheSpeed)
{
    world::WDMVehicle page;
    // A new page starts on type 0 and looks for vehicle_00. When it finds no such object it draws
    // nothing and does not stop.
    EXPECT_TRUE(dgtest::drawPageLines(page).empty());  // no vehicle_00
    auto* hover = new object::VOHover("vehicle_02", 77);
    hover->walkStep = 4096;
    input(page, 0, {IDGPad::kButtonLeft});
    // The types run from 0 to 5, so LEFT from 0 gives 5.
    EXPECT_EQ(page.type(), 5);  // wraps below 0
    // The page finds its vehicle from the chosen type, so with none found the speed line has
    // nothing to edit, and the hover must keep its 4096.
    input(page, 18, {IDGPad::kButtonRight});
    EXPECT_EQ(hover->walkStep, 4096);  // vehicle_05 does not exist
    while (page.type() != 2) input(page, 0, {IDGPad::kButtonRight});
    input(page, 18, {IDGPad::kButtonRight});
    // One step on the speed line is 410, about 0.1.
    EXPECT_EQ(hover->walkStep, 4096 + 410);
    // The first argument is the vehicle type, 2 like the page's, and the second the field it stays
    // on; 1 shows as UNDERGROUND.
    vehicle.wscSetVehicleStayingMap(2, 1);
    hover->moSetPosition({4096, -2048, 409600});
    hover->rotation[0] = 0x10;
    hover->rotation[1] = 0xABCD;
    hover->groundPoint = {8192, 0, -4096};
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "printLine 0 2 NAME [ vehicle_02 ]");
    EXPECT_EQ(lines[1], "printLine 1 2 MAPOBJ ID [ 77 ]");
    // The page prints its lines out of order: look each one up by its number.
    const auto line = [&lines](int n) {
        const std::string head = "printLine " + std::to_string(n) + " 2 ";
        for (const std::string& l : lines)
            if (l.compare(0, head.size(), head) == 0) return l.substr(head.size());
        return std::string("(none)");
    };
    const char* const shown[] = {"POS",          "  1.000000", "  -0.500000", "  100.000000", "ROT",
                                 "  10",         "  abcd",     "  0",         "SHADOW SCALE", "  0.000000",
                                 "  0.000000",   "  0.000000", "LANDING",     "  2.000000",   "  0.000000",
                                 "  -1.000000"};
    for (int n = 2; n < 18; ++n) EXPECT_EQ(line(n), shown[n - 2]) << n;
    EXPECT_EQ(line(20), "VISIBLE [ TRUE ]");
    // 4096 + 410 is 4506, and 4506 / 4096 gives 1.100098, not a round 1.1, because the step itself
    // is rounded.
    EXPECT_EQ(lines[18], "printLine 18 2 SPEED [ 1.100098 ]");
    EXPECT_EQ(lines[19], "printLine 19 2 WORLD [ 1:UNDERGROUND ]");
    // A missing vehicle object leaves the page empty, but a missing "vehicle" node is a failed
    // check, so drawing must stop the process.
    root.wscRemoveNode("vehicle");
    EXPECT_DEATH(dgtest::drawPageLines(page), "Pointer must not be NULL \\(wscv\\)");
}

// ---- jumps

struct RecordingJump : world::WorldJumpRecord {
    // Draws the number of line calls made so far.
    void jrDraw() override { debug::DGMenuSystem::printLine(0, 2, "JUMP %d", lines); }
    // Notes the line and counts the call without looking at the pad. The map and event pages are
    // both expected to forward the line they are given, so the tests read the number back from
    // here.
    void jrLine(s32 line, const debug::IDGPad* pad) override
    {
        (void)pad;
        ++lines;
        lastLine = line;
    }
    // Execute and load go to a log that the test shares with the world part, so their order
    // relative to the part's messages can be compared. The log pointer must be set before either
    // is called.
    void jrExecute() override { log->push_back("execute"); }
    void jrLoadSelection() override { log->push_back("load"); }
    std::vector<std::string>* log = nullptr;
    s32 lines = 0, lastLine = -1;
};

struct RecordingWorldPart : sys::MorvoGamePart {
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override {}
    // Writes each message as its number, then the text of the first argument if there is one, then
    // the second argument. The first argument is read as a C string, so this part suits messages
    // that pass either a string or 0 there.
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override
    {
        std::string entry = std::to_string(message);
        if (p1) entry += std::string(" ") + reinterpret_cast<const char*>(p1);
        entry += " " + std::to_string(p2);
        log->push_back(entry);
        return 0;
    }
    std::vector<std::string>* log = nullptr;
};

TEST_F(FieldPagesTest, JumpPagesForwardToTheirRecordAndJumpOnDecide)
{
    std::vector<std::string> log;
    // Static because the registration is not undone here: the part has to stay a valid object
    // after the test body returns.
    static RecordingWorldPart part;
    part.log = &log;
    gmRegisterPart(6, &part);
    RecordingJump eventJump, mapJump;
    eventJump.log = mapJump.log = &log;
    // The event record is given first and the map record second, and each page picks its own.
    world::wdmSetJumpRecords(&eventJump, &mapJump);
    debug::DGMenuSystem::global().setup("MAIN DEBUG MENU", nullptr, nullptr);
    dgOpen();

    world::WDMMapJump map;
    world::WDMEventJump event;
    EXPECT_EQ(map.lineCount(), 6);
    EXPECT_EQ(event.lineCount(), 2);
    map.onActivate(true);
    // The map page loads its selection both when it is shown and when it is left, which gives the
    // two entries in the log.
    map.onActivate(false);
    event.onActivate(true);  // an event jump has no selection to load
    EXPECT_EQ(log, (std::vector<std::string>{"load", "load"}));
    log.clear();
    // Any key but decide is passed on to the record and no more: nothing is executed or sent, and
    // the menu stays open.
    input(map, 4, {IDGPad::kButtonRight});
    EXPECT_EQ(mapJump.lastLine, 4);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(dgIsOpen());
    input(event, 1, {IDGPad::kButtonB});
    EXPECT_EQ(eventJump.lastLine, 1);
    // Decide runs the record before a message is sent. Three messages numbered 5 follow, each with
    // a text, then number 6 with none, which is why its entry has just the second argument.
    EXPECT_EQ(log, (std::vector<std::string>{"execute", "5 common fadeout process 0", "5 world mapjump 0",
                                             "5 world prepare 0", "6 0"}));
    EXPECT_FALSE(dgIsOpen());

    // The records are locals, so they are withdrawn before the test ends. Without them decide
    // sends nothing, not even the messages, and the page draws nothing.
    world::wdmSetJumpRecords(nullptr, nullptr);
    log.clear();
    input(map, 0, {IDGPad::kButtonB});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(dgtest::drawPageLines(map).empty());
}

// ---- monitors

class MiscPageTest : public FieldPagesTest {
protected:
    // Adds the heap and the task pool to the field fixture, since monitors are tasks that live in
    // the pool's units.
    void SetUp() override
    {
        FieldPagesTest::SetUp();
        ds::CHeap::initialize(0x10000);
        world::wtPool().setup();
    }
    void TearDown() override
    {
        // Tasks are ended while their pool still exists, and the pool is released before the base
        // class clears the context and the objects.
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        FieldPagesTest::TearDown();
    }
};

TEST_F(MiscPageTest, MonitorsToggleOnAndOff)
{
    struct Case {
        s32 line;
        u32 which;
        const char* task;
    };
    // Each row joins a page line to the monitor it switches and to the name its task is found by.
    const Case cases[] = {{2, world::WDMMisc::kPosition, "mo_pos_mon"},
                          {3, world::WDMMisc::kHeap, "heap_mon"},
                          {4, world::WDMMisc::kVehicleAttr, "vattr_mon"}};
    world::WDMMisc page;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        // Decide turns the monitor on, and the same key on the same line turns it off. Finding the
        // task by name must give the very object that the page reports.
        input(page, c.line, {IDGPad::kButtonB});
        ASSERT_NE(page.monitor(c.which), nullptr);
        EXPECT_EQ(world::WorldTask::wtFindTask(c.task), page.monitor(c.which));
        EXPECT_EQ(dgtest::drawPageLines(page)[static_cast<size_t>(c.line)].back(), ']');
        EXPECT_NE(dgtest::drawPageLines(page)[static_cast<size_t>(c.line)].find("[ * ]"), std::string::npos);
        input(page, c.line, {IDGPad::kButtonB});
        EXPECT_EQ(page.monitor(c.which), nullptr);
        EXPECT_EQ(world::WorldTask::wtFindTask(c.task), nullptr);
        EXPECT_NE(dgtest::drawPageLines(page)[static_cast<size_t>(c.line)].find("[   ]"), std::string::npos);
    }
    // The count shows that the monitors were really destroyed, not just unlinked from the list of
    // tasks.
    EXPECT_EQ(world::WTMonitorBase::liveCount(), 0u);
}

TEST_F(MiscPageTest, DestroyingThePageEndsItsMonitorsAndAFullPoolLeavesThemOff)
{
    {
        // The inner scope ends the page, and its destructor is what has to end the two monitors it
        // started.
        world::WDMMisc page;
        input(page, 3, {IDGPad::kButtonB});
        input(page, 4, {IDGPad::kButtonB});
        EXPECT_EQ(world::WTMonitorBase::liveCount(), 2u);
    }
    EXPECT_EQ(world::WTMonitorBase::liveCount(), 0u);
    EXPECT_EQ(world::WorldTask::wtFindTask("heap_mon"), nullptr);

    // A monitor the field ended (a map change ends every task) is seen as off, and another
    // task that took its unit is left alone.
    {
        world::WDMMisc page;
        input(page, 3, {IDGPad::kButtonB});
        world::WorldTask* heap = page.monitor(world::WDMMisc::kHeap);
        ASSERT_NE(heap, nullptr);
        // The monitor is ended behind the page's back, so whatever the page remembers about it is
        // now out of date.
        world::finalizeAllWorldTasks();
        auto* other = new world::WTMapObjectPositionMonitor2(&root);
        // The new task sits at the old monitor's address. A page that compared addresses alone
        // would take this stranger for its own heap monitor and end it on the next decide.
        EXPECT_EQ(static_cast<world::WorldTask*>(other), heap);  // the same unit again
        EXPECT_EQ(page.monitor(world::WDMMisc::kHeap), nullptr);
        EXPECT_NE(dgtest::drawPageLines(page)[3].find("[   ]"), std::string::npos);
        // Since the page sees its monitor as off, decide starts a new one in another unit and does
        // not touch the task that took the old one.
        input(page, 3, {IDGPad::kButtonB});
        EXPECT_NE(page.monitor(world::WDMMisc::kHeap), nullptr);
        EXPECT_EQ(world::WorldTask::wtFindTask("mo_pos_mon"), other);
        // Stopping ends the page's own heap monitor and leaves the other task running, so the test
        // has to delete that one itself.
        page.stopMonitors();
        EXPECT_EQ(world::WorldTask::wtFindTask("heap_mon"), nullptr);
        EXPECT_EQ(world::WorldTask::wtFindTask("mo_pos_mon"), other);
        world::WorldTask::wtDeleteTask(other);
    }

    // Takes every free unit so that the page cannot get one for a monitor. Decide then has to
    // leave the monitor off without stopping the process.
    std::vector<void*> units;
    while (world::wtPool().freeCount() > 0) units.push_back(world::wtPool().allocate(sizeof(world::WTHeapMonitor)));
    world::WDMMisc page;
    input(page, 3, {IDGPad::kButtonB});
    EXPECT_EQ(page.monitor(world::WDMMisc::kHeap), nullptr);
    // The units hold no tasks, just raw memory, so they go straight back to the pool.
    for (void* u : units) world::wtPool().deallocate(u);
}

TEST_F(MiscPageTest, ColourCyclesAndForceSaveFlips)
{
    world::WDMMisc page;
    while (world::wtmGetColor() != 14) input(page, 1, {IDGPad::kButtonB});
    // From 14 the colour wraps to 1 and not to 0. The loop above gets to 14 from whatever colour
    // earlier tests left behind.
    input(page, 1, {IDGPad::kButtonB});
    EXPECT_EQ(world::wtmGetColor(), 1u);
    // Both directions flip the switch: LEFT takes it from 0 to 1, and RIGHT takes it back.
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(debugNode.forceEnableSave, 1);
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 0 FORCE ENABLE SAVE [ ENABLE ]");
    input(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(debugNode.forceEnableSave, 0);
    root.wscRemoveNode("debug");
    // With the "debug" node gone, even a frame without keys on the save line stops the process.
    EXPECT_DEATH(input(page, 0, {}), "Pointer must not be NULL \\(wsc_debug\\)");
}

// ---- driven through a menu with the pad

using dgtest::PageDriver;

// The attack type is written to the "debug" node every frame the cursor stands on its line,
// keys or none; decide there leaves the encounter setting alone.
TEST_F(FieldPagesTest, EncounterAttackTypeIsWrittenEveryFrameOnItsLine)
{
    debugNode.encounterMode = 1;
    debugNode.forcedBattleKind = 2;
    world::WDMEncount page;
    PageDriver menu(page);
    // The menu shows the page and walks the cursor down. By then the page holds the node's 2 as
    // its attack type.
    ASSERT_TRUE(menu.toLine(2));
    debugNode.forcedBattleKind = 4;  // the field changes it behind the page
    menu.frame();
    // The page's own 2 has overwritten the 4, although no key was down.
    EXPECT_EQ(debugNode.forcedBattleKind, 2);
    menu.frame({IDGPad::kButtonRight});
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_EQ(debugNode.forcedBattleKind, 3);
    EXPECT_EQ(debugNode.encounterMode, 1);
    ASSERT_TRUE(menu.toLine(1));
    debugNode.forcedBattleKind = 0;
    menu.frame();
    EXPECT_EQ(debugNode.forcedBattleKind, 0);  // off its line the page writes nothing
}

// Decide on the camera page prints the four vectors, framed by dashes.
TEST_F(FieldPagesTest, CameraDecidePrintsTheFourVectors)
{
    root.camera.setPosition({4096, -8192, 2048});
    root.camera.setTarget({0, 1024, -4096});
    root.camera.setCameraOffset({40960, 0, 6144});
    root.camera.setTargetOffset({-2048, 512, 0});
    PageDriver menu(cameraPage_);
    ASSERT_TRUE(menu.toLine(3));
    ::testing::internal::CaptureStdout();
    // A frame without keys comes first inside the capture, so a page that printed every frame
    // would add a second block and fail the comparison.
    menu.frame();
    menu.frame({IDGPad::kButtonDecide});
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // Fixed-point values are printed with six decimals: 2048 as 0.500000, 512 as 0.125000, 40960
    // as 10.000000.
    EXPECT_EQ(printed, "--------------------\n"
                       "CAMERA POS\n  x = 1.000000\n  y = -2.000000\n  z = 0.500000\n"
                       "CAMERA TRG\n  x = 0.000000\n  y = 0.250000\n  z = -1.000000\n"
                       "CAMERA OFFSET\n  x = 10.000000\n  y = 0.000000\n  z = 1.500000\n"
                       "TRG OFFSET\n  x = -0.500000\n  y = 0.125000\n  z = 0.000000\n"
                       "--------------------\n");
}

// Every held direction of the event camera, a whole unit a frame, in both moving modes; X
// changes the mode only in the frame it goes down.
TEST_F(FieldPagesTest, EventCameraHeldDirections)
{
    world::WDMEvent page;
    ds::sys3d::CCamera& camera = eventNode.eventCamera;
    camera.setPosition({0, 0, 0});
    camera.setTarget({0, 0, 0});
    PageDriver menu(page);
    menu.frame({IDGPad::kButtonX});
    ASSERT_EQ(page.mode(), world::WDMEvent::kModePos);
    // The second list holds the button without pressing it anew, so the mode must not go on to
    // TRG.
    menu.frame({}, {IDGPad::kButtonX});  // still held: no further change
    EXPECT_EQ(page.mode(), world::WDMEvent::kModePos);
    struct Case {
        std::initializer_list<u32> held;
        FixedVec3 position, target;
    };
    // The rows build on each other, as the camera is not reset between them: y goes to 4096 in the
    // second row and to 8192 in the fourth, while z drops to -4096, returns to 0 and, with R held,
    // stays there.
    const Case pos[] = {
        {{IDGPad::kButtonDown}, {0, 0, -4096}, {0, 0, 0}},
        {{IDGPad::kButtonDown, IDGPad::kButtonR}, {0, 4096, -4096}, {0, 0, 0}},
        {{IDGPad::kButtonUp}, {0, 4096, 0}, {0, 0, 0}},
        {{IDGPad::kButtonLeft, IDGPad::kButtonDown, IDGPad::kButtonR}, {-4096, 8192, 0}, {0, 0, 0}},
    };
    for (const Case& c : pos) {
        menu.frame({}, c.held);
        EXPECT_EQ(camera.position.x, c.position.x);
        EXPECT_EQ(camera.position.y, c.position.y);
        EXPECT_EQ(camera.position.z, c.position.z);
    }
    menu.frame({IDGPad::kButtonX});
    ASSERT_EQ(page.mode(), world::WDMEvent::kModeTrg);
    // The position stays at the last row's values throughout, while the target moves from 0. With
    // R held, DOWN lowers y here and UP raises it back to 0, the reverse of the position table.
    const Case trg[] = {
        {{IDGPad::kButtonDown, IDGPad::kButtonR}, {-4096, 8192, 0}, {0, -4096, 0}},
        {{IDGPad::kButtonDown}, {-4096, 8192, 0}, {0, -4096, -4096}},
        {{IDGPad::kButtonUp, IDGPad::kButtonR, IDGPad::kButtonRight}, {-4096, 8192, 0}, {4096, 0, -4096}},
    };
    for (const Case& c : trg) {
        menu.frame({}, c.held);
        EXPECT_EQ(camera.position.y, c.position.y);
        EXPECT_EQ(camera.getTarget().x, c.target.x);
        EXPECT_EQ(camera.getTarget().y, c.target.y);
        EXPECT_EQ(camera.getTarget().z, c.target.z);
    }
}

// The misc page's colour and monitor lines act on decide only: the cursor passing over them,
// or RIGHT and LEFT on them, changes nothing.
TEST_F(MiscPageTest, ColourAndMonitorLinesActOnDecideOnly)
{
    world::WDMMisc page;
    PageDriver menu(page);
    // The colour is shared by the whole process and may start at any value, so it is noted here
    // and compared afterwards.
    const u32 colour = world::wtmGetColor();
    for (s32 line = 1; line <= 4; ++line) {
        ASSERT_TRUE(menu.toLine(line));
        menu.frame({IDGPad::kButtonRight});
        menu.frame({IDGPad::kButtonLeft});
    }
    EXPECT_EQ(world::wtmGetColor(), colour);
    EXPECT_EQ(world::WTMonitorBase::liveCount(), 0u);
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_NE(page.monitor(world::WDMMisc::kVehicleAttr), nullptr);
    EXPECT_EQ(world::WTMonitorBase::liveCount(), 1u);
}

}  // namespace
