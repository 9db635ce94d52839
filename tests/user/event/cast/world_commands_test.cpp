// Map jump, warp, vehicle, shop, inn, treasure, stage, navigation-map, input-test and fog
// commands run as scripts against a small field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/os/language.h"
#include "platform/nitro/os/touch.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "tests/user/event/cast/state_rig.h"
#include "user/egs/message/msg_setup.h"
#include "user/event/cast/fog_file_commands.h"
#include "user/event/cast/input_test_commands.h"
#include "user/event/cast/map_jump_commands.h"
#include "user/event/cast/shop_inn_commands.h"
#include "user/event/cast/stage_commands.h"
#include "user/event/cast/vehicle_commands.h"
#include "user/menu/confirm_window.h"
#include "user/menu/item_window.h"
#include "user/state/param/game_parameter.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/misc/message_tag_values.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace {

using evtest::End;
using evtest::FieldRig;
using evtest::JumpProbe;
using evtest::kJumped;
using evtest::kWentOn;
using evtest::Mark;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;
using Names = std::vector<std::string>;

// One in the fixed-point format with 12 fraction bits, so 3 * kOne is 12288. Coordinates and
// degree operands in the scripts are written as multiples of it.
constexpr s32 kOne = 4096;

// The field is a member, so every test gets a new one, but the screen brightness and the jump
// history live outside it and have to be put back by hand before each test.
class WorldCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The warp chooses its states by the brightness. A -16 left over from another test would
        // drop "world mapjump direction" from the schedule.
        GX_SetMainBrightness(0);
        // The history is a single shared instance, so entries pushed by an earlier test would
        // otherwise add to this test's count.
        world::MapJumpHistory::instance().reset();
    }

    template <typename Body>
    Marks Run(Body body)
    {
        // Only the script and the marks start afresh. The field stays, so a second Run in the same
        // test still sees the names, vehicles and scheduled states of the first. One frame is run;
        // a script that is still waiting goes on with field.frame().
        return field.run(body);
    }
    object::MapJumpObject* JumpObject(const char* name)
    {
        // The lookup is limited to the jump object's class id, which is what makes the downcast
        // valid. A null result stays null through the cast, so callers assert on it before using
        // it.
        return static_cast<object::MapJumpObject*>(
            object::findMapObjectByName(name, object::MapJumpObject::classTypeId()));
    }

    // Built before SetUp and destroyed after the test body, so it outlives the locals of a test. A
    // test that stores the address of a local window in the field must clear it before returning.
    FieldRig field;
};

// ---- warps and map jumps

TEST_F(WorldCommandsTest, AWarpWritesTheDestinationAndSchedulesTheJump)
{
    const Marks marks = Run([](ScriptAssembler& a) {
        // After the name come x, y, z, the compass step and the vehicle kind. A compass step is an
        // eighth of a turn, 0x2000, so step 2 becomes the yaw 0x4000 checked below.
        a.op(evt::kOpMapWarp).str("f01").u32v(3 * kOne).u32v(4 * kOne).u32v(5 * kOne).u32v(2).u32v(0).u16v(0);
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(marks, Marks{1});
    EXPECT_STREQ(field.root.mapName, "f01");
    EXPECT_EQ(field.root.position.x, 3 * kOne);
    EXPECT_EQ(field.root.position.y, 4 * kOne);
    // The warp takes z as it is written, unlike the map-jump destinations further down, which
    // negate it.
    EXPECT_EQ(field.root.position.z, 5 * kOne);
    EXPECT_EQ(field.root.direction[0], 0);
    EXPECT_EQ(field.root.direction[1], 0x4000);
    EXPECT_EQ(field.root.direction[2], 0);
    EXPECT_EQ(field.event.leavesField, 1);
    // The order counts as well: the leaving direction comes first, then the jump, then the
    // preparation of the new map.
    EXPECT_EQ(field.scheduled(), (Names{"world mapjump direction", "world mapjump", "world prepare"}));
}

TEST_F(WorldCommandsTest, AWarpWhileFadedOutSkipsTheLeavingDirection)
{
    // At -16 the screen is fully black, so the turn towards the exit would not be seen and its
    // state is left out. The other two states are still scheduled in the same order.
    GX_SetMainBrightness(-16);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpMapWarp).str("t00_00").u32v(0).u32v(0).u32v(0).u32v(9).u32v(0).u16v(0);
        End(a);
    });
    EXPECT_EQ(field.scheduled(), (Names{"world mapjump", "world prepare"}));
    EXPECT_EQ(field.root.direction[1], 0);  // compass 9: no yaw
}

TEST_F(WorldCommandsTest, VehicleTypeFormsOfTheTwoWarps)
{
    // The script's vehicle kinds are not the stored types: kind 1 is type 0, kind 7 is type 3,
    // kind 9 is type 5, and kind 0, on foot, is -1. The rows also show that the plain warp leaves
    // type 4 alone for kinds 0 and 1.
    const struct {
        u16 opcode;
        u32 kind;
        s32 rideAfter;
    } cases[] = {
        {evt::kOpMapWarp, 1, 4},       // hovercraft: the previous type stays
        {evt::kOpMapWarp, 0, 4},       // on foot: stays
        {evt::kOpMapWarp, 7, 3},       // moon ship
        {evt::kOpMapWarpWorld, 1, 0},  // the world-map form always writes
        {evt::kOpMapWarpWorld, 0, -1}, {evt::kOpMapWarpWorld, 9, 5},
    };
    for (const auto& c : cases) {
        // Set again for each row, because some rows expect the type to stay. Without this, the 3
        // written by the moon ship row would carry over into the next one.
        field.vehicle.wscSetVehicleType(4);
        Run([&](ScriptAssembler& a) {
            a.op(c.opcode).str("w00").u32v(0).u32v(0).u32v(0).u32v(0).u32v(c.kind).u16v(0);
            End(a);
        });
        EXPECT_EQ(field.vehicle.wscGetVehicleType(), c.rideAfter) << c.opcode << " kind " << c.kind;
    }
}

