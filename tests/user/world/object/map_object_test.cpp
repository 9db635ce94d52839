// The map-object list: newest first, delete by name and id, the contact pass, and kind
// against exact type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/world/object/map_object.h"

namespace {

using object::MapObject;

// Checks the map-object list through small classes that write what happens to them into this
// shared log, so the order of the entries shows the order in which the list was walked.
// Constructing an object is enough to put it on the list, which is why the tests use bare new and
// often drop the pointer. The fixture empties the log before a test and deletes the listed objects
// after it, so neither carries over into the next one.
std::vector<std::string> g_log;

class Character : public MapObject {
    ORV_MAP_OBJECT_TYPE(Character, MapObject)
public:
    Character(const char* name, s32 id = -1) : MapObject(name, id) {}
    void moUpdate() override { g_log.push_back(std::string("update ") + moGetName()); }
    bool moContact(MapObject* actor) override
    {
        // The object being touched is logged first and the actor second. The true result does not
        // end the pass: in the contact test the well returns it and the npc is still offered.
        g_log.push_back(std::string(moGetName()) + " touched by " + actor->moGetName());
        return true;
    }
};

class Npc : public Character {
    ORV_MAP_OBJECT_TYPE(Npc, Character)
public:
    using Character::Character;
};

class Structure : public Npc {
    ORV_MAP_OBJECT_TYPE(Structure, Npc)
public:
    using Npc::Npc;
};

class MapObjectTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override { object::deleteAllMapObjects(); }
};

TEST_F(MapObjectTest, DeleteByNameRemovesTheNewerAndByIdTheFirstMatch)
{
    new Npc("guard", 1);
    new Npc("guard", 2);
    new Npc(nullptr, 3);
    // The list runs 3, 2, 1 here, so the newer guard, 2, is found first and goes; 1 then stands
    // right behind the unnamed object.
    object::deleteMapObjectByName("guard");
    object::deleteMapObjectByName("nobody");
    object::updateAllMapObjects();
    EXPECT_EQ(g_log, (std::vector<std::string>{"update no name", "update guard"}));
    EXPECT_EQ(MapObject::dgsllHead()->dgsllGetNext()->moGetId(), 1);
    object::deleteMapObjectById(3);
    EXPECT_EQ(object::countMapObjects(), 1u);
    new Npc("a name longer than fifteen", 4);
    // Fifteen characters are kept, so the 26-character name is cut inside its fourth word.
    EXPECT_STREQ(MapObject::dgsllHead()->moGetName(), "a name longer t");
}

TEST_F(MapObjectTest, ContactPassOffersActiveObjectsToEveryOtherOne)
{
    new Npc("npc");
    auto* player = new Character("player");
    new Structure("well");
    object::contactPassMapObjects();
    EXPECT_TRUE(g_log.empty());
    player->moSetActive(true);
    object::contactPassMapObjects();
    // The player is not offered to itself, and the well comes first because it was added last.
    EXPECT_EQ(g_log, (std::vector<std::string>{"well touched by player", "npc touched by player"}));
}

TEST_F(MapObjectTest, KindAcceptsBasesAndTypeOnlyTheExactClass)
{
    new Character("char");
    new Npc("npc");
    new Structure("well");
    object::updateMapObjectsOfType(Npc::classTypeId(), false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"update npc"}));
    g_log.clear();
    object::updateMapObjectsOfType(Npc::classTypeId(), true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"update well", "update npc"}));
    const Structure probe("probe");
    EXPECT_TRUE(probe.moIsKindOf(Character::classTypeId()));
    EXPECT_FALSE(probe.moIsType(Npc::classTypeId()));
    EXPECT_NE(Npc::classTypeId(), Structure::classTypeId());
    EXPECT_EQ(probe.moTypeId(), Structure::classTypeId());
}

TEST_F(MapObjectTest, TypedFindersSkipOtherKindsAndMeetTheNewestFirst)
{
    auto* oldWell = new Structure("well", 5);
    auto* npc = new Npc("well", 5);
    auto* plain = new Character("keeper", 6);
    EXPECT_EQ(object::findMapObjectByName("well", Npc::classTypeId()), npc);
    EXPECT_EQ(object::findMapObjectByName("well", Structure::classTypeId()), oldWell);
    EXPECT_EQ(object::findMapObjectById(5, Structure::classTypeId()), oldWell);
    // The id matches, but the keeper is a plain Character, which is a base of Npc and not a kind
    // of it, so nothing is found.
    EXPECT_EQ(object::findMapObjectById(6, Npc::classTypeId()), nullptr);
    EXPECT_EQ(object::findMapObjectById(6, Character::classTypeId()), plain);
    EXPECT_EQ(object::asMapObjectOf(oldWell, Npc::classTypeId(), true), oldWell);
    EXPECT_EQ(object::asMapObjectOf(oldWell, Npc::classTypeId(), false), nullptr);
    EXPECT_EQ(object::asMapObjectOf(nullptr, Npc::classTypeId(), true), nullptr);
}

class SelfDeleting : public MapObject {
public:
    SelfDeleting() : MapObject("doomed", 9) {}
    void moUpdate() override { object::deleteMapObjectById(9); }
};

TEST_F(MapObjectTest, DeletingInsideAPassIsFatal)
{
    new SelfDeleting;
    // The pass runs in a child process that exits with code 1, so the object still exists in this
    // process and TearDown deletes it.
    EXPECT_EXIT(object::updateAllMapObjects(), ::testing::ExitedWithCode(1), "deleted during a pass");
}

}  // namespace
