// A field context tree with every node the flow states look for, a scheduler holding all
// field states, and test parts under the ids the states request.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/port/alloc.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/framework/part/test_part.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/state/user/field_state_table.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/world_task.h"

namespace flowtest {

// The player object "player" without a model (reused when there is one), at the position.
inline object::PCObject* fieldPlayer(const FixedVec3& position)
{
    auto* p = static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    if (!p) p = new object::PCObject("player", -1);
    p->moSetPosition(position);
    p->previousPosition = position;
    return p;
}

// Base is the test's own base (::testing::Test, or a fixture that sets up data files).
template <typename Base = ::testing::Test>
class FlowTestT : public Base {
protected:
    using Base::Base;
    void SetUp() override
    {
        Base::SetUp();
        // The preparation starts the event-execution task.
        world::wtPool().setup();
        resetParts();
        // Brightness and masks as a fresh screen has them (a test before may end faded out).
        GxResetAllState();
        DGSFadeReset();
        evt::FlagManager::clearAll();
        evt::EventManager& events = evt::EventManager::instance();
        events.eventRunning = events.callCutscene = events.callOtherPart = events.noPartChange = 0;
        world::wsInstallCommonStates();
        scheduler_.wssRegisterCommonStates();
        for (world::WorldState* s : states_) delete s;
        states_.clear();
        for (u32 i = 0; i < world::kFieldStateCount; ++i) {
            const world::FieldStateEntry& e = world::wsFieldState(i);
            states_.push_back(e.create());
            scheduler_.wssRegisterState(e.name, states_.back());
        }
        scheduler_.wssSetContext(&root_);
        root_.scheduler = &scheduler_;
        root_.wscRegisterNode(&event_, "event");
        root_.wscRegisterNode(&debug_, "debug");
        root_.wscRegisterNode(&sound_, "sound");
        root_.wscRegisterNode(&encount_, "encount");
        root_.wscRegisterNode(&menu_, "menu");
        root_.wscRegisterNode(&vehicle_, "vehicle");
        event_.wscRegisterNode(&mapJump_, "wscmj");
        world::wscSetRoot(&root_);
    }
    void TearDown() override
    {
        object::deleteAllMapObjects();
        object::releaseStrategyPool();  // a map jump sets it up afresh
        world::wscSetRoot(nullptr);
        for (world::WorldState* s : states_) delete s;
        states_.clear();
        event_.wscReleaseEvent();
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        Base::TearDown();
    }

    // A fresh part system with test parts under the ids the states request.
    void resetParts()
    {
        sys::MorvoPartSystem::instance().reset();
        parts_.clear();
        for (int id : {0, 3, 6, 7, 8, 9, 14, 15, 22}) {
            parts_.push_back(std::make_unique<parttest::TestPart>(id, &partLog_));
            gmRegisterPart(id, parts_.back().get());
        }
    }
    world::WorldState* state(const char* name) { return scheduler_.wssFindState(name); }
    // The names waiting in the schedule.
    std::vector<std::string> scheduled() const
    {
        std::vector<std::string> out;
        for (u32 i = 0; i < scheduler_.scheduledCount(); ++i) out.push_back(scheduler_.scheduledAt(i)->wsGetString());
        return out;
    }
    // Runs the state on its own: initialize, then process until it finishes or answers 1.
    // Answers the frames it took (process calls), the result of the last one in *result.
    int runAlone(world::WorldState* s, int limit, u32* result = nullptr)
    {
        s->wsClearFlags();
        s->wsInitialize(&root_);
        for (int frame = 1; frame <= limit; ++frame) {
            DGSFadeUpdate();
            const u32 r = s->wsProcess(&root_);
            if (result) *result = r;
            if (r == 1 || s->wsIsFinished()) {
                s->wsFinalize(&root_);
                return frame;
            }
        }
        return -1;
    }

    world::WorldStateContext root_;
    world::WorldStateScheduler scheduler_;
    world::WSCEvent event_;
    world::WSCDebug debug_;
    world::WSCSound sound_;
    world::WSCEncount encount_;
    world::WSCMenu menu_;
    world::WSCVehicle vehicle_;
    world::WSCMapJump mapJump_;
    std::vector<world::WorldState*> states_;
    std::vector<std::string> partLog_;
    std::vector<std::unique_ptr<parttest::TestPart>> parts_;
};

using FlowTest = FlowTestT<>;

}  // namespace flowtest
