// The walking state's movement: walking and running, opposite keys, the camera's frame,
// turning, the touch dead zone, the wrap of a looping field and the structure push-out.
#include "tests/user/world/state/walk/walk_fixture.h"

namespace {

using walktest::WalkTest;
using world::kKeyDown;
using world::kKeyLeft;
using world::kKeyRight;
using world::kKeyUp;

constexpr Fixed32 kWalk = 4915;
constexpr Fixed32 kDash = 7373;

// RIGHT held: nine walking frames of one step each, the tenth runs with the longer step.
TEST_F(WalkTest, NineFramesWalkAndTheTenthRuns)
{
    struct Row {
        int frame;
        s32 motion;
        Fixed32 x;
    };
    const Row rows[] = {{1, 1001, -kWalk}, {9, 1001, -9 * kWalk}, {10, 1002, -9 * kWalk - kDash}, {11, 1002, -9 * kWalk - 2 * kDash}};
    int done = 0;
    for (const Row& r : rows) {
        while (done < r.frame) {
            frame(kKeyRight);
            ++done;
        }
        SCOPED_TRACE(r.frame);
        EXPECT_EQ(lastMotion(), r.motion);
        EXPECT_EQ(player_->moGetPosition().x, r.x);
        EXPECT_EQ(player_->moGetPosition().z, 0);
    }
    EXPECT_EQ(player_->moveFlags, object::PCObject::kMoveMoving | object::PCObject::kMoveDashing);
    EXPECT_EQ(encount_.flag, 1);
    frame(0);
    EXPECT_EQ(lastMotion(), 1000);
    EXPECT_EQ(player_->moveFlags, 0u);
    EXPECT_EQ(walk_->heldFrames, 0);
}

// With the camera looking along +z: UP walks +z, RIGHT −x; UP beats DOWN, RIGHT beats LEFT.
TEST_F(WalkTest, DirectionsFollowTheCameraAndOppositeKeysResolve)
{
    struct Case {
        u16 keys;
        Fixed32 dx, dz;
        u16 facing;
    };
    const Case cases[] = {{kKeyUp, 0, kWalk, 0},        {kKeyUp | kKeyDown, 0, kWalk, 0},
                          {kKeyDown, 0, -kWalk, 0x8000}, {kKeyRight, -kWalk, 0, 0xC000},
                          {kKeyRight | kKeyLeft, -kWalk, 0, 0xC000}, {kKeyLeft, kWalk, 0, 0x4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.keys);
        const FixedVec3 before = player_->moGetPosition();
        frame(c.keys);
        EXPECT_EQ(player_->moGetPosition().x - before.x, c.dx);
        EXPECT_EQ(player_->moGetPosition().z - before.z, c.dz);
        EXPECT_EQ(walk_->targetYaw, c.facing);
        frame(0);
    }
}

// The event side's one-shot request ends walking in the frame it is seen, before any step.
TEST_F(WalkTest, ALeaveRequestEndsWalkingOnce)
{
    world::WSMove::requestLeave();
    frame(kKeyRight);
    EXPECT_TRUE(walk_->wsIsFinished());
    EXPECT_EQ(player_->moGetPosition().x, 0);
    walk_->wsClearFlags();
    frame(kKeyRight);
    EXPECT_FALSE(walk_->wsIsFinished());
    EXPECT_EQ(player_->moGetPosition().x, -kWalk);
}

// The held keys' high byte, and 1 in the low byte while a direction is held (opposite keys
// resolved); the other low keys go.
TEST(WalkMath, AnyDirectionHeld)
{
    struct Case {
        u16 hold, expected;
    };
    const Case cases[] = {{0, 0},
                          {kKeyUp, 1},
                          {kKeyUp | kKeyDown, 1},
                          {kKeyLeft, 1},
                          {world::kKeyDecide, 0},
                          {world::kKeyDecide | kKeyDown, 1},
                          {world::kKeyR, world::kKeyR},
                          {world::kKeyX | kKeyRight | kKeyLeft, world::kKeyX | 1}};
    for (const Case c : cases) EXPECT_EQ(world::anyDirectionHeld(c.hold), c.expected) << std::hex << c.hold;
}

TEST_F(WalkTest, TheCameraTurnsTheDirections)
{
    root_.camera.direction = {4096, 0, 0};  // looking along +x
    frame(kKeyUp);
    EXPECT_EQ(player_->moGetPosition().x, kWalk);
    EXPECT_EQ(player_->moGetPosition().z, 0);
}

// From 0 towards 0x8000 in steps 0x800, 0x1000, ... landing exactly on the target.
TEST_F(WalkTest, TurningStepsGrowAndStopExactly)
{
    u16 angle = 0;
    u32 step = world::kTurnStep;
    std::vector<u16> seen;
    for (int i = 0; i < 8 && angle != 0x8000; ++i) {
        world::turnTowards(&angle, 0x8000, &step);
        seen.push_back(angle);
    }
    EXPECT_EQ(seen, (std::vector<u16>{0xF800, 0xE800, 0xD000, 0xB000, 0x8800, 0x8000}));
    world::turnTowards(&angle, 0x8000, &step);
    EXPECT_EQ(angle, 0x8000);
    EXPECT_EQ(step, world::kTurnStep);

    // The walking state turns its player the same way.
    frame(kKeyDown);
    EXPECT_EQ(static_cast<u16>(player_->rotation[1]), 0xF800);
    for (int i = 0; i < 5; ++i) frame(kKeyDown);
    EXPECT_EQ(static_cast<u16>(player_->rotation[1]), 0x8000);
    u16 model[3];
    chartest::fakeModels().getRotation(player_->getModelIndex(), model);
    EXPECT_EQ(model[1], 0x8000);
}

// A step that lands exactly on the target also resets the step, so a turn begun the next
// frame starts again from 0x800 + 0x800: 0 -> 0x800 -> 0x1800 reached, then 0x1000 on.
TEST_F(WalkTest, AStepLandingExactlyOnTheTargetResetsTheStep)
{
    u16 angle = 0;
    u32 step = world::kTurnStep;
    world::turnTowards(&angle, 0x1800, &step);
    EXPECT_EQ(angle, 0x800);
    EXPECT_EQ(step, 0x1000u);
    world::turnTowards(&angle, 0x1800, &step);
    EXPECT_EQ(angle, 0x1800);
    EXPECT_EQ(step, 0x1000u);
    world::turnTowards(&angle, 0x4000, &step);
    EXPECT_EQ(angle, 0x2800);
}

TEST_F(WalkTest, AFingerUnderEightPointsFromItsPressDoesNotMove)
{
    struct Case {
        s16 dx, dy;
        bool moves;
        Fixed32 x, z;
    };
    // Dragging down-right on the screen: down is −z (towards the camera), right is −x.
    const Case cases[] = {{5, 5, false, 0, 0}, {0, 7, false, 0, 0}, {0, 8, true, 0, -kWalk}, {6, 6, true, -3475, -3475}, {-20, 2, true, kWalk, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        player_->moSetPosition({0, 0, 0});
        touchDrag(c.dx, c.dy);
        frame(0);
        EXPECT_EQ(walk_->moving, c.moves ? 1 : 0);
        EXPECT_NEAR(player_->moGetPosition().x, c.x, 1);
        EXPECT_NEAR(player_->moGetPosition().z, c.z, 1);
        input_.touching = false;
        frame(0);
    }
}

TEST_F(WalkTest, ALoopingFieldWrapsByItsExtent)
{
    const FixedVec3 origin{-8 * 4096, 0, -8 * 4096}, corner{40 * 4096, 0, 40 * 4096}, extent{48 * 4096, 0, 48 * 4096};
    struct Case {
        FixedVec3 at;
        Fixed32 sx, sz;
    };
    const Case cases[] = {{{41 * 4096, 0, 0}, -48 * 4096, 0},
                          {{-9 * 4096, 0, 41 * 4096}, 48 * 4096, -48 * 4096},
                          {{40 * 4096, 0, -8 * 4096}, 0, 0},
                          {{-8 * 4096, 0, 40 * 4096}, 0, 0},
                          {{0, 0, -9 * 4096}, 0, 48 * 4096}};
    for (const Case& c : cases) {
        FixedVec3 shift{0, 7, 0};
        world::addWrapOffset(c.at, origin, corner, extent, &shift);
        EXPECT_EQ(shift.x, c.sx);
        EXPECT_EQ(shift.y, 7);
        EXPECT_EQ(shift.z, c.sz);
    }
}

// Walking diagonally into a structure's near face: the motion along the face stays, the
// motion into it is taken back.
TEST_F(WalkTest, AStructureKeepsTheMotionAlongItsFace)
{
    auto* wall = new object::StructureObject("str_01", 1);
    wall->moSetPosition({0, 0, 14 * 4096});
    player_->moSetPosition({0, 0, 4096});
    frame(kKeyUp | kKeyRight);
    EXPECT_NEAR(player_->moGetPosition().x, -3475, 1);
    EXPECT_EQ(player_->moGetPosition().z, 4096);

    // Without the structure the same step goes both ways.
    object::deleteMapObjectByName("str_01");
    frame(0);
    player_->moSetPosition({0, 0, 4096});
    frame(kKeyUp | kKeyRight);
    EXPECT_NEAR(player_->moGetPosition().x, -3475, 1);
    EXPECT_NEAR(player_->moGetPosition().z, 4096 + 3475, 1);
}

// Only on "d01_00" (push bonus 0) does a structure push the player 4 raw units further out.
TEST_F(WalkTest, TheMapsPushBonusTakesFourRawUnitsMoreFromAStructure)
{
    EXPECT_EQ(walk_->pushBonus, -1);
    walk_->pushBonus = 0;
    auto* wall = new object::StructureObject("str_01", 1);
    wall->moSetPosition({0, 0, 14 * 4096});
    player_->moSetPosition({0, 0, 4096});
    frame(kKeyUp | kKeyRight);
    EXPECT_NEAR(player_->moGetPosition().x, -3475, 1);
    EXPECT_EQ(player_->moGetPosition().z, 4096 - 4);
}

// The wall's near face is at z = 4 units (16384). Diagonally into it from 1000 raw away, less
// than the step's run along the face, the motion along the face stays. From 1000 raw inside the
// face the way back is the step itself, equal along x and z: the tie keeps z. Walking along the
// face from 6000 away takes nothing back, so even the "d01_00" bonus of 4 raw units is not added.
TEST_F(WalkTest, AStructuresPushTakesZOnATieAndNothingFromAWalkAlongItsFace)
{
    struct Case {
        const char* name;
        s32 pushBonus;
        Fixed32 startZ;
        u16 keys;
        Fixed32 x, z;
    };
    const Case cases[] = {{"diagonal into the face", -1, 15384, kKeyUp | kKeyRight, -3475, 15384},
                          {"diagonal from inside the face", -1, 17384, kKeyUp | kKeyRight, -3475, 17384},
                          {"along the face on d01_00", 0, 10384, kKeyRight, -kWalk, 10384}};
    auto* wall = new object::StructureObject("str_01", 1);
    wall->moSetPosition({0, 0, 14 * 4096});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        walk_->pushBonus = c.pushBonus;
        player_->moSetPosition({0, 0, c.startZ});
        frame(c.keys);
        EXPECT_NEAR(player_->moGetPosition().x, c.x, 1);
        EXPECT_EQ(player_->moGetPosition().z, c.z);
        frame(0);
    }
}

TEST_F(WalkTest, AnNPCInTheWayPushesThePlayerOutOfItsSphere)
{
    auto* npc = new object::NPCObject("n001", 1);
    npc->moSetPosition({0, 0, 8 * 4096});
    player_->moSetPosition({0, 0, 1 * 4096});
    frame(kKeyUp);
    // The two spheres of 4 units end touching: 8 units apart.
    EXPECT_NEAR(player_->moGetPosition().z, 0, 2);
    EXPECT_EQ(player_->moGetPosition().x, 0);
}

}  // namespace