TEST_F(WorldCommandsTest, TheMapNameTestComparesOnlyTheOperandsLength)
{
    field.root.wscSetMapName("t00_01");
    // The second operand picks the sense of the test: with 1 the script jumps on a match, with 0
    // on a mismatch. "t00" matches "t00_01" because only three characters are compared, while
    // "t00_012" is longer than the map's name and fails on its seventh.
    const struct {
        const char* name;
        u32 equal;
        bool jumps;
    } cases[] = {{"t00", 1, true}, {"t00_01", 1, true}, {"t01", 1, false}, {"t00_012", 1, false},
                 {"t01", 0, true}, {"t00", 0, false},   {"", 1, true}};
    for (const auto& c : cases) {
        const Marks marks = Run([&](ScriptAssembler& a) {
            JumpProbe(a, [&](ScriptAssembler& b) {
                // The jump target is the command's last operand, so the hole has to be made after
                // the name and the flag. JumpProbe then patches it to the branch that marks 1.
                b.op(evt::kOpCheckMapNameJump).str(c.name).u32v(c.equal);
                return b.hole();
            });
        });
        EXPECT_EQ(marks, c.jumps ? kJumped : kWentOn) << c.name << " " << c.equal;
    }
}

TEST_F(WorldCommandsTest, BoxJumpObjectsAreBuiltFromTheirCorners)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetInsideMapJump).str("door_in").str("d01_00");
        a.u32v(10 * kOne).u32v(2 * kOne).u32v(7 * kOne).u32v(3);  // destination, z negated; compass 3
        // Two opposite corners in any order, with z not negated: (-4, 0, 6) and (8, 5, -2). The
        // centre is their mean, (2, 2.5, 2), and the half extents are half the distance on each
        // axis, (6, 2.5, 4), positive although z runs downwards.
        a.u32v(-4 * kOne).u32v(0).u32v(6 * kOne).u32v(8 * kOne).u32v(5 * kOne).u32v(-2 * kOne);
        a.op(evt::kOpSetOutsideMapJump).str("ring").str("f01").u32v(0).u32v(0).u32v(0).u32v(12);
        // Raw units rather than multiples of kOne, so that the halving of an odd extent shows: 3
        // becomes 1.
        a.u32v(0).u32v(0).u32v(0).u32v(3).u32v(3).u32v(3);
        Mark(a, 1);
        End(a);
    });
    object::MapJumpObject* in = JumpObject("door_in");
    ASSERT_NE(in, nullptr);
    // The inside and the outside command build the same kind of object from the same operands;
    // this flag is what tells them apart.
    EXPECT_EQ(in->fireInside(), 1);
    EXPECT_STREQ(in->getRecord().mapName, "d01_00");
    EXPECT_EQ(in->getRecord().position.x, 10 * kOne);
    EXPECT_EQ(in->getRecord().position.y, 2 * kOne);
    EXPECT_EQ(in->getRecord().position.z, -7 * kOne);
    // Compass step 3 is 3 * 0x2000.
    EXPECT_EQ(in->getRecord().direction[1], 0x6000);
    EXPECT_EQ(in->area().centre.x, 2 * kOne);
    EXPECT_EQ(in->area().centre.y, 5 * kOne / 2);
    EXPECT_EQ(in->area().centre.z, 2 * kOne);
    EXPECT_EQ(in->area().halfExtents.x, 6 * kOne);
    EXPECT_EQ(in->area().halfExtents.y, 5 * kOne / 2);
    EXPECT_EQ(in->area().halfExtents.z, 4 * kOne);
    object::MapJumpObject* out = JumpObject("ring");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->fireInside(), 0);
    // The compass operand 12 of this object lies past the eight directions and gave no yaw, just
    // as 9 did for the warp.
    EXPECT_EQ(out->getRecord().direction[1], 0);
    // Odd extents halve toward zero.
    EXPECT_EQ(out->area().halfExtents.x, 1);
}

TEST_F(WorldCommandsTest, NamedJumpObjectsTakeTheirRecordsSettings)
{
    Run([](ScriptAssembler& a) {
        // This command creates the object under its name. The ones after it find it by that name,
        // so it has to come first in the script.
        a.op(evt::kOpSetMapJumpObject).str("gate").str("t01_00").u32v(1 * kOne).u32v(2 * kOne).u32v(3 * kOne);
        a.u32v(0).u32v(0).u32v(0).u32v(4 * kOne).u32v(5 * kOne).u32v(6 * kOne);
        // The first number only switches the music stop on: 7 is stored as 1. The second is kept
        // as the slot.
        a.op(evt::kOpSetMapjumpBGMOperation).str("gate").u32v(7).u16v(3).u16v(0);
        // Here the new value comes first and the object's name second, the other way round from
        // the music command above.
        a.op(evt::kOpSetMapJumpObjectEntry).str("drA").str("gate").u32v(11).u32v(12).u32v(0);
        a.op(evt::kOpSetMapJumpObjectName).str("atB").str("gate").u32v(0);
        a.op(evt::kOpAddMapJumpObjectPair).str("gate").u16v(1).u16v(600).u32v(0);
        a.op(evt::kOpAddMapJumpObjectPair).str("gate").u16v(2).u16v(700).u32v(0);
        End(a);
    });
    object::MapJumpObject* gate = JumpObject("gate");
    ASSERT_NE(gate, nullptr);
    const world::MapJumpRecord& r = gate->getRecord();
    EXPECT_STREQ(r.mapName, "t01_00");
    // Both the destination's z and the object's own z are negated, so 3 and 6 are stored as -3 and
    // -6.
    EXPECT_EQ(r.position.z, -3 * kOne);
    EXPECT_EQ(gate->moGetPosition().x, 4 * kOne);
    EXPECT_EQ(gate->moGetPosition().y, 5 * kOne);
    EXPECT_EQ(gate->moGetPosition().z, -6 * kOne);
    // A named object gets no box from its command: the centre is put at the parked value and the
    // extents are zero.
    EXPECT_EQ(gate->area().centre.x, evt::kParkedJumpBoxCentre);
    EXPECT_EQ(gate->area().halfExtents.y, 0);
    EXPECT_EQ(r.stopMusic, 1);
    EXPECT_EQ(r.musicSlot, 3);
    EXPECT_STREQ(r.doorMaterial, "drA");
    EXPECT_EQ(r.soundArchive, 11);
    EXPECT_EQ(r.soundNumber, 12);
    EXPECT_STREQ(r.jumpAttribute, "atB");
    ASSERT_EQ(gate->flagPairs().count, 2u);
    // Pairs are kept in the order they were added, so index 1 holds the second one.
    EXPECT_EQ(gate->flagPairs().pairs[1].bank, 2u);
    EXPECT_EQ(gate->flagPairs().pairs[1].index, 700u);

    // A name that finds no object stops the program. Death tests run their statement in a child
    // process, so the gate and the rest of the field are unchanged for the checks that follow.
    EXPECT_DEATH(
        Run([](ScriptAssembler& a) { a.op(evt::kOpSetMapjumpBGMOperation).str("none").u32v(1).u16v(0).u16v(0); }),
        "Pointer must not be NULL \\(p\\)");
    // The child starts with the two pairs added above, so one of these three additions must find
    // the list full.
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     for (u16 i = 0; i < 3; ++i) a.op(evt::kOpAddMapJumpObjectPair).str("gate").u16v(i).u16v(i).u32v(0);
                 }),
                 "full");
}

