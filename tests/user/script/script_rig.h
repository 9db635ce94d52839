// Test helpers for event scripts: a probe command table and a rig that sets the event
// manager up with assembled scripts.
#pragma once

#include <string>
#include <vector>

#include "tools/evscript/script_writer.h"
#include "user/state/flags/counter_manager.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/cast_list.h"
#include "user/script/event_manager.h"
#include "user/script/script_machine.h"

namespace evtest {

// Opcodes the probe table gives to test commands (rows no test script needs otherwise).
enum ProbeOpcode : u16 {
    kOpMark = 497,    // u16 value: appends the value to the marks
    kOpRepeat = 498,  // u16 value: appends it and yields, three times, then goes on
};

struct ProbeLog {
    std::vector<int> marks;
    u32 repeats = 0;
};
ProbeLog& probeLog();

// Adds the two probe rows to a table.
void addProbeRows(evt::CommandTable& table);
// A table with the two probe rows, defined by the rig library a test links: the flow
// commands only (orv_test_script_rig_flow) or the program's whole table (orv_test_event_rig).
const evt::CommandTable& probeTable();

inline constexpr u32 kNone = orvtool::ScriptAssembler::kNone;

// Holds the script images (the manager keeps pointers into them) and sets the manager up.
class ScriptRig {
public:
    explicit ScriptRig(const evt::CommandTable& table = probeTable());
    // Puts back the table that was installed before.
    ~ScriptRig();
    void setup(const std::vector<u8>& local, const std::vector<u8>& global = {});
    void frame() { evt::EventManager::instance().update(); }
    evt::EventManager& manager() const { return evt::EventManager::instance(); }
    evt::ScriptThreadManager& threads() { return manager().threads(); }
    u16 localId() const { return manager().localScript() ? manager().localScript()->scriptId() : 0; }
    u32 start(u32 entry) { return threads().startThread(localId(), entry); }

private:
    const evt::CommandTable* m_previousTable = nullptr;
    std::vector<u8> m_local;
    std::vector<u8> m_global;
};

// Emitters for the common commands.
inline void Mark(orvtool::ScriptAssembler& a, u16 v) { a.op(kOpMark).u16v(v); }
inline void End(orvtool::ScriptAssembler& a) { a.op(5); }

}  // namespace evtest
