// The field position through the saved game-parameter block: the bytes the store writes,
// and a restore into fresh nodes that gives back every field.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "user/state/param/game_parameter.h"
#include "user/world/state/field_state_store.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

using namespace world;

// Checks the saved form of the field state in two halves: fixed byte offsets after a store, then
// node values after a restore. Nodes builds the tree both halves use, and fill gives it known
// values. The store gets only the root and finds the vehicle and jump nodes by name, the latter
// one level down under "event"; the restore is handed those two nodes directly. The last two tests
// cover damaged saved data and a tree that lacks nodes.
struct Nodes {
    Nodes()
    {
        root.wscRegisterNode(&event, "event");
        root.wscRegisterNode(&vehicle, "vehicle");
        event.wscRegisterNode(&jump, "wscmj");
    }
    WorldStateContext root;
    WSCEvent event;
    WSCVehicle vehicle;
    WSCMapJump jump;
};

// Copies the bytes out instead of casting the pointer, so any offset works whatever its alignment.
s32 readS32(const u8* block, u32 offset)
{
    s32 v;
    std::memcpy(&v, block + offset, 4);
    return v;
}
u16 readU16(const u8* block, u32 offset)
{
    u16 v;
    std::memcpy(&v, block + offset, 2);
    return v;
}

// Every field gets its own value, so a field copied into the wrong place shows.
void fill(Nodes& n)
{
    n.root.wscSetMapName("f01_23");
    n.root.position = {101, 102, 103};
    n.root.direction[0] = 0x1111;
    n.root.direction[1] = 0x12222;  // narrowed to 16 bits
    n.root.direction[2] = 0x3333;
    // The tens digit tells the component and the units digit the vehicle: vehicle 5 stands at
    // {205, 215, 225} with rotation {305, 315, 325}.
    for (s32 t = 0; t < 6; ++t) {
        n.vehicle.wscSetVehiclePosition(t, FixedVec3{200 + t, 210 + t, 220 + t});
        const s32 rotation[3] = {300 + t, 310 + t, 320 + t};
        n.vehicle.wscSetVehicleRotation(t, rotation);
        // Gives 1, 2, 0, 1, 2, 0, so neighbouring vehicles always differ and a shift by one shows.
        n.vehicle.wscSetVehicleStayingMap(t, (t + 1) % 3);
    }
    const s32 target[3] = {401, 402, 403};
    n.jump.wscSetJumpTarget("d05_01", FixedVec3{404, 405, 406}, target);
    n.vehicle.wscSetParkedPosition(FixedVec3{501, 502, 503});
    n.vehicle.wscSetMoonShipFirstPosition(FixedVec3{601, 602, 603});
    n.vehicle.wscSetMoonShipSecondPosition(FixedVec3{701, 702, 703});
    n.vehicle.wscSetMoonShipOffset(FixedVec3{801, 802, 803});
    n.vehicle.wscSetMoonShipChip(9, 10);
}

TEST(FieldStateStore, WritesTheWorldBlockBytes)
{
    auto gp = std::make_unique<GameParameter>();
    // Put there before the store, so the "mjhinv" checks at the end also prove that an old name is
    // overwritten.
    gp->setHiddenItemName(1, "leftover");
    Nodes n;
    fill(n);
    wscStoreFieldStateTo(n.root, *gp);
    const u8* b = gp->bytes();
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 9024), "f01_23");
    EXPECT_EQ(readS32(b, 9040), 101);
    EXPECT_EQ(readS32(b, 9048), 103);
    EXPECT_EQ(readU16(b, 9052), 0x1111);
    EXPECT_EQ(readU16(b, 9054), 0x2222);
    EXPECT_EQ(readS32(b, 9060), 200);
    // Positions take 12 bytes per vehicle, three s32 each: vehicle 5 starts at 9060 + 60 = 9120
    // and its z, 225, is at 9128.
    EXPECT_EQ(readS32(b, 9060 + 5 * 12 + 8), 225);
    EXPECT_EQ(readU16(b, 9156), 300);
    // Rotations shrink to three u16, 6 bytes per vehicle: the last component of vehicle 5 is at
    // 9156 + 30 + 4 = 9190.
    EXPECT_EQ(readU16(b, 9156 + 5 * 6 + 4), 325);
    for (u32 t = 0; t < 6; ++t) EXPECT_EQ(b[9208 + t], (t + 1) % 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 9216), "d05_01");
    EXPECT_EQ(readS32(b, 9232), 404);
    EXPECT_EQ(readU16(b, 9248), 403);
    EXPECT_EQ(readS32(b, 9320), 501);   // parked position: context position A
    // 9108 is 9060 + 4 * 12, where vehicle 4's x of 204 would otherwise be.
    EXPECT_EQ(readS32(b, 9108), 601);   // moon ship's first: position B, over vehicle 4's entry
    EXPECT_EQ(readS32(b, 9144 + 8), 703);
    EXPECT_EQ(readS32(b, 9004 + 4), 802);
    EXPECT_EQ(b[9016], 9);
    EXPECT_EQ(b[9017], 10);
    // Both hidden-item entries are reset to the same name with a zero position and direction,
    // though fill sets none of them.
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_STREQ(reinterpret_cast<const char*>(b + 9251 + 16 * i), "mjhinv");
        EXPECT_EQ(readS32(b, 9284 + 12 * i), 0);
        EXPECT_EQ(readU16(b, 9308 + 6 * i), 0);
    }
    EXPECT_EQ(b[9250], 1);
}

