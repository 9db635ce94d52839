// Characters: attribute decoding, flags, the player's ground ray and wall probes against a
// small hand-made collision mesh, contact rules and the shadow height of non-player
// characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/nitro/math/matrix.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/user/world/object/character_fixture.h"
#include "tools/mcl/mcl_writer.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "tests/user/world/object/fake_character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/object/strategy_kinds.h"

namespace {

using object::CharacterObject;
using object::NPCObject;
using object::PCObject;
using chartest::F;
using chartest::V;

// Builds a collision result in which just the two attribute words are set. Word a carries the area
// and encounter bits, word b the environment and damage bits, so one result can feed all four
// decoders.
MapCollisionResult Hit(u32 a, u32 b)
{
    MapCollisionResult r;
    r.attribute.flags[0] = a;
    r.attribute.flags[1] = b;
    return r;
}

TEST(AttributeDecoders, HighestBitOfEachFieldAndTheEncounterLadder)
{
    struct Row {
        u32 a, b;
        s32 area, env, encounter, damage;
    };
    // The rows pin down where each field lies: area bits 11 to 22 give 0 to 11, environment bits 4
    // to 7 give 0 to 3, damage bits 8 to 12 give 0 to 4, and encounter bits 24 to 27 give 1 to 4.
    // With several bits set the highest wins, as bits 13 and 22 give area 11. An empty field is
    // -1, except for the encounter, where it is 0.
    const Row rows[] = {
        {0, 0, -1, -1, 0, -1},
        // area bit 11 → 0; env bit 5 → 1; encounter bit 24 → 1; damage bit 10 → 2
        {(1u << 11) | (1u << 24), (1u << 5) | (1u << 10), 0, 1, 1, 2},
        // area bits 13 and 22 → 11; env 4 and 7 → 3; encounter 25 and 27 → 4; damage 8 → 0
        {(1u << 13) | (1u << 22) | (1u << 25) | (1u << 27), (1u << 4) | (1u << 7) | (1u << 8), 11, 3, 4, 0},
        // bits just outside each field: area 10 and 23, env 3 and 8 (8 is damage 0), damage 13
        {(1u << 10) | (1u << 23) | (1u << 26), (1u << 3) | (1u << 13), -1, -1, 3, -1},
        {(1u << 16), (1u << 6) | (1u << 12), 5, 2, 0, 4},
    };
    for (const Row& r : rows) {
        const MapCollisionResult h = Hit(r.a, r.b);
        SCOPED_TRACE(testing::Message() << std::hex << r.a << " " << r.b);
        EXPECT_EQ(object::decodeAreaAttribute(h), r.area);
        EXPECT_EQ(object::decodeEnvAttribute(h), r.env);
        EXPECT_EQ(object::decodeEncounterAttribute(h), r.encounter);
        EXPECT_EQ(object::decodeDamageAttribute(h), r.damage);
    }
}

using CharacterTest = chartest::CharacterFixture;

TEST_F(CharacterTest, FlagsSetAndClearExactlyTheirBits)
{
    // Objects made with new are not deleted by the tests: creation enters them in the map object
    // list, and the fixture's TearDown() empties that list with deleteAllMapObjects().
    auto* c = new NPCObject("n001", 1);
    c->setTalkFlag(0x6, true);
    c->setTalkFlag(0x4, false);
    EXPECT_EQ(c->talkFlags, 0x2);
    EXPECT_TRUE(c->hasTalkFlags(0x2));
    // Only bit 0x2 is left, and asking for 0x3 fails: every bit asked for must be set, not just
    // one of them.
    EXPECT_FALSE(c->hasTalkFlags(0x3));
    EXPECT_EQ(c->collisionFlags, 0);  // non-player characters start without ground following
    c->setCollisionFlag(0x1, true);
    EXPECT_TRUE(c->hasCollisionFlags(0x1));
    auto* pc = new PCObject("player", -1);
    // A player starts with its three collision bits on, a non-player character with none, so tests
    // that need ground following on the latter have to switch it on.
    EXPECT_EQ(pc->collisionFlags, 7);
    EXPECT_TRUE(pc->moIsActive());
    EXPECT_EQ(pc->bodyBox.half.x, F(3));
    EXPECT_EQ(c->bodyBox.half.x, F(5));
}

TEST_F(CharacterTest, PlayerOnAFlatFloorSnapsToItAndReadsTheAttributes)
{
    // The previous position equals the current one, so the player counts as standing and the wall
    // probes stay out of it; only the ground ray can move it, here 2.5 straight down to the floor.
    auto* pc = makePlayer(V(2, 2.5, 2), V(2, 2.5, 2));
    pc->onRestrict(&restrictor);
    EXPECT_EQ(pc->moGetPosition().y, 0);
    EXPECT_EQ(pc->moGetPosition().x, F(2));
    EXPECT_EQ(pc->grounded, 1);
    EXPECT_EQ(pc->areaAttribute, 3);       // bit 14
    EXPECT_EQ(pc->envAttribute, 2);        // bit 6 of B
    EXPECT_EQ(pc->encounterAttribute, 2);  // bit 25
    EXPECT_EQ(pc->damageAttribute, 1);     // bit 9 of B
    // The model follows.
    EXPECT_EQ(chartest::fakeModels().getPosition(pc->modelIndex).y, 0);
}

TEST_F(CharacterTest, PlayerOnASlopeKeepsTheStepLengthWhileMoving)
{
    struct Case {
        u32 flags;
        Fixed32 step;
    };
    // The steps are 1.2 (4915 / 4096) for walking and 1.8 (7373 / 4096) for dashing. They replace
    // the 1.0 actually walked: the player ends that far from its previous position, measured along
    // the slope and not along x.
    for (const Case c : {Case{PCObject::kMoveMoving, 4915}, Case{PCObject::kMoveMoving | PCObject::kMoveDashing, 7373}}) {
        // The slope rises 1 in 2 along +x from x = 10; the player walked 1.0 along x on it.
        const FixedVec3 previous = V(12, 1, 4);
        // At x = 13 the slope is (13 - 10) / 2 = 1.5 high, so this start lies 0.5 below the
        // surface, as after a level walk from the previous point. The ground ray still has to find
        // the slope from there.
        auto* pc = makePlayer(V(13, 1, 4), previous);
        pc->moveFlags = c.flags;
        pc->onRestrict(&restrictor);
        FixedVec3 d;
        VectorSub(&pc->moGetPosition(), &previous, &d);
        EXPECT_NEAR(VectorLength(&d), c.step, 4);
        EXPECT_GT(d.y, 0);  // up the slope
        // The move must run along the plane, which rises 1 for 2 along x. For a step of 1.2 that
        // is about 1.07 along x and 0.54 up.
        EXPECT_NEAR(d.y * 2, d.x, 8);
        EXPECT_EQ(pc->grounded, 1);
        // Clears the player of this case, so that the next one starts with an empty object list.
        object::deleteAllMapObjects();
    }
    // Standing on the slope: the hit point.
    auto* pc = makePlayer(V(13, 3, 4), V(13, 3, 4));
    pc->onRestrict(&restrictor);
    // No move flag is set and the step is zero, so no step length is applied and the height is
    // simply that of the plane at x = 13.
    EXPECT_NEAR(pc->moGetPosition().y, F(1.5), 2);
}

TEST_F(CharacterTest, WallProbePushesOutByRadiusMinusDistance)
{
    // The wall at x = 6 faces −x; moving from x 3.0 to 4.0 leaves 2.0 to the wall, so the
    // 3.0-radius probe pushes back by 1.0.
    auto* pc = makePlayer(V(4, 0, 2), V(3, 0, 2));
    // With ground following off, any change of position can come only from the wall probes.
    pc->setCollisionFlag(object::kCollideGround, false);
    pc->onRestrict(&restrictor);
    EXPECT_EQ(pc->moGetPosition().x, F(3));
    EXPECT_EQ(pc->wallProbes[0].hit, 1);  // group 2 is the first probe
    EXPECT_EQ(pc->wallProbes[0].distance, F(2));
    EXPECT_EQ(pc->wallProbes[1].hit, 0);
    // Standing still probes nothing.
    auto* still = makePlayer(V(5, 0, 6), V(5, 0, 6));
    still->setCollisionFlag(object::kCollideGround, false);
    still->onRestrict(&restrictor);
    EXPECT_EQ(still->moGetPosition().x, F(5));
    EXPECT_EQ(still->wallProbes[0].hit, 0);
    // The debug switch turns the walls off.
    object::setWallSwitch(false);
    auto* off = makePlayer(V(4, 0, 6), V(3, 0, 6));
    off->setCollisionFlag(object::kCollideGround, false);
    off->onRestrict(&restrictor);
    // The switch is not part of the fixture and SetUp() does not reset it, so it has to be turned
    // on again here or the walls would stay off for later tests.
    object::setWallSwitch(true);
    EXPECT_EQ(off->moGetPosition().x, F(4));
}

TEST_F(CharacterTest, CollisionFlagsZeroDisableGroundWallsAndContact)
{
    // With its flags set this player would be moved twice: it hangs 2.5 above the floor, and it
    // has just stepped to within 2.0 of the wall at x = 6, inside the 3.0 probe radius.
    auto* pc = makePlayer(V(4, 2.5, 2), V(3, 2.5, 2));
    pc->collisionFlags = 0;
    pc->onRestrict(&restrictor);
    EXPECT_EQ(pc->moGetPosition().x, F(4));
    EXPECT_EQ(pc->moGetPosition().y, F(2.5));
    EXPECT_EQ(pc->grounded, 0);
    // -1 is the value for no area. The ground ray did not run, so no attribute was read from the
    // floor below.
    EXPECT_EQ(pc->areaAttribute, -1);
    auto* npc = new NPCObject("n010", 3);
    npc->eventEntry = 77;
    npc->moSetPosition(V(4, 2.5, 2));
    // Both stand on the same spot, so distance cannot be the reason for the missing contact. It is
    // the player's cleared flags that prevent it: a non-player character starts with flags 0 and
    // still makes contact in the partner test.
    EXPECT_FALSE(npc->moContact(pc));
    EXPECT_EQ(event.eventEntry, -1);
    EXPECT_EQ(pc->touching, 0);
}

TEST_F(CharacterTest, NonPlayerNamesDecideWhoBecomesThePartner)
{
    struct Case {
        const char* name;
        bool partner;
    };
    for (const Case c : {Case{"n020", true}, Case{"p003", true}, Case{"o001", true}, Case{"x100", false}}) {
        SCOPED_TRACE(c.name);
        // The event node belongs to the fixture and lives through all four cases, so the entry and
        // partner of the previous case have to be wiped before each one.
        event.eventEntry = -1;
        event.wscResetPartner();
        auto* pc = makePlayer(V(0, 0, 0), V(0, 0, 0));
        auto* npc = new NPCObject(c.name, 9);
        npc->eventEntry = 41;
        npc->moSetPosition(V(8, 0, 0));  // talk spheres of 6.0 overlap at 8.0
        // The return value is false even though the spheres touch. What the contact did shows only
        // in the event node and in the player's touching flag.
        EXPECT_FALSE(npc->moContact(pc));
        // The event entry is taken over for every name in the table; the name only decides whether
        // the character also becomes the partner. The partner id is the event entry 41, not the
        // object id 9.
        EXPECT_EQ(event.eventEntry, 41);
        EXPECT_EQ(event.partnerId, c.partner ? 41 : -1);
        EXPECT_EQ(event.partner, c.partner ? npc : nullptr);
        EXPECT_EQ(pc->touching, c.partner ? 1 : 0);
        object::deleteAllMapObjects();
    }
    // Out of reach and non-player actors do nothing.
    auto* pc = makePlayer(V(0, 0, 0), V(0, 0, 0));
    auto* npc = new NPCObject("n020", 9);
    npc->eventEntry = 52;
    // Just past the reach of two 6.0 spheres, 12.0 in all.
    npc->moSetPosition(V(12.5, 0, 0));
    auto* other = new NPCObject("n021", 10);
    other->moSetPosition(V(0, 0, 0));
    event.eventEntry = -1;
    EXPECT_FALSE(npc->moContact(pc));
    EXPECT_FALSE(npc->moContact(other));
    EXPECT_EQ(event.eventEntry, -1);
}

TEST_F(CharacterTest, NonPlayerFollowsTheGroundOnlyWithItsFlag)
{
    struct Case {
        FixedVec3 start;
        u16 flags;
        double x, y;
    };
    // Flat: y snaps. Slope: moved onto the plane along its normal (x grows, y = (x − 10) / 2).
    const Case cases[] = {{V(2, 3, 2), 1, 2, 0}, {V(15, 4, 6), 1, 15.6, 2.8}, {V(2, 3, 2), 0, 2, 3}};
    for (const Case& c : cases) {
        auto* npc = new NPCObject("n002", 2);
        npc->collisionFlags = c.flags;
        npc->moSetPosition(c.start);
        npc->onRestrict(&restrictor);
        // For the slope case the plane at x = 15 is 2.5 high and the start is 1.5 above it. The
        // shortest way down to the plane is 0.6 along x and 1.2 down, which gives 15.6 and 2.8,
        // and (15.6 - 10) / 2 = 2.8 confirms that the point is on it. The tolerance of 8 is in raw
        // units of 1 / 4096.
        EXPECT_NEAR(npc->moGetPosition().x, F(c.x), 8) << c.x;
        EXPECT_NEAR(npc->moGetPosition().y, F(c.y), 8) << c.y;
        object::deleteAllMapObjects();
    }
}

TEST_F(CharacterTest, StructureTalksThroughThePlayersTouchSphere)
{
    auto* pc = makePlayer(V(0, 0, 0), V(0, 0, 0));
    const s32 angles[3] = {0, 0x4000, 0};
    object::createStructureObject(7, 63, V(9, 0, 0), angles, V(1, 1, 1), "s500");
    // The lookup is given the type id as well as the object id, and the downcast relies on that
    // match.
    auto* s = static_cast<object::StructureObject*>(object::findMapObjectById(7, object::StructureObject::classTypeId()));
    ASSERT_NE(s, nullptr);
    // The object name is made from the id 7, padded to two digits, and not from the model name
    // s500.
    EXPECT_STREQ(s->moGetName(), "str_07");
    EXPECT_EQ(s->talkSphere.center.y, 0);  // a structure's spheres are not lifted
    EXPECT_EQ(chartest::fakeModels().getShadowType(s->modelIndex), 2);
    // As with other characters the partner id is the event entry, 63, and not the object id 7.
    // Unlike a partner character, though, a structure leaves the player's touching flag at 0.
    s->moContact(pc);
    EXPECT_EQ(event.eventEntry, 63);
    EXPECT_EQ(event.partnerId, 63);
    EXPECT_EQ(event.partner, s);
    EXPECT_EQ(pc->touching, 0);
}

TEST_F(CharacterTest, NonPlayerShadowFollowsTheGroundOnFieldMaps)
{
    struct Case {
        const char* map;
        double y;
        Fixed32 shadow;
    };
    const Case cases[] = {
        {"f01_00", 25.0, -819200}, {"f01_00", 10.0, F(-10)}, {"f01_00", 0.0, 0},
        {"f01_00", -1.0, -819200}, {"t24_01", 20.0, F(-20)}, {"t02_00", 25.0, 1234},
    };
    // On the first two maps the shadow height is minus the character's height, which brings the
    // shadow down to y = 0: 10.0 gives -10.0. At 25.0 and at -1.0 it becomes -200.0 instead
    // (-819200 / 4096). On t02_00 it is not written at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " " << c.y);
        root.wscSetMapName(c.map);
        auto* npc = new NPCObject("n001", 1);
        npc->setModelIndex(chartest::fakeModels().setCharacterSameName("n001", 0));
        // 1234 is a marker that shows whether the shadow height was written. It has to be set
        // before moSetPosition(), because that call is what updates the shadow, and the model
        // index has to be known by then too.
        chartest::fakeModels().setShadowHeight(npc->modelIndex, 1234);
        npc->moSetPosition(V(1, c.y, 1));
        EXPECT_EQ(chartest::fakeModels().getShadowHeight(npc->modelIndex), c.shadow);
        // The move also carries the contact spheres along, with the talk sphere 6.0 and the touch
        // sphere 4.0 above the character's position.
        EXPECT_EQ(npc->talkSphere.center.y, F(c.y + 6));
        EXPECT_EQ(npc->touchSphere.center.y, F(c.y + 4));
        object::deleteAllMapObjects();
    }
}