TEST_F(WorldCommandsTest, HistoryDestinationAndScheduledStates)
{
    Run([](ScriptAssembler& a) {
        // Both the history and the destination take x, y, z and a compass step, but only the
        // destination negates z. The different z values, 3 here and 7 below, make a mix-up
        // visible.
        a.op(evt::kOpPushMapJumpHistory).str("d02_00").u32v(kOne).u32v(2 * kOne).u32v(3 * kOne).u32v(1);
        a.op(evt::kOpPushMapJumpHistory).str("d02_01").u32v(0).u32v(0).u32v(0).u32v(8);
        a.op(evt::kOpSetMapJumpDestination).str("t00_00").u32v(5 * kOne).u32v(6 * kOne).u32v(7 * kOne).u32v(4);
        a.op(evt::kOpScheduleWorldState).str("world menu").u32v(0).u32v(0).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    const world::MapJumpHistory& h = world::MapJumpHistory::instance();
    ASSERT_EQ(h.count(), 2u);
    // The newest entry comes first: d02_01 was pushed last and is at 0, and d02_00 has moved to 1.
    EXPECT_STREQ(h.at(0).mapName, "d02_01");
    EXPECT_EQ(h.at(0).direction[1], 0);
    EXPECT_STREQ(h.at(1).mapName, "d02_00");
    EXPECT_EQ(h.at(1).position.z, 3 * kOne);  // not negated
    EXPECT_EQ(h.at(1).direction[1], 0x2000);
    EXPECT_STREQ(field.mapJump.targetName, "t00_00");
    EXPECT_EQ(field.mapJump.targetPosition.z, -7 * kOne);
    // Compass step 4 is half a turn, 4 * 0x2000.
    EXPECT_EQ(field.mapJump.targetDirection[1], 0x8000);
    EXPECT_EQ(field.scheduled(), Names{"world menu"});
    EXPECT_EQ(field.event.leavesField, 1);

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpResetMapJumpHistory).u32v(0).u32v(0).u32v(0);
        a.op(evt::kOpGoTitle);
        End(a);
    });
    // h refers to the shared history itself, so it shows the reset without being fetched again.
    EXPECT_EQ(h.count(), 0u);
    // "world menu" is left from the first run: the scheduler belongs to the field, and the title
    // state is added behind it.
    EXPECT_EQ(field.scheduled(), (Names{"world menu", "go title"}));
}

// ---- vehicles

TEST_F(WorldCommandsTest, VehicleAnglesAreTakenModuloATurn)
{
    // A turn is 65536 steps. 450 degrees leaves 90, which is 16384; -90 is taken as 270, which is
    // 49152. 359 degrees comes to 65353.96 and is cut off to 65353, not rounded up.
    const struct {
        s32 degrees;
        u16 angle;
    } cases[] = {{450, 16384}, {90, 16384}, {720, 0}, {-90, 49152}, {-450, 49152}, {359, 65353}};
    for (const auto& c : cases) EXPECT_EQ(evt::morvoFixedDegreesModTurn(c.degrees * kOne), c.angle) << c.degrees;

    Run([](ScriptAssembler& a) {
        // Script kind 7 is vehicle 3 of the node, and kind 8 in the second command is vehicle 4.
        a.op(evt::kOpSetVehiclePosition).u32v(7).u32v(kOne).u32v(2 * kOne).u32v(3 * kOne);
        a.u32v(450 * kOne).u32v(180 * kOne).u32v(90 * kOne);
        // This form takes angle units, not degrees, and keeps the low 16 bits: 0x12345 becomes
        // 0x2345.
        a.op(evt::kOpSetVehicleRotation).u32v(8).u32v(0x12345).u32v(2).u32v(3);
        End(a);
    });
    const FixedVec3& p = field.vehicle.wscGetVehiclePosition(3);
    EXPECT_EQ(p.x, kOne);
    EXPECT_EQ(p.y, 2 * kOne);
    EXPECT_EQ(p.z, 3 * kOne);
    const s32* r = field.vehicle.wscGetVehicleRotation(3);
    EXPECT_EQ(r[0], 16384);
    EXPECT_EQ(r[1], 32768);
    // 90 degrees becomes -90, that is 270 degrees or 49152.
    EXPECT_EQ(r[2], 49152);  // the roll operand is negated
    const s32* w = field.vehicle.wscGetVehicleRotation(4);
    EXPECT_EQ(w[0], 0x2345);
    EXPECT_EQ(w[1], 2);
    EXPECT_EQ(w[2], 3);
}

TEST_F(WorldCommandsTest, BoardingOnFootStillHidesThePartyAndMovesOn)
{
    const Marks marks = Run([](ScriptAssembler& a) {
        // Kind 0 means on foot, so there is no vehicle to board. The command must still finish,
        // hide the party and schedule the vehicle state.
        a.op(evt::kOpAlterPlayerState).u32v(0).u16v(0);
        Mark(a, 1);
        JumpProbe(a, [](ScriptAssembler& b) {
            b.op(evt::kOpCheckRidingVehicleJump).u32v(1);
            return b.hole();
        });
    });
    // The 1 comes from the mark after the boarding command and the 2 from the riding test going
    // on. Had the riding test jumped, the marks would be 1 and 1.
    EXPECT_EQ(marks, (Marks{1, 2}));
    EXPECT_EQ(field.vehicle.wscGetRidingVehicle(), nullptr);
    EXPECT_EQ(field.event.leavesField, 1);
    EXPECT_EQ(field.scheduled(), Names{"vehicle move"});
}

