// The game's map-object classes by type and kind: each answers its own type number and no
// other, is a kind of itself and of its map-object ancestors only, and no two classes share
// a number; a class that keeps the list base's operations has type -1, is of no kind and
// does not react to an actor.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/user/world/object/fake_character_models.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/map_jump/map_jump_record.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/object/vehicle_object.h"

namespace {

using object::MapObject;

// Keeps every operation of the base.
class Plain : public MapObject {
public:
    Plain() : MapObject("plain", 1) {}
};

// Pairs a class number with a readable name, so that a failed check inside the nested loops says
// which classes it was about.
struct Class {
    const char* name;
    s32 id;
};

class MapObjectKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The double outlives the single test, so it is emptied before it is installed; otherwise
        // records left by an earlier test would still be taken.
        chartest::fakeModels().reset();
        object::setCharacterModels(&chartest::fakeModels());
    }
    void TearDown() override
    {
        // The objects go first, while the double is still installed, so whatever their deletion
        // asks of the character models still reaches it.
        object::deleteAllMapObjects();
        object::setCharacterModels(nullptr);
    }
};

TEST_F(MapObjectKindsTest, EachClassIsItsOwnTypeAndAKindOfItsAncestorsOnly)
{
    using namespace object;
    const Class character{"character", CharacterObject::classTypeId()}, pc{"pc", PCObject::classTypeId()},
        npc{"npc", NPCObject::classTypeId()}, structure{"structure", StructureObject::classTypeId()},
        bind{"bind", BindObject::classTypeId()}, jump{"map jump", MapJumpObject::classTypeId()},
        box{"box", TresureObject::classTypeId()}, murnel{"murnel box", MurnelBoxObject::classTypeId()},
        item{"item box", ItemBoxObject::classTypeId()}, vehicle{"vehicle", VehicleObject::classTypeId()},
        hover{"hover", VOHover::classTypeId()}, drennel{"drennel", VODrennel::classTypeId()},
        tessik{"tessik", VOTessik::classTypeId()}, ombrask{"ombrask", VOOmbrask::classTypeId()},
        wayfowl{"wayfowl", VOWayfowl::classTypeId()}, black{"black wayfowl", VOBlackWayfowl::classTypeId()};
    const std::vector<Class> all{character, pc,  npc,    structure, bind,  jump,    box,     murnel,
                                 item,      vehicle, hover, drennel, tessik, ombrask, wayfowl, black};
    // A set drops duplicates, so two classes with the same number would leave fewer than the 16
    // entries of the table.
    std::set<s32> ids;
    for (const Class& c : all) ids.insert(c.id);
    EXPECT_EQ(ids.size(), all.size()) << "every class its own number";
    EXPECT_EQ(ids.count(-1), 0u);

    world::MapJumpRecord record{};
    chartest::FakeModels& models = chartest::fakeModels();
    // Each row is an object, its own class and the ancestors it must admit to. CharacterObject and
    // VehicleObject have no row and appear only as ancestors. The objects are not deleted here:
    // they sit on the map-object list and go in TearDown.
    const struct {
        MapObject* o;
        Class self;
        std::vector<Class> kinds;  // besides itself
    } cases[] = {
        {new PCObject("p", 2), pc, {character}},
        {new NPCObject("n", 3), npc, {character}},
        {new StructureObject("s", 4), structure, {npc, character}},
        {new BindObject("b", 5, models.setCharacterSameName("p00", 0), models.setCharacterSameName("w00", 0)),
         bind,
         {}},
        {new MapJumpObject(record, JumpArea{}, "j", 0), jump, {}},
        {new TresureObject("t", 6), box, {}},
        {new MurnelBoxObject("gb_01", 7), murnel, {box}},
        {new ItemBoxObject("ib_01", 8), item, {box}},
        {new VOHover("v0", 10), hover, {vehicle, pc, character}},
        {new VODrennel("v1", 11), drennel, {vehicle, pc, character}},
        {new VOTessik("v2", 12), tessik, {vehicle, pc, character}},
        {new VOOmbrask("v3", 13), ombrask, {vehicle, pc, character}},
        {new VOWayfowl("v4", 14), wayfowl, {vehicle, pc, character}},
        {new VOBlackWayfowl("v5", 15), black, {vehicle, pc, character}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.self.name);
        EXPECT_EQ(c.o->moTypeId(), c.self.id);
        for (const Class& other : all) {
            bool kind = other.id == c.self.id;
            // The expected answer is built from the table. For the hover, vehicle, pc and
            // character give true and npc gives false; the black wayfowl is not a kind of wayfowl,
            // because its row does not list it.
            for (const Class& k : c.kinds) kind = kind || k.id == other.id;
            EXPECT_EQ(c.o->moIsType(other.id), other.id == c.self.id) << "type " << other.name;
            EXPECT_EQ(c.o->moIsKindOf(other.id), kind) << "kind " << other.name;
        }
        // −1 is the type of the bare list base, so a class that still answered to it would lack a
        // type of its own.
        EXPECT_FALSE(c.o->moIsType(-1));
    }
}

TEST_F(MapObjectKindsTest, TheListBaseHasTypeMinusOneNoKindAndNoReaction)
{
    auto* plain = new Plain;
    auto* actor = new object::PCObject("actor", 2);
    EXPECT_EQ(plain->moTypeId(), -1);
    EXPECT_TRUE(plain->moIsType(-1));
    EXPECT_FALSE(plain->moIsType(object::PCObject::classTypeId()));
    // Type and kind part ways here: the base matches −1 as its exact type, yet a kind query for
    // the same number is refused, so −1 cannot be used to select plain objects by kind.
    EXPECT_FALSE(plain->moIsKindOf(-1));
    EXPECT_FALSE(plain->moContact(actor));
}

}  // namespace
