// The whole-game run (game_run.h) on the field: the world part's current state, waits for a
// state or for walking on a map, and the way in from the logo as the new-game part sends it.
// The program also links the world part (orv_world_part).
#pragma once

#include <optional>
#include <string>

#include "tests/support/game_run.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/world/state/world_state.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"

namespace orvtest {

class FieldRunTest : public GameRunTest {
protected:
    using WorldPart = part::WorldPart;

    // Where the field starts and what the party rides (-1 on foot; none: no vehicle message).
    struct FieldStart {
        const char* map = "t00_00";
        FixedVec3 position = {4096, 0, -4096};
        s32 direction[3] = {0, 0x8000, 0};
        std::optional<s32> vehicle = 3;
    };

    // The name of the world state that runs; empty when none does.
    static std::string currentState()
    {
        world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
        return s ? s->wsGetString() : "";
    }
    static bool runUntilState(const std::string& name, int limit)
    {
        return runUntil([&] { return currentState() == name; }, limit);
    }
    // Steps until the party walks on `map`: the field runs "world move", not finishing.
    static bool runUntilWalking(const char* map, int limit)
    {
        return runUntil(
            [&] {
                world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
                return gmGetCurrentPartId() == WorldPart::kPartId && currentState() == "world move" &&
                       !s->wsIsFinished() && std::string(WorldPart::instance().root().mapName) == map;
            },
            limit);
    }
    // Sends the field where it starts (as the new-game part does) without entering it.
    static void sendFieldStart(const FieldStart& start)
    {
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>(start.map), 0);
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition,
                          reinterpret_cast<uintptr_t>(&start.position), 0);
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection,
                          reinterpret_cast<uintptr_t>(start.direction), 0);
        if (start.vehicle)
            gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(*start.vehicle), 0);
    }
    // From the logo into the field (the start sent before); false when the field does not run
    // within 5 frames.
    static bool enterFieldFromLogo()
    {
        gmRequestPart(WorldPart::kPartId);
        part::CompanyLogoPart::instance().setFinished(true);
        return runUntilPart(WorldPart::kPartId, 5);
    }
    // From the field back to the logo; false when the logo does not run within 5 frames.
    static bool leaveFieldForLogo()
    {
        gmRequestPart(kLogoPartId);
        WorldPart::instance().setFinished(true);
        return runUntilPart(kLogoPartId, 5);
    }
};

}  // namespace orvtest
