// Restrictors and restricted objects: registration, the per-frame walk (including objects
// that leave the lists during their call) and the queries over all sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/dgs/restrictor/dgs_restrictor.h"
#include "tests/system/dgs/mcl/mcl_fixture.h"

using namespace mcltest;

namespace {

// Log shared by every probe, in call order. The tests compare it whole, so it is emptied before
// each walk that is checked by itself.
std::vector<std::string> g_calls;

// Records who was called by which restrictor and can, during the call, take itself or the calling
// restrictor off its list.
class Probe : public dgs::CRestricted {
public:
    explicit Probe(std::string name) : m_name(std::move(name)) {}
    void onRestrict(dgs::CRestrictor* restrictor) override
    {
        // The last five decimal digits of the address identify the restrictor. Tag() must use the
        // same reduction or no expected entry would match.
        g_calls.push_back(m_name + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(restrictor) % 100000));
        ++calls;
        if (leaveOnCall) setActive(false);
        if (dropRestrictor) restrictor->setActive(false);
    }
    int calls = 0;
    bool leaveOnCall = false;
    bool dropRestrictor = false;

private:
    std::string m_name;
};

u32 Count(const FndList* list)
{
    u32 n = 0;
    // Passing null asks for the first object, and passing an object asks for the one after it.
    for (void* p = FndGetNextListObject(list, nullptr); p; p = FndGetNextListObject(list, p)) ++n;
    return n;
}

std::string Tag(const dgs::CRestrictor& r) { return std::to_string(reinterpret_cast<std::uintptr_t>(&r) % 100000); }

class RestrictorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        // Both lists are global, so an object left registered by an earlier test would upset the
        // counts and the call order.
        ASSERT_EQ(Count(DGSRestrictorList()), 0u);
        ASSERT_EQ(Count(DGSRestrictedList()), 0u);
        bytes = RoomFile();
        data.load(bytes.data(), bytes.size(), "room");
    }
    // Declared before data, which is loaded from a pointer into it, so it is destroyed after data.
    std::vector<u8> bytes;
    MapCollisionData data;
};

}  // namespace

TEST_F(RestrictorTest, EveryRestrictorMeetsEveryActiveObjectNewestFirst)
{
    dgs::CRestrictor r1, r2;
    r1.setCollision(&data);
    r2.setCollision(&data);
    r2.setCollision(&data);  // registers once
    EXPECT_EQ(Count(DGSRestrictorList()), 2u);
    Probe a("a"), b("b"), c("c"), idle("idle");
    a.setActive(true);
    b.setActive(true);
    c.setActive(true);
    // A second activation must not add a second entry: c appears once per restrictor in the
    // expected calls.
    c.setActive(true);
    DGSRestrictAll();
    // The restrictors form the outer loop and the objects the inner one, and both lists run from
    // the latest registration to the first: r2 before r1, then c, b, a.
    const std::vector<std::string> want = {"c@" + Tag(r2), "b@" + Tag(r2), "a@" + Tag(r2),
                                           "c@" + Tag(r1), "b@" + Tag(r1), "a@" + Tag(r1)};
    EXPECT_EQ(g_calls, want);
    EXPECT_EQ(idle.calls, 0);

    b.setActive(false);
    r2.clear();
    EXPECT_FALSE(r2.isRegistered());
    EXPECT_EQ(r2.collision(), nullptr);
    g_calls.clear();
    DGSRestrictAll();
    // With b inactive and r2 cleared, only the two pairs of r1 remain, still newest first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c@" + Tag(r1), "a@" + Tag(r1)}));
}

TEST_F(RestrictorTest, NullDataDoesNotRegisterAndDestructionUnregisters)
{
    {
        dgs::CRestrictor r;
        r.setCollision(nullptr);
        EXPECT_FALSE(r.isRegistered());
        // Activation alone registers a restrictor, even one without collision data, so the queries
        // below have to cope with null data.
        r.setActive(true);
        EXPECT_EQ(Count(DGSRestrictorList()), 1u);
        auto object = std::make_unique<Probe>("x");
        object->setActive(true);
        EXPECT_EQ(Count(DGSRestrictedList()), 1u);
        object.reset();  // destroyed while active: leaves the list
        EXPECT_EQ(Count(DGSRestrictedList()), 0u);
        MapCollisionResult result;
        FixedVec3 origin = V(3, 4, 3), down{0, -4096, 0};
        EXPECT_FALSE(r.rayTest(&origin, &down, F(8), -1, &result));
        EXPECT_FALSE(r.sphereTest(&origin, &down, F(1), -1, &result));
    }
    EXPECT_EQ(Count(DGSRestrictorList()), 0u);
}

