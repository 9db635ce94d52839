// Scripts that act on field characters: the event manager with the program's command
// table, a cast list, the strategy and task pools, the recording character models and a
// root context with its "event" node. Run() assembles one entry and runs it a frame.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/script/script_rig.h"
#include "tests/user/world/object/fake_character_models.h"
#include "user/script/cast_list.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/world_task.h"

namespace chartest {

// Vectors as arrays, so that tests compare and print them.
inline std::array<s32, 3> A(const FixedVec3& v) { return {v.x, v.y, v.z}; }

class CharacterCommandTest : public testing::Test {
protected:
    static constexpr u32 kEntry = 1;

    void SetUp() override
    {
        ds::CHeap::initialize(0x40000);
        object::createStrategyPool();
        world::wtPool().setup();
        fakeModels().reset();
        object::setCharacterModels(&fakeModels());
        root.wscRegisterNode(&event, "event");
        root.wscSetMapName("t00_00");
        world::wscSetRoot(&root);
    }
    void TearDown() override
    {
        object::deleteAllMapObjects();
        while (world::WorldTask* t = world::WorldTask::dgsllHead()) world::WorldTask::wtDeleteTask(t);
        world::wtPool().release();
        world::wscSetRoot(nullptr);
        object::releaseStrategyPool();
        object::setCharacterModels(nullptr);
    }

    // The cast list the commands read.
    void setCast(const std::vector<orvtool::CastDesc>& records)
    {
        m_cast = orvtool::WriteCastList(records);
        ASSERT_TRUE(evt::CastList::instance().load(m_cast.data(), static_cast<u32>(m_cast.size())));
    }

    // Assembles the body as entry 1, starts it and runs one frame.
    template <typename Body>
    void Run(Body body)
    {
        orvtool::ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.op(5);
        a.setEntry(0, kEntry, orvtool::ScriptAssembler::kNone, code, orvtool::ScriptAssembler::kNone);
        rig.setup(a.build());
        rig.start(kEntry);
        rig.frame();
    }
    // One more frame: the characters' strategies, then the scripts (the field's order).
    void Frame()
    {
        object::updateAllMapObjects();
        rig.frame();
    }
    bool scriptRunning() { return rig.threads().liveCount() != 0; }

    template <typename T = object::CharacterObject>
    T* character(s32 id)
    {
        return static_cast<T*>(object::findMapObjectById(id, T::classTypeId()));
    }

    evtest::ScriptRig rig;  // the program's table with the probe rows
    world::WorldStateContext root;
    world::WSCEvent event;

private:
    std::vector<u8> m_cast;
};

inline orvtool::CastDesc Cast(const char* model, u32 castId, std::vector<s32> position = {0, 0, 0},
                              std::vector<s32> rotation = {0, 0, 0}, std::vector<s32> scale = {1, 1, 1})
{
    orvtool::CastDesc d;
    d.model = model;
    d.castId = castId;
    d.kind = 0;
    for (int i = 0; i < 3; ++i) {
        d.position[i] = position[static_cast<size_t>(i)];
        d.rotation[i] = rotation[static_cast<size_t>(i)];
        d.scale[i] = scale[static_cast<size_t>(i)];
    }
    return d;
}

}  // namespace chartest