TEST_F(WorldCommandsTest, MoonShipPositionsAndTheParkedPosition)
{
    // The save command has no coordinates among its operands. It copies the place of vehicle 3, so
    // that place is set before the script runs.
    field.vehicle.wscSetVehiclePosition(3, {kOne, 2 * kOne, 3 * kOne});
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSaveMoonShipPosition).u32v(1).u32v(0).u32v(0);
        a.op(evt::kOpSetVehicleStayingField).u32v(7).u8v(2);
        // The parked position is stored as written, with no change of sign on z.
        a.op(evt::kOpSetVehicleNodePosition).u32v(9 * kOne).u32v(8 * kOne).u32v(7 * kOne).u32v(0).u32v(0);
        End(a);
    });
    FixedVec3 saved;
    field.vehicle.wscGetMoonShipSecondPosition(&saved);
    EXPECT_EQ(saved.z, 3 * kOne);
    EXPECT_EQ(field.vehicle.wscVehicleStayingMap(3), 2);
    FixedVec3 parked;
    field.vehicle.wscGetParkedPosition(&parked);
    EXPECT_EQ(parked.x, 9 * kOne);
    EXPECT_EQ(parked.y, 8 * kOne);
    EXPECT_EQ(parked.z, 7 * kOne);

    // Clears the live position, so that the 2 * kOne found afterwards can only have come from the
    // saved copy.
    field.vehicle.wscSetVehiclePosition(3, {0, 0, 0});
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpRestoreMoonShipPosition).u32v(1).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(field.vehicle.wscGetVehiclePosition(3).y, 2 * kOne);
    // The first operand selects the saved position to use. A selector of 2 stops the program
    // instead of being ignored.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpRestoreMoonShipPosition).u32v(2).u32v(0).u32v(0); }),
                 "\\[ select \\] is irregular");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpSetVehicleStayingField).u32v(1).u8v(3); }), "");
}

// ---- shop, inn, treasure and the field menu

// The choice window in a state the test sets.
class TestChoice : public menu::ConfirmWindow {
public:
    // Writes the inherited state directly, so a test can hold the window open or closed without
    // running the window's own frames.
    void force(s32 state) { state_ = state; }
};

TEST_F(WorldCommandsTest, ShopsOpenTheMenuOnTheShopPage)
{
    Run([](ScriptAssembler& a) {
        // The first operand is the shop and ends up in the menu node's value; the page is the same
        // for every shop.
        a.op(evt::kOpBootShop).u8v(6).u8v(0);
        End(a);
    });
    EXPECT_EQ(field.menu.directPage, evt::kMenuPageShop);
    EXPECT_EQ(field.menu.value, 6u);
    EXPECT_EQ(field.scheduled(), (Names{"world menu", "world menu after"}));
    // The menu runs instead of free movement when the event ends.
    EXPECT_EQ(field.event.leavesField, 1);
}

// The shop freezes the navigation map's visit marking and remembers what it was, for the menu's
// end to restore.
TEST_F(WorldCommandsTest, AShopRemembersTheNavigationMapsMarkingForTheMenusEnd)
{
    auto* map = new map2d::NaviMap;
    // Both starting values are tried, so that a restore which simply cleared the marking would
    // fail on the second pass.
    for (const u8 before : {u8{0}, u8{1}}) {
        map->visitsFrozen = before;
        // Neither of the values tried, so the check below proves that the shop command wrote the
        // field.
        map->savedFrozen = 7;
        Run([](ScriptAssembler& a) {
            a.op(evt::kOpBootShop).u8v(2).u8v(0);
            End(a);
        });
        EXPECT_EQ(map->visitsFrozen, 1) << "frozen while the shop is open";
        EXPECT_EQ(map->savedFrozen, before);
        map->restoreVisits();
        EXPECT_EQ(map->visitsFrozen, before);
    }
    // The map is released through the task system and not with delete, and only after both passes
    // have used it.
    world::WorldTask::wtDeleteTask(map);
}

TEST_F(WorldCommandsTest, InnTargets)
{
    TestChoice choice;
    // The command finds the choice window through this slot. The window is a local, so the slot is
    // emptied at the end of the test, before the field is destroyed.
    field.event.windows[evt::kEventWindowChoice] = &choice;
    GameParameter& gp = *gpGetGameParameter();
    // Targets 10, 11 and 12 stand for paid, declined and too little money. Only the first takes
    // the price: 500 - 120 leaves 380. Having exactly 120 is enough and leaves 0.
    const struct {
        u8 answer;
        u32 money;
        u16 price;
        int target;
        u32 after;
    } cases[] = {{1, 500, 120, 10, 380}, {0, 500, 120, 11, 500}, {1, 100, 120, 12, 100}, {1, 120, 120, 10, 0}};
    for (const auto& c : cases) {
        gp.setMurnel(c.money);
        choice.answer = c.answer;
        choice.force(menu::kBwcOpen);
        auto body = [&](ScriptAssembler& a) {
            a.op(evt::kOpBootInn).u16v(c.price).u32v(0).u32v(0);  // no message window: passes
            a.op(evt::kOpSelectEndWait);
            // A braced list is evaluated from left to right, so the holes are laid down in operand
            // order: paid, declined, too poor. Two more operands follow them, which is why the
            // targets can't be patched until those are written.
            const u32 targets[3] = {a.hole(), a.hole(), a.hole()};
            a.u32v(0).u32v(0);
            for (u32 i = 0; i < 3; ++i) {
                a.patch(targets[i], a.here());
                Mark(a, static_cast<u16>(10 + i));
                End(a);
            }
        };
        EXPECT_EQ(Run(body), Marks{}) << "waits while the choice is open";
        // The price is already in the message tag while the choice is still open, so the question
        // can show it.
        EXPECT_EQ(msgGetMessageAmount(), static_cast<s32>(c.price));
        choice.force(menu::kBwcClosed);
        // Continues the waiting script. A new Run would clear the marks and start again from the
        // inn command.
        field.frame();
        EXPECT_EQ(evtest::probeLog().marks, Marks{c.target}) << int(c.answer) << " " << c.money;
        EXPECT_EQ(gp.getMurnel(), c.after);
    }
    field.event.windows[evt::kEventWindowChoice] = nullptr;
}

// The item-use window in a state the test sets.
class TestItemWindow : public menu::ItemWindow {
public:
    void force(s32 state) { state_ = state; }
};