TEST(FieldStateStore, RestoreGivesBackEveryField)
{
    auto gp = std::make_unique<GameParameter>();
    Nodes saved;
    fill(saved);
    wscStoreFieldStateTo(saved.root, *gp);
    // A second, unfilled tree, so the values checked below can only have come through the block.
    Nodes loaded;
    wscRestoreFieldStateFrom(loaded.root, loaded.jump, loaded.vehicle, *gp);

    EXPECT_STREQ(loaded.root.mapName, "f01_23");
    EXPECT_EQ(loaded.root.position.y, 102);
    EXPECT_EQ(loaded.root.direction[1], 0x2222);
    for (s32 t = 0; t < 6; ++t) {
        // Vehicle 4 would give z 603 here, not 224.
        if (t != 4) {
            EXPECT_EQ(loaded.vehicle.wscGetVehiclePosition(t).z, 220 + t);
        }
        EXPECT_EQ(loaded.vehicle.wscGetVehicleRotation(t)[1], 310 + t);
        EXPECT_EQ(loaded.vehicle.wscVehicleStayingMap(t), (t + 1) % 3);
    }
    // Vehicle 4's stay position and the moon ship's first share their saved bytes.
    EXPECT_EQ(loaded.vehicle.wscGetVehiclePosition(4).x, 601);
    char name[16];
    FixedVec3 position;
    s32 direction[3];
    loaded.jump.wscGetJumpTarget(name, &position, direction);
    EXPECT_STREQ(name, "d05_01");
    EXPECT_EQ(position.y, 405);
    EXPECT_EQ(direction[2], 403);
    loaded.vehicle.wscGetParkedPosition(&position);
    EXPECT_EQ(position.z, 503);
    loaded.vehicle.wscGetMoonShipFirstPosition(&position);
    EXPECT_EQ(position.y, 602);
    loaded.vehicle.wscGetMoonShipSecondPosition(&position);
    EXPECT_EQ(position.x, 701);
    EXPECT_EQ(loaded.vehicle.wscGetMoonShipOffset().z, 803);
    EXPECT_EQ(loaded.vehicle.wscGetMoonShipChip(0), 9);
    EXPECT_EQ(loaded.vehicle.wscGetMoonShipChip(1), 10);
}

TEST(FieldStateStore, DamagedNamesAndMapNumbersStayInBounds)
{
    auto gp = std::make_unique<GameParameter>();
    GameParameterImage& image = gp->image();
    std::memset(image.mapName, 'x', sizeof image.mapName);          // no terminator
    std::memset(image.jumpNodeName, 'y', sizeof image.jumpNodeName);
    // Outside the map numbers the restore accepts, so the node must keep the 2 set below.
    image.vehicleField[3] = 200;
    Nodes loaded;
    loaded.vehicle.wscSetVehicleStayingMap(3, 2);
    wscRestoreFieldStateFrom(loaded.root, loaded.jump, loaded.vehicle, *gp);
    // The root keeps all 16 characters and still ends the string, while the jump name below is cut
    // to 15 to leave room for its terminator.
    EXPECT_EQ(std::string(loaded.root.mapName), std::string(16, 'x'));
    char name[16];
    // Null skips the outputs that are not wanted.
    loaded.jump.wscGetJumpTarget(name, nullptr, nullptr);
    EXPECT_EQ(std::string(name, strnlen(name, 16)), std::string(15, 'y'));
    EXPECT_EQ(loaded.vehicle.wscVehicleStayingMap(3), 2);
}

TEST(FieldStateStore, MissingNodesAreFatal)
{
    auto gp = std::make_unique<GameParameter>();
    WorldStateContext root;
    WSCVehicle vehicle;
    root.wscRegisterNode(&vehicle, "vehicle");
    // The statement runs in a child process, so the exit doesn't end the test run; the last
    // argument must match its error output.
    EXPECT_EXIT(wscStoreFieldStateTo(root, *gp), ::testing::ExitedWithCode(1), "wscmj");
    WorldStateContext bare;
    // With both nodes absent the vehicle is the one reported, so this also fixes the order of the
    // lookups.
    EXPECT_EXIT(wscStoreFieldStateTo(bare, *gp), ::testing::ExitedWithCode(1), "vehicle");
}

}  // namespace
