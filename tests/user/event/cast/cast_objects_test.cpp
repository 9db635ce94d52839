// The shared lookups: objects and positions of cast ids, event sprites, a party member's
// look and map-jump objects made by scripts.
#include "tests/user/event/cast/character_fixture.h"
#include "user/character/player/player_party.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/vehicle_object.h"

namespace {

using chartest::A;
using chartest::Cast;
using chartest::fakeModels;
using orvtool::ScriptAssembler;

// Cast ids and object ids are separate numbers: these ids sit in records 1 and 2 of the cast set
// below, so booting them yields objects 1 and 2.
constexpr u16 kNpc = 21;
constexpr u16 kStructure = 22;
constexpr u16 kReservedId = 16384;

class CastObjectsTest : public chartest::CharacterCommandTest {
protected:
    void SetUp() override
    {
        CharacterCommandTest::SetUp();
        // A record's place in this list becomes its object id. Record positions are whole units,
        // so {1, 2, 3} boots at {4096, 8192, 12288}. Cast id 23 is never booted, which leaves
        // object 3 missing for the death test.
        setCast({Cast("n000_00", 5), Cast("n021", kNpc, {1, 2, 3}), Cast("o022", kStructure, {4, 5, 6}),
                 Cast("n023", 23)});
        Run([](ScriptAssembler& a) {
            a.op(evt::kOpBootCharacter).u16v(kNpc).u8v(0);
            a.op(evt::kOpBootCharacter).u16v(kStructure).u8v(2);
        });
        player = new object::PCObject("player", -1);
        player->moSetPosition({7, 8, 9});
    }
    object::PCObject* player = nullptr;
};

TEST_F(CastObjectsTest, ObjectsAndPositionsOfCastIds)
{
    // morvoGetCastObject takes object ids, with 0 meaning the player, while the character and
    // position lookups below take cast ids. For the reserved id the character lookup returns null
    // instead of stopping.
    EXPECT_EQ(evt::morvoGetCastObject(0), player);
    EXPECT_EQ(evt::morvoGetCastObject(1), character(1));
    EXPECT_EQ(evt::morvoGetCastObject(2), character<object::StructureObject>(2));
    EXPECT_EQ(evt::morvoGetCastCharacter(kReservedId), nullptr);
    EXPECT_EQ(evt::morvoGetCastCharacter(kNpc), character(1));
    EXPECT_EQ(A(evt::morvoGetCastPosition(0)), A(FixedVec3{7, 8, 9}));
    EXPECT_EQ(A(evt::morvoGetCastPosition(kNpc)), A(FixedVec3{4096, 8192, 12288}));
    EXPECT_EQ(A(evt::morvoGetCastPosition(kStructure)), A(FixedVec3{16384, 20480, 24576}));
    // Cast id 16390 is the vehicle of type 1, object 201.
    const s32 rotation[3] = {};
    object::VehicleObject* ship = object::createVehicleObject(1, {40960, 0, 4096}, rotation);
    EXPECT_EQ(ship->moGetId(), 201);
    EXPECT_EQ(evt::morvoGetCastObject(201), ship);
    EXPECT_EQ(A(evt::morvoGetCastPosition(16390)), A(FixedVec3{40960, 0, 4096}));
}

TEST_F(CastObjectsTest, EventSpritesAreMarkedTaken)
{
    world::WSCEventSprite sprites;
    root.wscRegisterNode(&sprites, "wsces");
    // The lookup has a side effect: it writes the character '2', not the number 2, into that
    // sprite's state and leaves its neighbour alone. Index 8 stops.
    EXPECT_EQ(evt::morvoGetEventSprite(3), &sprites.sprites[3]);
    EXPECT_EQ(sprites.spriteStates[3], '2');
    EXPECT_EQ(sprites.spriteStates[2], 0);
    EXPECT_DEATH(evt::morvoGetEventSprite(8), "");
}

TEST_F(CastObjectsTest, ALookFollowsTheSmallForm)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    // The party is one shared instance, so members left by another test are removed before the
    // slots are filled.
    for (s32 id = 0; id < 15; ++id) party.leave(id);
    pl::Player* big = party.join(14, 0);
    pl::Player* small = party.join(3, 1);
    big->adoptModel(fakeModels().setCharacterSameName("p40_00", 0));
    small->adoptModel(fakeModels().setCharacterSameName("p03_00", 0));
    small->getConditions().set(6);
    evt::morvoRefreshCharacterLook(big);
    evt::morvoRefreshCharacterLook(small);
    // In 4096ths, 4588 is about 1.12, 5325 about 1.3 and 819 about 0.2. Condition 6 brings the
    // other member down to 2048, one half.
    EXPECT_EQ(A(fakeModels().getScale(big->getModelId())), A(FixedVec3{4588, 4588, 4588}));
    EXPECT_EQ(A(fakeModels().getShadowScale(big->getModelId())), A(FixedVec3{5325, 819, 5325}));
    EXPECT_EQ(A(fakeModels().getScale(small->getModelId())), A(FixedVec3{2048, 2048, 2048}));
    for (const pl::Player* m : {big, small}) EXPECT_EQ(fakeModels().getShadowHeight(m->getModelId()), 4096);
    small->getConditions().clear(6);
}

TEST_F(CastObjectsTest, AMapJumpObjectCoversTheBoxBetweenTheCorners)
{
    const s32 rotation[3] = {1, 2, 3};
    // The two corners may come in any order per axis. On z, 0 and -24577 give the centre -12288,
    // since the half is cut toward zero, and the half extent 12288, which stays positive.
    evt::morvoCreateMapJumpObject("mj_east", "f01_00", {40960, 0, 8192}, {0, 0, 0}, {40960, 16384, -24577}, rotation, 1);
    auto* jump = static_cast<object::MapJumpObject*>(
        object::findMapObjectByName("mj_east", object::MapJumpObject::classTypeId()));
    ASSERT_NE(jump, nullptr);
    EXPECT_STREQ(jump->getRecord().mapName, "f01_00");
    EXPECT_EQ(A(jump->getRecord().position), A(FixedVec3{40960, 0, 8192}));
    EXPECT_EQ(jump->getRecord().direction[2], 3);
    EXPECT_EQ(A(jump->area().centre), A(FixedVec3{20480, 8192, -12288}));
    EXPECT_EQ(A(jump->area().halfExtents), A(FixedVec3{20480, 8192, 12288}));
    EXPECT_EQ(jump->fireInside(), 1);
    EXPECT_DEATH(evt::morvoCreateMapJumpObject("mj", "a_map_name_too_long", {}, {}, {}, rotation, 0), "p is NULL!!");
}

using CastObjectsDeathTest = CastObjectsTest;

// The alias exists for the suite name: googletest runs suites ending in DeathTest before the
// others.
TEST_F(CastObjectsDeathTest, MissingObjectsStop)
{
    EXPECT_DEATH(evt::morvoGetCastObject(3), "cast object 3 not found");
    EXPECT_DEATH(evt::morvoGetCastPosition(kReservedId), "invalid player index");
    // Pointing slot 3 at object 3, which was never made, gets cast id 23 past the slot lookup, so
    // the stop comes from the object search.
    evt::CastList::instance().setObjectSlot(3, 3);
    EXPECT_DEATH(evt::morvoGetCastPosition(23), "character not found!!");
    // This root has no "wsces" node registered, so the sprite lookup finds nothing.
    world::wscSetRoot(&root);
    EXPECT_DEATH(evt::morvoGetEventSprite(0), "Pointer must not be NULL \\(wsces\\)");
}

}  // namespace