TEST_F(WorldCommandsTest, TheItemUseMenuWaitsUntilItsWindowHasClosedAgain)
{
    TestItemWindow window;
    field.event.windows[evt::kEventWindowItemUse] = &window;
    // The step is kept outside the field and survives from test to test, so it has to start at 0
    // here.
    evt::morvoItemUseStep() = 0;
    window.force(menu::kBwcOpening);
    // The first frame moves the step from 0 to 1, where it stays while the window is opening. Once
    // open it goes to 2 and 3 in two frames and holds at 3 until the window has closed. Then it
    // passes 4, and the following frame resets it to 0 and lets the script go on.
    EXPECT_EQ(Run([](ScriptAssembler& a) {
                  a.op(evt::kOpSetItemUseMenuManager);
                  Mark(a, 1);
                  End(a);
              }),
              Marks{});
    EXPECT_EQ(evt::morvoItemUseStep(), 1u);
    field.frame();  // still opening
    EXPECT_EQ(evt::morvoItemUseStep(), 1u);
    window.force(menu::kBwcOpen);
    field.frame();
    field.frame();
    EXPECT_EQ(evt::morvoItemUseStep(), 3u);
    field.frame();  // open: the player chooses
    EXPECT_EQ(evtest::probeLog().marks, Marks{});
    window.force(menu::kBwcClosed);
    field.frame();
    EXPECT_EQ(evt::morvoItemUseStep(), 4u);
    field.frame();
    EXPECT_EQ(evtest::probeLog().marks, Marks{1});
    EXPECT_EQ(evt::morvoItemUseStep(), 0u);
    field.event.windows[evt::kEventWindowItemUse] = nullptr;
}

// The menu keeps the last 3D look-at: position, target and up.
TEST_F(WorldCommandsTest, TheMenuKeepsTheLastLookAt)
{
    const FixedVec3 position{kOne, 2 * kOne, 3 * kOne}, up{0, kOne, 0}, target{-kOne, 0, -5 * kOne};
    // The call takes position, up, target, while getSavedCamera gives position, target, up. The
    // three vectors differ, so a swapped pair would be noticed.
    Emu3dGlobalLookAt(&position, &up, &target);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSaveCameraForMenu).u32v(0).u32v(0);
        End(a);
    });
    const FixedVec3 elsewhere{9, 9, 9};
    Emu3dGlobalLookAt(&elsewhere, &up, &position);  // a later look-at changes nothing kept
    FixedVec3 p{}, t{}, u{};
    field.menu.getSavedCamera(&p, &t, &u);
    EXPECT_EQ((std::vector<s32>{p.x, p.y, p.z, t.x, t.y, t.z, u.x, u.y, u.z}),
              (std::vector<s32>{kOne, 2 * kOne, 3 * kOne, -kOne, 0, -5 * kOne, 0, kOne, 0}));
}

TEST_F(WorldCommandsTest, ProhibitingAnItemTwiceKeepsOnePair)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpProhibitItemUse).u32v(17);
        a.op(evt::kOpProhibitItemUse).u32v(23);
        // 17 is already listed, so its entry is used again and the count stays at 2.
        a.op(evt::kOpProhibitItemUse).u32v(17);
        a.op(evt::kOpSetTreasureBattleMap).u32v(9).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(field.menu.itemPermissionCount(), 2u);
    EXPECT_EQ(field.menu.getItemPermission(17), world::WSCMenu::kForbid);
    EXPECT_EQ(field.event.boxBattleMap, 9u);
}

TEST_F(WorldCommandsTest, TreasureBoxesComeFromCastRecords)
{
    orvtool::CastDesc box;
    box.model = "o000";
    box.castId = 44;
    box.kind = 2;
    box.position[0] = 3;
    box.position[1] = -1;
    box.position[2] = 7;
    // The default record in front of the box puts it second in the list, so the command has to
    // find it by its cast id, 44, and not by taking the first record.
    const std::vector<u8> cast = orvtool::WriteCastList({orvtool::CastDesc{}, box});
    ASSERT_TRUE(evt::CastList::instance().load(cast.data(), static_cast<u32>(cast.size())));
    Run([](ScriptAssembler& a) {
        // Cast id, item, flag bank, flag index, trap party and a last byte. With 0 for the party
        // the box holds -1 and is not trapped; the money box below passes 17 and keeps it. The
        // place comes from the cast record, in whole units: 3 becomes 3 * kOne.
        a.op(evt::kOpSetTreasureItem).u16v(44).u16v(1001).u16v(1).u16v(300).u16v(0).u8v(1);
        End(a);
    });
    auto* item =
        static_cast<object::ItemBoxObject*>(object::findMapObjectByName("ib_01", object::ItemBoxObject::classTypeId()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->itemId, 1001u);
    EXPECT_EQ(item->flagBank, 1);
    EXPECT_EQ(item->flagIndex, 300);
    EXPECT_EQ(item->trapParty, -1);
    EXPECT_FALSE(item->isTrapped());
    EXPECT_EQ(item->moGetPosition().x, 3 * kOne);
    EXPECT_EQ(item->moGetPosition().y, -kOne);
    EXPECT_EQ(item->moGetPosition().z, 7 * kOne);
    object::deleteMapObjectByName("ib_01");

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetTreasureMoney).u16v(44).u16v(250).u16v(0).u16v(301).u16v(17).u8v(0);
        End(a);
    });
    object::MapObject* found = nullptr;
    // The money box is looked up by its class and not by a name, by walking the list of all map
    // objects.
    for (object::MapObject* o = object::MapObject::dgsllHead(); o; o = o->dgsllGetNext())
        if (o->moIsKindOf(object::MurnelBoxObject::classTypeId())) found = o;
    ASSERT_NE(found, nullptr);
    auto* money = static_cast<object::MurnelBoxObject*>(found);
    EXPECT_EQ(money->amount, 250u);
    EXPECT_EQ(money->trapParty, 17);
    // No cast record has the id 45, and the command stops the program rather than place a box
    // nowhere.
    EXPECT_DEATH(
        Run([](ScriptAssembler& a) { a.op(evt::kOpSetTreasureItem).u16v(45).u16v(1).u16v(0).u16v(0).u16v(0).u8v(0); }),
        "_HichINdex invalid");
    // The cast list is shared by the whole program, and this test's records must not be found by
    // another.
    evt::CastList::instance().reset();
}

// ---- stage, navigation map and ending