TEST_F(CharacterTest, NpcCreationSetsUpTheModel)
{
    root.wscSetMapName("t02_00");  // a town: the shadow height stays as set up
    // Two of these angles do not fit in 16 bits. Only the low 16 bits reach the model: 0x10001
    // becomes 1 and 0x30000 becomes 0.
    const s32 angles[3] = {0x10001, 0x2000, 0x30000};
    EXPECT_EQ(object::createNPCObject(12, 88, V(1, 2, 3), angles, V(1.5, 1.5, 1.5), V(2, 0, 2), "p004"), 12);
    auto* npc = static_cast<NPCObject*>(object::findMapObjectByName("p004", NPCObject::classTypeId()));
    ASSERT_NE(npc, nullptr);
    chartest::FakeModels& cm = chartest::fakeModels();
    EXPECT_EQ(npc->eventEntry, 88);
    EXPECT_EQ(npc->moGetId(), 12);
    EXPECT_EQ(cm.getShadowType(npc->modelIndex), 0);
    // 2048 is 0.5 in fixed point, the height set at creation. On a field map the position update
    // would have replaced it.
    EXPECT_EQ(cm.getShadowHeight(npc->modelIndex), 2048);
    EXPECT_EQ(cm.getOffsetPosition(npc->modelIndex).y, F(1));
    EXPECT_EQ(cm.getShadowScale(npc->modelIndex).x, F(2));
    EXPECT_EQ(cm.getScale(npc->modelIndex).y, F(1.5));
    u16 r[3];
    cm.getRotation(npc->modelIndex, r);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 0x2000);
    EXPECT_EQ(r[2], 0);
    // The index is copied out first, because npc points to a freed object after the next line.
    const s32 model = npc->modelIndex;
    object::deleteAllMapObjects();
    EXPECT_EQ(cm.getName(model), nullptr);  // the character's model goes with it
    // The death check runs the call in a child process, so whatever it does before failing leaves
    // this test's objects and models as they were.
    EXPECT_DEATH(object::createNPCObject(1, 1, V(0, 0, 0), angles, V(1, 1, 1), V(1, 1, 1), nullptr), "chara_name");
}

