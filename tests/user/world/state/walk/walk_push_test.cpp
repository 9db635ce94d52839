// The push-out of structures and treasure boxes at an angle: the way back is measured from where
// the player stood, so the motion along a face stays even for a player closer to it than a step.
#include "tests/user/world/state/walk/walk_fixture.h"
#include "user/world/object/tresure/tresure_object.h"

namespace {

using walktest::WalkTest;
using world::kKeyLeft;
using world::kKeyRight;
using world::kKeyUp;

constexpr Fixed32 kUnit = 4096;

enum class Kind { Structure, MoneyBox, ItemBox };

// A structure or a box whose face towards the player is the plane x = 4 units, reaching far
// enough along z for one step.
object::MapObject* makeObstacle(Kind kind)
{
    if (kind == Kind::Structure) {
        auto* s = new object::StructureObject("str_01", 1);  // half extent 10 units
        s->moSetPosition({14 * kUnit, 0, 0});
        return s;
    }
    object::TresureObject* box = nullptr;
    if (kind == Kind::MoneyBox) box = new object::MurnelBoxObject("box_01", 1);
    else box = new object::ItemBoxObject("box_01", 1);
    box->moSetPosition({9 * kUnit, 0, 0});  // half extent 5 units along x
    return box;
}

// With the camera turned 22.5 degrees, UP steps (1880, 4541): more along the face than into it;
// UP+LEFT steps (about 4541, 1882): more into it. The face is at x = 16384.
TEST_F(WalkTest, AStepAtAnAngleIntoAFaceKeepsItsRunAlongTheFace)
{
    root_.camera.direction = {1567, 0, 3784};
    struct Case {
        const char* name;
        Kind kind;
        s32 pushBonus;
        Fixed32 startX;
        u16 keys;
        Fixed32 x, z;
    };
    const Case cases[] = {
        {"four units off, mostly along", Kind::Structure, -1, 0, kKeyUp, 0, 4541},
        {"closer than the run along the face", Kind::Structure, -1, 13384, kKeyUp, 13384, 4541},
        {"closer, on d01_00: 4 raw further out", Kind::Structure, 0, 13384, kKeyUp, 13380, 4541},
        {"mostly into the face", Kind::Structure, -1, 12384, kKeyUp | kKeyLeft, 12384, 1882},
        {"a money box closer than the run, no bonus", Kind::MoneyBox, 0, 14384, kKeyUp, 14384, 4541},
        {"an item box, mostly into it", Kind::ItemBox, -1, 15384, kKeyUp | kKeyLeft, 15384, 1882},
        // Standing 1000 inside the face: the way back is the step itself, whose larger part,
        // along the face, is taken back.
        {"from inside the structure", Kind::Structure, -1, 17384, kKeyUp, 19264, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object::MapObject* obstacle = makeObstacle(c.kind);
        walk_->pushBonus = c.pushBonus;
        player_->moSetPosition({c.startX, 0, 0});
        frame(c.keys);
        EXPECT_EQ(player_->moGetPosition().x, c.x);
        EXPECT_EQ(player_->moGetPosition().z, c.z);
        EXPECT_EQ(player_->moGetPosition().y, 0);
        frame(0);
        object::deleteMapObjectByName(obstacle->moGetName());
    }
}

// Walking exactly along a face takes nothing back (k = 0). A structure then leaves the player
// where a character's push put it; a box puts it back where the step ended. The character is
// made last, so it is the first contact; its sphere is 7 units behind the step's end and pushes
// the player 1 unit towards the face at z = 16384.
TEST_F(WalkTest, AWalkAlongAFaceMovesThePlayerOnlyForABox)
{
    struct Case {
        Kind kind;
        FixedVec3 at;
        Fixed32 z;
    };
    for (const Case& c : {Case{Kind::Structure, {0, 0, 14 * kUnit}, 2 * kUnit},
                          Case{Kind::MoneyBox, {0, 0, 7 * kUnit}, kUnit}}) {
        SCOPED_TRACE(c.kind == Kind::Structure ? "structure" : "box");
        object::MapObject* obstacle = makeObstacle(c.kind);
        obstacle->moSetPosition(c.at);
        auto* npc = new object::NPCObject("n001", 2);
        npc->moSetPosition({-4915, 0, -6 * kUnit});
        player_->moSetPosition({0, 0, kUnit});
        frame(kKeyRight);
        EXPECT_EQ(player_->moGetPosition().x, -4915);
        EXPECT_EQ(player_->moGetPosition().z, c.z);
        frame(0);
        object::deleteMapObjectByName("n001");
        object::deleteMapObjectByName(obstacle->moGetName());
    }
}

// Walking UP into a wall face at z = 16384 from 3 units off, beside a character whose sphere
// the step's end overlaps by 1 unit. Objects are collected newest first. A character met first
// pushes the player aside, but the structure's push starts again from the step's end; a
// character met last pushes from where the structure left the player.
TEST_F(WalkTest, AStructurePushStartsFromTheStepsEndAndACharacterFromThePlayer)
{
    struct Case {
        const char* name;
        bool characterFirst;
        Fixed32 x, z;
    };
    const Case cases[] = {{"character met first", true, 0, 4096}, {"character met last", false, 3625, 3475}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto makeCharacter = [] {
            auto* npc = new object::NPCObject("n001", 2);
            npc->moSetPosition({-7 * kUnit, 0, kUnit + 4915});
        };
        if (!c.characterFirst) makeCharacter();
        auto* wall = new object::StructureObject("str_01", 1);
        wall->moSetPosition({0, 0, 14 * kUnit});
        if (c.characterFirst) makeCharacter();
        player_->moSetPosition({0, 0, kUnit});
        frame(kKeyUp);
        EXPECT_EQ(player_->moGetPosition().x, c.x);
        EXPECT_EQ(player_->moGetPosition().z, c.z);
        frame(0);
        object::deleteMapObjectByName("n001");
        object::deleteMapObjectByName("str_01");
    }
}

// Running up a wall past a character who stands 9 units from it: its push puts the player 6402
// raw from the face, less than a running step (7373). The player goes on round the character
// and along the wall instead of stopping there.
TEST_F(WalkTest, RunningPastACharacterBesideAWallGoesOn)
{
    makeObstacle(Kind::Structure);
    auto* npc = new object::NPCObject("n001", 2);
    npc->moSetPosition({-5 * kUnit, 0, 0});
    player_->moSetPosition({0, 0, -12 * kUnit});
    for (int i = 0; i < 9; ++i) frame(kKeyUp);
    EXPECT_EQ(player_->moGetPosition().x, 16384 - 6402);
    EXPECT_EQ(player_->moGetPosition().z, -12077);
    frame(kKeyUp);  // the first running step
    EXPECT_EQ(player_->moGetPosition().x, 11904);
    EXPECT_EQ(player_->moGetPosition().z, -5001);
    frame(kKeyUp);
    const FixedVec3 clear = player_->moGetPosition();
    frame(kKeyUp);
    EXPECT_EQ(player_->moGetPosition().x, clear.x);
    EXPECT_EQ(player_->moGetPosition().z, clear.z + 7373);
}

}  // namespace