TEST_F(WorldCommandsTest, MapRotationRoundsToTheNearestStep)
{
    // One degree is 182.04 steps, so 1, 2 and 3 give 182, 364 and 546. -1 is -182, which wraps in
    // 16 bits to 65354; 360 wraps to 0.
    const struct {
        s32 degrees;
        u16 angle;
    } cases[] = {{90, 16384}, {1, 182}, {2, 364}, {3, 546}, {0, 0}, {360, 0}, {-90, 49152}, {-1, 65354}};
    for (const auto& c : cases) EXPECT_EQ(evt::morvoRoundedDegreesToAngle(c.degrees), c.angle) << c.degrees;
}

TEST_F(WorldCommandsTest, RevealingAMapNeverVisitedRegistersIt)
{
    GameParameter& gp = *gpGetGameParameter();
    // Clears the saved maps, so that f02 is unknown before the command and is given the first row,
    // 0.
    gp.initialize();
    field.root.wscSetMapName("f02");
    const Marks marks = Run([](ScriptAssembler& a) {
        a.op(evt::kOpRevealNaviMap).u32v(0).u32v(0);
        a.op(evt::kOpBootEndingPlayer).u32v(0).u32v(0).u32v(0);  // no task pool: nothing, the script goes on
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(marks, Marks{1});
    const s32 row = map2d::saveMapNumber("f02");
    ASSERT_EQ(row, 0);
    const u8* bytes = gpGetNaviMapRow(0);
    for (u32 i = 0; i < 96; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;
    // The next row is untouched: the reveal fills the 96 bytes of its own map and stops there.
    EXPECT_EQ(gpGetNaviMapRow(1)[0], 0);
}

// The new name is the root's map; with the navigation map switched on the field sets it up
// again at once, which needs the event-sprite node this small field lacks.
TEST_F(WorldCommandsTest, ChangingTheNavigationMapRenamesTheMapAndSetsItUpAgain)
{
    auto body = [](ScriptAssembler& a) {
        a.op(evt::kOpChangeNaviMap).str("d03_02").u32v(0).u32v(0);
        Mark(a, 1);
        End(a);
    };
    field.root.wscSetMapName("t01_00");
    // Switched off, the command only changes the name, and the script can finish on this small
    // field.
    field.root.naviMapEnabled = 0;
    EXPECT_EQ(Run(body), Marks{1});
    EXPECT_STREQ(field.root.mapName, "d03_02");
    field.root.wscSetMapName("t01_00");
    field.root.naviMapEnabled = 1;
    EXPECT_DEATH(Run(body), "Failed assertion NULL != wsces");
}

TEST_F(WorldCommandsTest, WorldMarksAreSuppressedWhileTheOperandIsSet)
{
    // Any value but 0 switches the suppression on, not just 1. The zeros in between show that it
    // can be switched off again, and the last one leaves it off for other tests.
    for (const u32 on : {5u, 0u, 1u, 0u}) {
        Run([on](ScriptAssembler& a) {
            a.op(evt::kOpSetWorldMarkSuppress).u32v(on).u32v(0).u32v(0);
            End(a);
        });
        EXPECT_EQ(map2d::isWorldMarkSuppressed(), on != 0) << on;
    }
}

// ---- input, random, language and position tests

TEST_F(WorldCommandsTest, TheRandomLabelJumpReachesAllSixTargets)
{
    // A fixed seed gives the same std::rand sequence on every run. With six equally likely
    // targets, 120 tries miss one of them about twice in a thousand million.
    std::srand(3);
    std::set<int> reached;
    for (int i = 0; i < 120 && reached.size() < 6; ++i) {
        const Marks marks = Run([](ScriptAssembler& a) {
            a.op(evt::kOpLabelRandomJump);
            u32 targets[6];
            for (u32& t : targets) t = a.hole();
            for (u32 t = 0; t < 6; ++t) {
                a.patch(targets[t], a.here());
                Mark(a, static_cast<u16>(t));
                End(a);
            }
        });
        // Each branch ends after its own mark, so more than one mark would mean the script had run
        // on into the next branch.
        ASSERT_EQ(marks.size(), 1u);
        reached.insert(marks[0]);
    }
    EXPECT_EQ(reached, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(WorldCommandsTest, AButtonHeldFromBeforeIsNotAPress)
{
    ds::CPad& pad = ds::CPad::instance();
    pad.initialize();
    // The first update sees the button go down and the second sees it still down. Only the first
    // is a press, and it is over before the script starts.
    frame::OS_SetPresentedPadWord(0x0001);
    pad.update();
    pad.update();  // held since the last frame: no trigger
    const Marks marks = Run([](ScriptAssembler& a) {
        a.op(evt::kOpButtonOnJump);
        const u32 t = a.hole();
        // The target is the very next instruction. The command waits instead of going on, so
        // reaching the mark shows that it jumped.
        a.patch(t, a.here());
        Mark(a, 1);
        End(a);
    });
    EXPECT_EQ(marks, Marks{});
    frame::OS_SetPresentedPadWord(0);
    // Letting go must not count either; it is needed so that the Y below is a new press.
    pad.update();
    field.frame();
    EXPECT_EQ(evtest::probeLog().marks, Marks{});
    frame::OS_SetPresentedPadWord(0x0800);  // Y
    pad.update();
    field.frame();
    EXPECT_EQ(evtest::probeLog().marks, Marks{1});
    frame::OS_SetPresentedPadWord(0);
    pad.update();
}

// A frame of input as the host reads it before the game's step: the pad word and one touch
// contact at (x, y) or none.
void InputFrame(u32 pad, bool touch)
{
    // The order matters: the pointer record is filled, then passed on to the touch layer, and only
    // then do the pad and the panel update from it. One call is one frame, and presses, releases
    // and lifts come from the difference to the call before.
    TouchPointer().firstX = 100;
    TouchPointer().firstY = 60;
    TouchPointer().contacts = TouchPointer().latchedContacts = touch ? 1 : 0;
    TouchUpdateFromPointer(1);
    frame::OS_SetPresentedPadWord(pad);
    ds::CPad::instance().update();
    ds::CTouchPanel::instance().update();
}

class InputCommandsTest : public WorldCommandsTest {
protected:
    void SetUp() override
    {
        // The base version has to be called by name, or the brightness and the jump history would
        // not be reset.
        WorldCommandsTest::SetUp();
        TouchPointer() = TouchPointerRecord{};
        TouchReset();
        ds::CPad::instance().initialize();
        ds::CTouchPanel::instance().initialize();
        // An empty frame as the starting point, so that a test's first button or touch is seen as
        // a change.
        InputFrame(0, false);
    }
    void TearDown() override
    {
        // The pad and the touch panel are shared by the whole program; a button left down would
        // look held to the next test.
        InputFrame(0, false);
        TouchPointer() = TouchPointerRecord{};
        TouchReset();
    }
    // One waiting command whose target marks 1.
    Marks WaitOn(u16 opcode)
    {
        return Run([opcode](ScriptAssembler& a) {
            a.op(opcode);
            const u32 t = a.hole();
            a.patch(t, a.here());
            Mark(a, 1);
            End(a);
        });
    }
    // A reference to the live log: after another field.frame() it shows the marks that frame
    // added, and it is emptied by the next Run.
    const Marks& marks() const { return evtest::probeLog().marks; }
};

TEST_F(InputCommandsTest, AButtonReleaseJumpsOnTheFrameOfTheRelease)
{
    struct Case {
        u32 button;
        bool counts;
    };
    // The two main face buttons, X and Y; not select, start, the shoulders or the arrows.
    const Case cases[] = {{0x0001, true},  {0x0002, true},  {0x0400, true},  {0x0800, true}, {0x0004, false},
                          {0x0008, false}, {0x0100, false}, {0x0200, false}, {0x0040, false}};
    for (const Case& c : cases) {
        InputFrame(c.button, false);
        // Each button gets a new script. That also drops the one still waiting after a button that
        // does not count.
        EXPECT_EQ(WaitOn(evt::kOpButtonOffJump), Marks{}) << c.button;  // held: no release yet
        InputFrame(c.button, false);
        field.frame();
        EXPECT_EQ(marks(), Marks{}) << c.button;
        InputFrame(0, false);
        field.frame();
        EXPECT_EQ(marks(), c.counts ? Marks{1} : Marks{}) << c.button;
        InputFrame(0, false);
        field.frame();  // a release is one frame only
        // The script has ended or is still waiting, so the marks must be the same as a frame ago.
        EXPECT_EQ(marks(), c.counts ? Marks{1} : Marks{}) << c.button;
    }
    // A press is not a release.
    EXPECT_EQ(WaitOn(evt::kOpButtonOffJump), Marks{});
    InputFrame(0x0001, false);
    field.frame();
    EXPECT_EQ(marks(), Marks{});
}

TEST_F(InputCommandsTest, ATouchCountsForItsFirstTwoReadsOnly)
{
    // Three touch tests in a row, each jumping to the next.
    const Marks first = Run([](ScriptAssembler& a) {
        // Each jump leads to the next test, so one frame can pass several of them, and the marks
        // count how many tests accepted the touch.
        for (u16 m = 1; m <= 3; ++m) {
            a.op(evt::kOpTouchOnJump);
            const u32 t = a.hole();
            a.patch(t, a.here());
            Mark(a, m);
        }
        End(a);
    });
    EXPECT_EQ(first, Marks{});  // no touch: waits
    InputFrame(0, true);
    // Two tests pass within this one frame. The limit belongs to the touch and not to the frame:
    // the next frame, with the finger still down, lets no further test through.
    field.frame();
    EXPECT_EQ(marks(), (Marks{1, 2}));  // the third read of the same touch waits
    InputFrame(0, true);
    field.frame();
    EXPECT_EQ(marks(), (Marks{1, 2}));
    InputFrame(0, false);
    field.frame();
    EXPECT_EQ(marks(), (Marks{1, 2}));
    InputFrame(0, true);  // a new touch
    field.frame();
    EXPECT_EQ(marks(), (Marks{1, 2, 3}));
}

TEST_F(InputCommandsTest, ALiftJumpsOnTheFrameAfterTheLastTouch)
{
    EXPECT_EQ(WaitOn(evt::kOpTouchOffJump), Marks{});
    InputFrame(0, true);
    field.frame();
    InputFrame(0, true);
    field.frame();
    EXPECT_EQ(marks(), Marks{});  // still touching
    // A lift needs a touch in the frame before and none in this one.
    InputFrame(0, false);
    field.frame();
    EXPECT_EQ(marks(), Marks{1});

    // With the panel untouched for a frame already, a lift is no longer seen.
    InputFrame(0, false);
    EXPECT_EQ(WaitOn(evt::kOpTouchOffJump), Marks{});
}

TEST_F(WorldCommandsTest, LanguageWaitsAndJumps)
{
    // The language is 0 (Japanese texts) until it is initialised.
    ASSERT_EQ(OS_GetLanguage(), 0u);
    EXPECT_EQ(Run([](ScriptAssembler& a) {
                  // The first count is for language 0 and the second for the others. Language 0
                  // takes the 0 here and goes straight on; taking the 30 would leave no mark.
                  a.op(evt::kOpWaitFramesByLanguage).u16v(0).u16v(30);
                  Mark(a, 1);
                  End(a);
              }),
              Marks{1});
    EXPECT_EQ(Run([](ScriptAssembler& a) {
                  // Two frames to wait: the frame inside Run and the next one leave no mark, and
                  // the third reaches it.
                  a.op(evt::kOpWaitFramesByLanguage).u16v(2).u16v(0);
                  Mark(a, 1);
                  End(a);
              }),
              Marks{});
    field.frame();
    field.frame();
    EXPECT_EQ(evtest::probeLog().marks, Marks{1});
    // Mode 0 jumps for language 0 and mode 1 for the others, so the two swap their results after
    // OS_InitLanguage below.
    auto languageJump = [&](u32 mode) {
        return Run([&](ScriptAssembler& a) {
            JumpProbe(a, [&](ScriptAssembler& b) {
                b.op(evt::kOpLanguageJump).u32v(mode).u32v(0);
                return b.hole();
            });
        });
    };
    EXPECT_EQ(languageJump(0), kJumped);
    EXPECT_EQ(languageJump(1), kWentOn);

    OS_InitLanguage();
    ASSERT_NE(OS_GetLanguage(), 0u);
    EXPECT_EQ(languageJump(0), kWentOn);
    EXPECT_EQ(languageJump(1), kJumped);
    EXPECT_EQ(languageJump(2), kJumped);
    EXPECT_EQ(languageJump(3), kWentOn);
    EXPECT_EQ(Run([](ScriptAssembler& a) {
                  // The language is no longer 0, so the second count is taken and the 5 is
                  // ignored.
                  a.op(evt::kOpWaitFramesByLanguage).u16v(5).u16v(0);
                  Mark(a, 1);
                  End(a);
              }),
              Marks{1});
}

TEST_F(WorldCommandsTest, BoxEdgesCountAsInside)
{
    // Stands at (2, 5, -3); the rows below are measured against this point.
    field.player->moSetPosition({2 * kOne, 5 * kOne, -3 * kOne});
    // Two opposite corners, a to c and d to f. Each row that fails misses on one axis only: the
    // player's y 5 is over 4, x 2 is under 3, and z -3 is under -2.
    const struct {
        s32 a, b, c, d, e, f;
        bool inside;
    } cases[] = {
        {2 * kOne, 5 * kOne, -3 * kOne, 2 * kOne, 5 * kOne, -3 * kOne, true},  // a point box on the player
        {0, 9 * kOne, -9 * kOne, 4 * kOne, 1 * kOne, 0, true},
        {0, 4 * kOne, -9 * kOne, 4 * kOne, 1 * kOne, 0, false},  // below the top
        {3 * kOne, 9 * kOne, -9 * kOne, 4 * kOne, 1 * kOne, 0, false},
        {0, 9 * kOne, -2 * kOne, 4 * kOne, 1 * kOne, 0, false},
    };
    for (const auto& c : cases) {
        auto probe = [&](u16 opcode) {
            return Run([&](ScriptAssembler& a) {
                JumpProbe(a, [&](ScriptAssembler& b) {
                    b.op(opcode).u16v(0).u32v(c.a).u32v(c.b).u32v(c.c).u32v(c.d).u32v(c.e).u32v(c.f);
                    return b.hole();
                });
            });
        };
        EXPECT_EQ(probe(evt::kOpCheckCharacterInBoxJump), c.inside ? kJumped : kWentOn) << c.a << " " << c.b;
    }
    // The outside test ignores the height: inside on x and z, so no jump even though y is out.
    const Marks outside = Run([](ScriptAssembler& a) {
        JumpProbe(a, [](ScriptAssembler& b) {
            // The area is a single point at the player's x and z, so the edges count as inside for
            // this test too.
            b.op(evt::kOpCheckCharacterOutsideAreaJump).u16v(0).u32v(2 * kOne).u32v(0).u32v(-3 * kOne);
            b.u32v(2 * kOne).u32v(0).u32v(-3 * kOne);
            return b.hole();
        });
    });
    EXPECT_EQ(outside, kWentOn);
    EXPECT_DEATH(
        Run([](ScriptAssembler& a) {
            // The index 0x4000 names no player. The command stops before it would jump, so the
            // last word can be a plain 0 in the target's place.
            a.op(evt::kOpCheckCharacterInBoxJump).u16v(0x4000).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0);
        }),
        "invalid player index");
}

// ---- fog

class FakeCharacters : public evt::FogCharacters {
public:
    // Members are initialised in the order they are declared, so shadow is filled before fog asks
    // for its size. Declaring fog first would read the size of a vector not yet built.
    explicit FakeCharacters(std::vector<bool> shadows) : shadow(std::move(shadows)), fog(shadow.size(), false) {}
    u32 count() const override { return static_cast<u32>(shadow.size()); }
    void setFog(u32 i, bool on) override { fog[i] = on; }
    bool shadowOn(u32 i) const override { return shadow[i]; }
    void setShadow(u32 i, bool on) override { shadow[i] = on; }
    std::vector<bool> shadow;
    std::vector<bool> fog;
};

TEST(FogTest, ShadowsAreRestoredAfterOneFogButNotAfterTwo)
{
    // One shadow is off from the start, so a restore that switched every shadow on would fail.
    FakeCharacters c({true, false, true});
    EXPECT_TRUE(evt::morvoSetFog(1, 1, c));
    EXPECT_EQ(c.shadow, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(c.fog, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(evt::morvoSetFog(0, 0, c));
    EXPECT_EQ(c.shadow, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(c.fog, (std::vector<bool>{false, false, false}));

    evt::morvoSetFog(1, 0, c);
    // The shadows are already off at this second call. Fog off then has nothing else to bring
    // back, and all three stay off.
    evt::morvoSetFog(1, 0, c);
    evt::morvoSetFog(0, 0, c);
    EXPECT_EQ(c.shadow, (std::vector<bool>{false, false, false}));

    // Fog off with no fog before: every shadow off.
    FakeCharacters fresh({true, true});
    evt::morvoSetFog(0, 1, fresh);
    EXPECT_EQ(fresh.shadow, (std::vector<bool>{false, false}));
}

TEST_F(WorldCommandsTest, TheFogCommandSetsThePresetsColourAndTheRange)
{
    // The fog colour and range are global to the 3D state, so values from another test are cleared
    // first.
    Geo3dResetState();
    struct Case {
        u8 on, preset;
        u16 colour;
    };
    // Preset 1 is red 7, green 4; preset 0 blue 1; a third preset does not exist.
    for (const Case c : {Case{1, 1, 0x0087}, Case{0, 0, 0x0400}, Case{1, 2, 0x0400}}) {
        Run([c](ScriptAssembler& a) {
            // The command succeeds for the script in all three cases: a refused preset still lets
            // it reach the mark.
            a.op(evt::kOpSetFog).u8v(c.on).u8v(c.preset);
            Mark(a, 1);
            End(a);
        });
        EXPECT_EQ(evtest::probeLog().marks, Marks{1});
        // Five bits per colour, red lowest: 7 + (4 << 5) is 0x0087, and 1 << 10 is 0x0400. The
        // third case expects 0x0400 because preset 2 is refused and the colour of the case before
        // it stays, so the order of the cases matters.
        EXPECT_EQ(Geo3dGetState().fogColour, c.colour) << int(c.preset);
        EXPECT_EQ(Geo3dGetState().fogStart, -512 * kOne);
        EXPECT_EQ(Geo3dGetState().fogEnd, 512 * kOne);
    }
}

TEST(FogTest, APresetAbove1IsRefused)
{
    FakeCharacters c({true});
    // The fog is asked to go on, so an accepted preset would have changed both lists. The refusal
    // comes before any character is touched, for 2 as well as for the largest byte, 255.
    EXPECT_FALSE(evt::morvoSetFog(1, 2, c));
    EXPECT_FALSE(evt::morvoSetFog(1, 255, c));
    EXPECT_EQ(c.shadow, std::vector<bool>{true});
    EXPECT_EQ(c.fog, std::vector<bool>{false});
}

}  // namespace