TEST_F(CharacterTest, BoundPropRegistersItsJointEachFrame)
{
    chartest::FakeModels& cm = chartest::fakeModels();
    // The parent is given as a bare model index; no character object has to exist for it.
    const s32 parent = cm.setCharacterSameName("p001", 0);
    EXPECT_EQ(object::createBindObject(parent, "sword", "w010"), 0);
    auto* prop = static_cast<object::BindObject*>(object::findMapObjectByName("sword", object::BindObject::classTypeId()));
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(cm.getShadowType(prop->charaMngIdx_), 2);
    prop->setJointName("hand_right_joint_long");
    // The joint name is cut to 15 characters plus the terminator: hand_right_joint_long loses
    // everything after hand_right_join.
    EXPECT_STREQ(prop->jointName, "hand_right_join");
    prop->setVisible(false);
    EXPECT_TRUE(cm.isHidden(prop->charaMngIdx_));
    const s32 own = prop->charaMngIdx_;
    object::deleteAllMapObjects();
    EXPECT_EQ(cm.getName(own), nullptr);
    // The last two constructor arguments are the parent's model index and the prop's own. Each
    // check passes -1 for one and a valid-looking 3 for the other, so the message tells which of
    // them was refused.
    EXPECT_DEATH(object::BindObject("x", -1, -1, 3), "charaMngIdxTrg_ invalid");
    EXPECT_DEATH(object::BindObject("x", -1, 3, -1), "charaMngIdx_    invalid");
}

