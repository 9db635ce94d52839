// The walking state on a town "t05_00" whose map parameters the test chooses, with the player
// on a recorded model, the camera looking along +z and the pad and touch panel scripted.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/frame/auto_save_request.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/world/object/fake_character_models.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/character/player/player_party.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/menu_sound.h"
#include "user/world/object/character_object.h"
#include "user/world/object/strategy_pool.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/walk/walk_math.h"
#include "user/world/state/user/walk/walk_state.h"

namespace walktest {

// A static inside an inline function gives every source file that includes this header the same
// list, and it outlives a single test, so SetUp has to clear it.
inline std::vector<u32>& menuSounds()
{
    static std::vector<u32> sounds;
    return sounds;
}
// The first argument is dropped, so tests see just the indices, in the order they were played.
inline void recordMenuSound(u32, u32 index) { menuSounds().push_back(index); }

inline int& suspendSaves()
{
    static int count = 0;
    return count;
}
inline void countSuspendSave() { ++suspendSaves(); }

// Base is a template parameter, so inherited members are not found by plain name; the using lines
// bring them into scope. Another Base puts the same walking setup on a different stage.
template <typename Base = orvtest::ScratchDataTreeTest>
class WalkTestT : public flowtest::FlowTestT<Base> {
protected:
    using flowtest::FlowTestT<Base>::FlowTestT;
    using flowtest::FlowTestT<Base>::root_;
    using flowtest::FlowTestT<Base>::debug_;
    using flowtest::FlowTestT<Base>::state;
    using flowtest::FlowTestT<Base>::put;
    using FlowTestT = flowtest::FlowTestT<Base>;
    void SetUp() override
    {
        FlowTestT::SetUp();
        object::moStrategyPool().setup();
        chartest::fakeModels().reset();
        object::setCharacterModels(&chartest::fakeModels());
        menuSounds().clear();
        suspendSaves() = 0;
        menuSetSoundHook(recordMenuSound);
        world::WSMove::setSuspendSave(countSuspendSave);
        OS_SetAutoSaveRequest(0);
        orvtool::MapParamTables t;
        t.encount[0].areaLevel = 1;
        loadTown(t);
        root_.wscSetMapName("t05_00");
        // 4096 is 1.0, so this is a unit vector along +z: UP then walks +z and RIGHT walks −x.
        root_.camera.direction = {0, 0, 4096};
        debug_.encounterMode = 1;  // no battles while the movement is tested
        player_ = flowtest::fieldPlayer({0, 0, 0});
        player_->setModelIndex(chartest::fakeModels().setCharacterSameName("p00_02", 0));
        root_.player = player_;
        walk_ = static_cast<world::WSMove*>(state("world move"));
        // The state is handed the address of input_, so frame() and touchDrag() steer it by
        // changing the member in place. TearDown takes the pointer back before the fixture goes
        // away.
        walk_->setInputForTests(&input_);
        walk_->wsClearFlags();
        // Initialising picks the push bonus from the map name, so the name must be set first;
        // "t05_00" gives -1. A test that changes the name has to finalize and initialise again.
        walk_->wsInitialize(&root_);
        // The turn step is static and grows during a turn, so one left unfinished by an earlier
        // test would make the first turn here too large.
        world::WSMove::s_turnStep = world::kTurnStep;
    }
    void TearDown() override
    {
        walk_->wsFinalize(&root_);
        walk_->setInputForTests(nullptr);
        world::WSMove::setSuspendSave(nullptr);
        menuSetSoundHook(nullptr);
        object::setCharacterModels(nullptr);
        world::MapParameter::instance().mpRelease();
        OS_SetAutoSaveRequest(0);
        FlowTestT::TearDown();
        object::moStrategyPool().release();
    }
    // Can be called again during a test to swap the parameters, since it rewrites the archive and
    // loads it anew.
    void loadTown(const orvtool::MapParamTables& t)
    {
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive({{"t05_00.pak", orvtool::WriteMapParamPack(t)}}));
        ds::fs::CMassFile mass;
        mass.open("/MAPPARAMETER.dat");
        ASSERT_TRUE(world::MapParameter::instance().mpLoad("t05_00", &mass));
        mass.close();
    }
    // One frame with these keys held (and pressed when they were not held before).
    void frame(u16 hold)
    {
        // Must run before hold is overwritten: holding 0x10 and then 0x30 triggers 0x20, and a
        // repeat of 0x30 triggers 0. Keys count as held until another call drops them, hence the
        // frame(0) between cases.
        input_.trigger = static_cast<u16>(hold & ~input_.hold);
        input_.hold = hold;
        walk_->wsProcess(&root_);
    }
    // A finger put down at (100, 80) and dragged by (dx, dy) on the touch screen.
    void touchDrag(s32 dx, s32 dy)
    {
        // Nothing moves until the next frame(), and the finger stays down until the test clears
        // touching. A drag of (20, 10) ends at (120, 90).
        input_.touching = true;
        input_.startX = 100;
        input_.startY = 80;
        input_.x = static_cast<s16>(100 + dx);
        input_.y = static_cast<s16>(80 + dy);
    }
    // Standing reads 1000, walking 1001 and running 1002.
    s32 lastMotion() const { return chartest::fakeModels().getLastStartedMotion(player_->getModelIndex()); }

    world::WalkInput input_{};
    world::WSMove* walk_ = nullptr;
    object::PCObject* player_ = nullptr;
};

using WalkTest = WalkTestT<>;

}  // namespace walktest
