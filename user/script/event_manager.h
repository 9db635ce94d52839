// The one event manager: owns the script machine's storage, the status bytes scripts and
// hosts exchange, 32 effect slots, and starts the map logic of a scene's cast. Every host
// (the field, the cut-scene part, a battle's event cast) drives it the same way: set up the
// cast list and the scripts, start the map logic, update once per frame, end the local
// script when leaving.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"
#include "user/script/script_image.h"
#include "user/script/script_machine.h"

namespace evt {

class FlagManager;
class CounterManager;

class EventManager {
public:
    static constexpr u32 kEffectSlotCount = 32;
    static constexpr u32 kThreadCount = ScriptThreadManager::kThreadCapacity;
    static constexpr u32 kEventBank = 10;  // the per-event flag bank, cleared at each set-up

    static EventManager& instance();

    // The command table the machine dispatches through (installed once by the game's
    // start-up: see user/main/command_families.h).
    static void installCommandTable(const CommandTable* table);

    // No scripts; the machine re-bound to its storage; every flag and counter cleared.
    static void reset();
    // Status bytes cleared, effect slots freed, bank 2 cleared; the images checked and
    // handed to the machine. A null or invalid image leaves its script unset.
    void setupScripts(const u8* global, u32 globalSize, const u8* local, u32 localSize);
    void startMapLogic();
    void update();
    void endLocalScript();

    s32 getEffectSlot(s32 slot) const;
    void setEffectSlot(s32 slot, s32 handle);
    void freeEffectSlot(u32 slot);

    const ScriptImage* globalScript() const { return m_global; }
    const ScriptImage* localScript() const { return m_local; }
    ScriptThreadManager& threads() { return *m_threads; }

    u8 paused = 0;
    u8 messageWait = 0;
    u8 eventRunning = 0;
    u8 callCutscene = 0;
    u8 callOtherPart = 0;
    u8 noPartChange = 0;

private:
    EventManager();

    s32 m_effectSlots[kEffectSlotCount];
    ScriptThreadManager* m_threads;
    FlagManager* m_flags;
    CounterManager* m_counters;
    const ScriptImage* m_scriptList[ScriptThreadManager::kScriptCapacity] = {};
    ScriptThread* m_threadPointers[kThreadCount] = {};
    ScriptThread m_threadRecords[kThreadCount];
    // The checked views of the two images (the bytes stay with the host).
    ScriptImage m_globalView;
    ScriptImage m_localView;
    const ScriptImage* m_global = nullptr;
    const ScriptImage* m_local = nullptr;
};

}  // namespace evt
