// A field for character tests: the heap and the strategy pool, a root context with its
// "event" node, and a restrictor over a small collision mesh: a floor at y = 0 over
// x 0..10, z 0..8 (group 1), a slope rising 1 in 2 along +x from x = 10 to 20 (group 1),
// a wall at x = 6 facing −x over z 0..4 (group 2) and one at x = −6 facing +x (group 7).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "system/dgs/restrictor/dgs_restrictor.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/mcl/mcl_writer.h"
#include "tests/user/world/object/fake_character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace chartest {

constexpr Fixed32 F(double v) { return static_cast<Fixed32>(v * 4096.0); }
inline FixedVec3 V(double x, double y, double z) { return FixedVec3{F(x), F(y), F(z)}; }

// Ground words: group 1, area bit 14, encounter bit 25; B: environment bit 6, damage bit 9.
constexpr u32 kGroundA = (1u << 1) | (1u << 14) | (1u << 25);
constexpr u32 kGroundB = (1u << 6) | (1u << 9);
constexpr u32 kWallA = 1u << 2;
constexpr u32 kWall7A = 1u << 7;

inline std::vector<u8> FieldMesh()
{
    orvtool::MclSet set;
    set.vertices = {V(0, 0, 0),  V(10, 0, 0), V(10, 0, 8), V(0, 0, 8),  V(20, 5, 0), V(20, 5, 8),
                    V(6, -2, 0), V(6, 4, 0),  V(6, 4, 4),  V(6, -2, 4),
                    V(-6, -2, 0), V(-6, 4, 0), V(-6, 4, 4), V(-6, -2, 4)};
    set.triangles = {{0, 2, 1, 0, {}}, {0, 3, 2, 0, {}}, {1, 5, 4, 0, {}},
                     {1, 2, 5, 0, {}}, {6, 8, 7, 1, {}}, {6, 9, 8, 1, {}},
                     {10, 11, 12, 2, {}}, {10, 12, 13, 2, {}}};
    set.materials = {{kGroundA, kGroundB}, {kWallA, 0}, {kWall7A, 0}};
    orvtool::MclComputeNormals(set);
    orvtool::MclBuildGrid(set, V(-8, -48, -2), V(22, 16, 10), 6, 4, 3);
    return orvtool::MclWrite({set});
}

class CharacterFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x40000);
        object::createStrategyPool();
        fakeModels().reset();
        object::setCharacterModels(&fakeModels());
        root.wscRegisterNode(&event, "event");
        root.wscSetMapName("f01_00");
        world::wscSetRoot(&root);
        mesh = FieldMesh();
        collision.load(mesh.data(), mesh.size(), "field mesh");
        restrictor.setCollision(&collision);
    }
    void TearDown() override
    {
        object::deleteAllMapObjects();
        restrictor.clear();
        world::wscSetRoot(nullptr);
        object::releaseStrategyPool();
        object::setCharacterModels(nullptr);
    }

    object::PCObject* makePlayer(const FixedVec3& position, const FixedVec3& previous)
    {
        auto* pc = new object::PCObject("player", -1);
        pc->setModelIndex(fakeModels().setCharacterSameName("p001", 0));
        pc->moSetPosition(position);
        pc->previousPosition = previous;
        return pc;
    }

    world::WorldStateContext root;
    world::WSCEvent event;
    std::vector<u8> mesh;
    MapCollisionData collision;
    dgs::CRestrictor restrictor;
};

}  // namespace chartest