// Each frame the prop takes its offset times the parent's joint; without the joint it stays.
TEST_F(CharacterTest, BoundPropFollowsItsJoint)
{
    chartest::FakeModels& cm = chartest::fakeModels();
    const s32 parent = cm.setCharacterSameName("p001", 0);
    ASSERT_EQ(object::createBindObject(parent, "sword", "w010"), 0);
    auto* prop = static_cast<object::BindObject*>(object::findMapObjectByName("sword", object::BindObject::classTypeId()));
    ASSERT_NE(prop, nullptr);
    prop->setJointName("hand_r");
    FixedMatrix43 offset{};
    Matrix43Identity(&offset);
    offset.m[3][2] = F(1);  // one unit along the prop's own z
    prop->setOffsetMatrix(offset);
    // A copy, not a reference: the comparison after the update needs the matrix as it was before.
    const FixedMatrix43 untouched = cm.getMatrix(prop->charaMngIdx_);
    // The parent has no joint matrix yet, so this update must leave the prop's matrix alone, down
    // to the last byte.
    prop->moUpdate();
    EXPECT_EQ(std::memcmp(&cm.getMatrix(prop->charaMngIdx_), &untouched, sizeof untouched), 0);

    // The joint turned a quarter about y (z goes to x) and placed at (10, 2, 3).
    FixedMatrix43 joint{};
    joint.m[0][2] = -F(1);
    joint.m[1][1] = F(1);
    joint.m[2][0] = F(1);
    joint.m[3][0] = F(10);
    joint.m[3][1] = F(2);
    joint.m[3][2] = F(3);
    cm.setJointForTest(parent, joint);
    prop->moUpdate();
    // Row 3 of a matrix holds the translation. The offset (0, 0, 1) turned by the joint becomes
    // (1, 0, 0), and adding the joint's place (10, 2, 3) gives (11, 2, 3). The offset has no
    // rotation of its own, so the rest of the result equals the joint.
    FixedMatrix43 want = joint;
    want.m[3][0] = F(11);
    EXPECT_EQ(std::memcmp(&cm.getMatrix(prop->charaMngIdx_), &want, sizeof want), 0);
    // One registration for each moUpdate() so far, including the first, which found no joint.
    EXPECT_EQ(cm.getJointRegistrations(parent), 2u);

    // The joint moves: the prop follows on the next frame.
    joint.m[3][1] = F(-4);
    cm.setJointForTest(parent, joint);
    // This time the update comes through the object list, as in a running frame, and not from a
    // direct call on the prop.
    object::updateAllMapObjects();
    EXPECT_EQ(cm.getMatrix(prop->charaMngIdx_).m[3][1], F(-4));
    EXPECT_EQ(cm.getMatrix(prop->charaMngIdx_).m[3][0], F(11));
}