TEST_F(RestrictorTest, CallsMayUnregisterTheirObjectOrTheRestrictor)
{
    dgs::CRestrictor r1, r2;
    r1.setCollision(&data);
    r2.setCollision(&data);
    Probe a("a"), b("b"), c("c");
    a.setActive(true);
    b.setActive(true);
    c.setActive(true);
    b.leaveOnCall = true;  // leaves during its first call
    // b is called once by r2 and is gone when r1 walks the objects; a, which follows b in the
    // list, must still be reached.
    DGSRestrictAll();
    // r2 first: c, b (leaves), a; then r1: c, a.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c@" + Tag(r2), "b@" + Tag(r2), "a@" + Tag(r2), "c@" + Tag(r1),
                                                 "a@" + Tag(r1)}));
    g_calls.clear();
    c.dropRestrictor = true;  // c unregisters each restrictor it meets
    DGSRestrictAll();
    // Dropping a restrictor does not cut its own walk short: c unregisters r2, yet a still meets
    // r2, and the walk then goes on to r1.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c@" + Tag(r2), "a@" + Tag(r2), "c@" + Tag(r1), "a@" + Tag(r1)}));
    EXPECT_EQ(Count(DGSRestrictorList()), 0u);
    g_calls.clear();
    DGSRestrictAll();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(RestrictorTest, QueriesRunOverTheSetsInTurn)
{
    // Set 0 has only the wall, set 1 only the floor.
    orvtool::MclSet wallOnly = Room(), floorOnly = Room();
    // Triangles 0 and 1 are the floor and the higher numbers the wall. Only the block lists are
    // thinned out, the triangles themselves stay in both sets.
    for (auto& list : wallOnly.blocks) std::erase_if(list, [](u16 t) { return t < 2; });
    for (auto& list : floorOnly.blocks) std::erase_if(list, [](u16 t) { return t >= 2; });
    std::vector<u8> twoSets = orvtool::MclWrite({wallOnly, floorOnly});
    MapCollisionData two;
    two.load(twoSets.data(), twoSets.size(), "two");
    dgs::CRestrictor r;
    r.setCollision(&two);
    MapCollisionResult result;
    const FixedVec3 down{0, -4096, 0}, east{4096, 0, 0};
    FixedVec3 origin = V(3, 4, 3);
    ASSERT_TRUE(r.rayTest(&origin, &down, F(8), -1, &result));
    // From y 4 straight down to the floor at y 0 is 4. The floor is listed only in set 1, so a
    // miss in set 0 must not end the query.
    EXPECT_EQ(result.distance, F(4));
    origin = V(1, 2, 3);
    ASSERT_TRUE(r.rayTest(&origin, &east, F(7), -1, &result));
    // From x 1 to the wall at x 6 is 5, within the length of 7. This hit comes from set 0.
    EXPECT_EQ(result.distance, F(5));
    origin = V(3, 0.5, 3);
    ASSERT_TRUE(r.sphereTest(&origin, &down, F(1), -1, &result));
    // The centre is 0.5 above the floor, closer than the 1 given, and the normal points straight
    // up with 4096 as 1.0. From 5 above, the same query misses.
    EXPECT_EQ(result.normal.y, 4096);
    origin = V(3, 5, 3);
    EXPECT_FALSE(r.sphereTest(&origin, &down, F(1), -1, &result));

    // Data with no sets.
    std::vector<u8> none = orvtool::MclWrite({});
    MapCollisionData empty;
    empty.load(none.data(), none.size(), "none");
    // Replaces the data of a restrictor that is already registered. With no set to run over, both
    // queries report no hit.
    r.setCollision(&empty);
    EXPECT_FALSE(r.rayTest(&origin, &down, F(8), -1, &result));
    EXPECT_FALSE(r.sphereTest(&origin, &down, F(8), -1, &result));
}
