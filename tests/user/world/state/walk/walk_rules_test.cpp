// The walking state's rules at their edges: the touch drag's diagonal test, a runner who keeps
// moving by touch, the contact list's limit of 32 objects, the map that gets the push bonus
// and the distance at which the player has left the entry place.
#include <string>

#include "tests/user/world/state/walk/walk_fixture.h"
#include "user/character/player/player.h"

namespace {

using walktest::WalkTest;
using world::kKeyRight;

constexpr Fixed32 kWalk = 4915;
constexpr Fixed32 kDiagonal = 3475;  // a walking step at 45 degrees

// Dragging on the screen: down is −z (towards the camera), right is −x. A drag counts on an
// axis only when twice its length on that axis exceeds its length on the other.
TEST_F(WalkTest, ATouchDragIsDiagonalOnlyInsideTwiceEitherAxis)
{
    const struct {
        s16 dx, dy;
        Fixed32 x, z;
    } cases[] = {
        {20, 10, -kWalk, 0},              // 2 × 10 = 20, not above 20: right only
        {19, 10, -kDiagonal, -kDiagonal},  // both
        {10, 20, 0, -kWalk},              // down only
        {10, 19, -kDiagonal, -kDiagonal},  // both
        {-20, -10, kWalk, 0},             // left only
        {-10, -20, 0, kWalk},             // up only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        player_->moSetPosition({0, 0, 0});
        touchDrag(c.dx, c.dy);
        frame(0);
        EXPECT_NEAR(player_->moGetPosition().x, c.x, 1);
        EXPECT_NEAR(player_->moGetPosition().z, c.z, 1);
        input_.touching = false;
        frame(0);
    }
}

// Running on the pad, then letting go while a finger keeps dragging: back to walking, not
// standing, and the encounter node sees running only while the player runs.
TEST_F(WalkTest, ARunnerWhoLetsGoOfThePadButDragsWalksOn)
{
    frame(kKeyRight);
    EXPECT_EQ(lastMotion(), 1001);
    EXPECT_EQ(encount_.flag, 0);
    EXPECT_EQ(player_->moveFlags, object::PCObject::kMoveMoving);
    for (int i = 2; i <= 10; ++i) frame(kKeyRight);
    EXPECT_EQ(lastMotion(), 1002);
    EXPECT_EQ(encount_.flag, 1);

    touchDrag(40, 0);  // right
    const Fixed32 before = player_->moGetPosition().x;
    frame(0);
    EXPECT_EQ(lastMotion(), 1001);
    EXPECT_EQ(walk_->moving, 1);
    EXPECT_EQ(walk_->dashing, 0);
    EXPECT_EQ(encount_.flag, 0);
    EXPECT_EQ(player_->moveFlags, object::PCObject::kMoveMoving);
    EXPECT_EQ(player_->moGetPosition().x, before - kWalk);
    input_.touching = false;
    frame(0);
    EXPECT_EQ(lastMotion(), 1000);
}

// Objects are collected newest first. An NPC made before 32 structures around a standing
// player is the 33rd contact and does not push; with 31 structures it is the 32nd and does.
TEST_F(WalkTest, TheContactListHoldsThirtyTwoObjects)
{
    for (int structures : {32, 31}) {
        SCOPED_TRACE(structures);
        player_->moSetPosition({0, 0, 0});
        auto* npc = new object::NPCObject("n001", 1);
        npc->moSetPosition({0, 0, 2 * 4096});
        for (int i = 0; i < structures; ++i) {
            auto* s = new object::StructureObject(("s" + std::to_string(i)).c_str(), 100 + i);
            s->moSetPosition({0, 0, 0});
        }
        frame(0);
        // Two spheres of 4 units, 2 apart: pushed back to 8 apart.
        EXPECT_EQ(player_->moGetPosition().z, structures == 32 ? 0 : -6 * 4096);
        object::deleteMapObjectByName("n001");
        for (int i = 0; i < structures; ++i) object::deleteMapObjectByName(("s" + std::to_string(i)).c_str());
    }
}

TEST_F(WalkTest, OnlyTheMapD0100GetsThePushBonus)
{
    const struct {
        const char* map;
        s32 bonus;
    } cases[] = {{"t05_00", -1}, {"d01_00", 0}, {"d01_01", -1}, {"d01_0", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        walk_->wsFinalize(&root_);
        root_.wscSetMapName(c.map);
        walk_->wsInitialize(&root_);
        EXPECT_EQ(walk_->pushBonus, c.bonus);
    }
}

// Encounters start counting once the player is 5.0 from where it entered (same facing): one
// raw unit short it has not left.
TEST_F(WalkTest, TheEntryPlaceIsLeftAtExactlyFiveUnits)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (s32 id = 0; id < 15; ++id) party.leave(id);
    party.join(0, 0);
    s32 level = party.getAverageLevel(-1);
    if (level < 1) level = 1;
    orvtool::MapParamTables t;
    t.encount[0].areaLevel = static_cast<s16>(level);  // threshold 0: the chance rises every moving frame
    loadTown(t);
    root_.position = {0, 0, 0};
    debug_.encounterMode = 0;
    const struct {
        Fixed32 x;
        s32 chance;
    } cases[] = {{5 * 4096 - 1, 0}, {5 * 4096, 5}, {-5 * 4096, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        player_->moSetPosition({c.x, 0, 0});
        walk_->moving = 1;
        walk_->stepCounter = 0;
        walk_->encounterChance = 0;
        walk_->rollEncounter();
        EXPECT_EQ(walk_->encounterChance, c.chance);
    }
    for (s32 id = 0; id < 15; ++id) {
        party.getPlayer(static_cast<u32>(id))->getConditions().clearAll();
        party.leave(id);
    }
}

}  // namespace
