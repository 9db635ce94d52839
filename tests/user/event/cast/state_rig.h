// A small field for the state-changing commands: the root with the "event", "sound",
// "menu", "vehicle" and "wscmj" nodes, a scheduler that knows the states the commands
// schedule, a stand-in player object, and a runner that assembles and runs one script.
#pragma once

#include <string>
#include <vector>

#include "tests/user/script/script_rig.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace evtest {

inline constexpr const char* kFieldStates[] = {
    "world move",     "world mapjump direction", "world mapjump", "world prepare",
    "world menu",     "world menu after",        "vehicle move",  "go title",
    "world encount2", "event encount set",
};
inline constexpr u32 kFieldStateCount = sizeof kFieldStates / sizeof kFieldStates[0];

class FieldRig {
public:
    FieldRig()
    {
        for (u32 i = 0; i < kFieldStateCount; ++i) scheduler.wssRegisterState(kFieldStates[i], &states[i]);
        root.scheduler = &scheduler;
        root.wscRegisterNode(&event, "event");
        root.wscRegisterNode(&sound, "sound");
        root.wscRegisterNode(&menu, "menu");
        root.wscRegisterNode(&vehicle, "vehicle");
        event.wscRegisterNode(&mapJump, "wscmj");
        root.player = player;
        world::wscSetRoot(&root);
    }
    // Every map object goes, the player with them.
    ~FieldRig()
    {
        world::wscSetRoot(nullptr);
        object::deleteAllMapObjects();
    }

    // Assembles the body as entry 1 of a local script, starts it and runs one frame; the
    // marks the script left.
    template <typename Body>
    std::vector<int> run(Body body)
    {
        probeLog().marks.clear();
        orvtool::ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        script.setup(a.build());
        script.start(1);
        script.frame();
        return probeLog().marks;
    }
    void frame() { script.frame(); }

    std::vector<std::string> scheduled() const
    {
        std::vector<std::string> names;
        for (u32 i = 0; i < scheduler.scheduledCount(); ++i) names.push_back(scheduler.scheduledAt(i)->wsGetString());
        return names;
    }

    ScriptRig script;
    world::WorldState states[kFieldStateCount];
    world::WorldStateScheduler scheduler;
    world::WorldStateContext root;
    world::WSCEvent event;
    world::WSCSound sound;
    world::WSCMenu menu;
    world::WSCVehicle vehicle;
    world::WSCMapJump mapJump;
    object::PCObject* player = new object::PCObject("player", -1);
};

// A conditional command whose emitter writes its target as a hole and returns it, then the
// marks: 1 when it jumped, 2 when it went on.
template <typename Emit>
void JumpProbe(orvtool::ScriptAssembler& a, Emit emit)
{
    const u32 hole = emit(a);
    Mark(a, 2);
    End(a);
    a.patch(hole, a.here());
    Mark(a, 1);
    End(a);
}
inline const std::vector<int> kJumped{1};
inline const std::vector<int> kWentOn{2};

}  // namespace evtest