// The player object shows the leader's model (or the first member present) where the
// context stands, and is reused when the map is built again.
TEST_F(CharacterTest, PlayerObjectShowsTheLeaderAtTheContextPlace)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    // The party is a shared instance that outlives a test, so all 15 ids are taken out first; a
    // member left behind could be shown in place of the expected one.
    for (s32 id = 0; id < 15; ++id) party.leave(id);
    party.join(4, 0);
    party.join(14, 1);
    chartest::FakeModels& cm = chartest::fakeModels();
    party.findMemberById(4)->setModelIdForTests(cm.setCharacterSameName("p004", 0));
    party.findMemberById(14)->setModelIdForTests(cm.setCharacterSameName("p014", 0));
    // Creating the player object starts motion 1000, so each model needs motions 0 to 1000, which
    // makes 1001 of them.
    for (s32 m : {party.findMemberById(4)->getModelId(), party.findMemberById(14)->getModelId()})
        for (int i = 0; i < 1001; ++i) cm.addMotion(m, "m");
    GameParameter* gp = gpGetGameParameter();

    struct Case {
        u32 leader;
        s32 shownId;
        Fixed32 scale;
    };
    // 14 is drawn at 1.12; a leader not in the party gives the first member present.
    const Case cases[] = {{14, 14, 4588}, {4, 4, 4096}, {9, 4, 4096}};
    object::PCObject* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leader);
        // The leader and the context's place have to be set before createPlayerObject(), which
        // reads both during the call.
        gp->setLeaderId(c.leader);
        root.position = V(3, 1, -2);
        root.direction[0] = 0x10;
        root.direction[1] = 0x4000;
        root.direction[2] = 0x20;
        object::PCObject* pc = object::createPlayerObject(&root);
        ASSERT_NE(pc, nullptr);
        if (!first) first = pc;
        EXPECT_EQ(pc, first);  // reused
        const s32 model = party.findMemberById(c.shownId)->getModelId();
        EXPECT_EQ(pc->getModelIndex(), model);
        EXPECT_EQ(pc->moGetPosition().x, F(3));
        // The previous position is set together with the current one, so the first restriction
        // after a map is built sees no movement.
        EXPECT_EQ(pc->previousPosition.z, F(-2));
        EXPECT_EQ(pc->rotation[1], 0x4000);
        EXPECT_TRUE(pc->moIsActive());
        EXPECT_EQ(cm.getPosition(model).y, F(1));
        u16 r[3];
        cm.getRotation(model, r);
        EXPECT_EQ(r[0], 0x10);
        EXPECT_EQ(r[2], 0x20);
        EXPECT_EQ(cm.getMotionId(model), 1000);
        // 0 blend frames: the motion starts at once instead of blending over from an earlier one.
        EXPECT_EQ(cm.getLastBlendFrames(model), 0);
        EXPECT_EQ(cm.getShadowType(model), 0);
        // 1.12 × 4096 = 4587.52, rounded to 4588; the other member keeps 4096, which is 1.0.
        EXPECT_EQ(cm.getScale(model).y, c.scale);
        EXPECT_TRUE(cm.isShown(model));
    }
    EXPECT_EQ(object::countMapObjects(), 1u);
    // With the party empty there is no member left to fall back on, which is what the first death
    // check needs. It also leaves the shared party clean for later tests.
    for (s32 id : {4, 14}) party.leave(id);
    EXPECT_DEATH(object::createPlayerObject(&root), "character setup failed");
    EXPECT_DEATH(object::createPlayerObject(nullptr), "Pointer must not be NULL");
}

TEST_F(CharacterTest, FirstTouchedBoxInListOrderIsKept)
{
    auto* pc = makePlayer(V(0, 0, 0), V(0, 0, 0));
    // The box asked first wins, whatever the distances: this one stands at 10.0 and the other at
    // 12.0, just within the combined reach of 4.0 + 8.0.
    auto* far = new object::MurnelBoxObject("gb_01", 1);
    far->moSetPosition(V(10, 0, 0));
    auto* near = new object::ItemBoxObject("ib_02", 2);
    near->moSetPosition(V(12, 0, 0));
    // Both touch the player's 4.0 sphere with their 8.0 spheres.
    pc->moUpdate();
    // The first contact answers false although it records the box and sets the touching flag; true
    // is the answer only once that flag is already set.
    EXPECT_FALSE(pc->moContact(far));
    EXPECT_EQ(event.tresureObject, far);
    EXPECT_EQ(pc->touching, 1);
    EXPECT_TRUE(pc->moContact(near));  // already touching: answered true, nothing changes
    EXPECT_EQ(event.tresureObject, far);
    // A box out of reach in a fresh frame.
    pc->moUpdate();
    // The update is not relied on to drop the recorded box, so the test clears it; otherwise the
    // last check would still find the earlier one.
    event.tresureObject = nullptr;
    auto* away = new object::ItemBoxObject("ib_03", 3);
    away->moSetPosition(V(20, 0, 0));
    // At 20.0 the box is beyond the reach of 12.0. The false answer also shows that moUpdate()
    // cleared the touching flag, since a player already touching answers true.
    EXPECT_FALSE(pc->moContact(away));
    EXPECT_EQ(event.tresureObject, nullptr);
}

TEST_F(CharacterTest, PauseAndResumeReachOnlyPlayersAndNonPlayers)
{
    auto* pc = makePlayer(V(0, 0, 0), V(0, 0, 0));
    auto* npc = new NPCObject("n001", 1);
    auto* s = new object::StructureObject("str_01", 2);
    object::OSLinerMoveByFrame::Parameter p{V(10, 0, 0), 5};
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here. Each object gets a strategy of its own, so pausing one cannot show up in
    // another.
    for (CharacterObject* c : {static_cast<CharacterObject*>(pc), static_cast<CharacterObject*>(npc),
                               static_cast<CharacterObject*>(s)})
        c->strategies.add(new object::OSLinerMoveByFrame(c, p), 0);
    object::pauseCharacterStrategies();
    EXPECT_EQ(pc->strategies.at(0)->paused, 1);
    EXPECT_EQ(npc->strategies.at(0)->paused, 1);
    // A structure is a CharacterObject too and holds the same kind of strategy, yet the pause
    // passes it by.
    EXPECT_EQ(s->strategies.at(0)->paused, 0);
    object::resumeCharacterStrategies();
    EXPECT_EQ(pc->strategies.at(0)->paused, 0);
}

}  // namespace
