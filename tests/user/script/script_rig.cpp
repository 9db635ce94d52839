/*
 * Drives the process-wide event manager for script tests. Two probe commands write into one shared
 * log, and a rig installs its command table, clears earlier state and hands assembled images to
 * the manager. Its destructor puts the former table back.
 */
#include "tests/user/script/script_rig.h"

namespace evtest {
namespace {
void mark(evt::VMContext& c)
{
    const u16 v = c.readU16();
    if (!c.faulted()) probeLog().marks.push_back(v);
}

void repeat(evt::VMContext& c)
{
    const u16 v = c.readU16();
    if (c.faulted()) return;
    probeLog().marks.push_back(v);
    // The count is shared by all threads and starts anew with each rig: runs 1 to 3 yield, run 4
    // goes on.
    if (++probeLog().repeats <= 3) c.yield();
}
}  // namespace

ProbeLog& probeLog()
{
    static ProbeLog log;
    return log;
}

void addProbeRows(evt::CommandTable& t)
{
    t.rows[kOpMark] = mark;
    t.rows[kOpRepeat] = repeat;
}

ScriptRig::ScriptRig(const evt::CommandTable& table)
{
    // Must be read before the new table is installed below.
    m_previousTable = evt::EventManager::instance().threads().commandTable();
    evt::EventManager::instance().endLocalScript();
    evt::EventManager::installCommandTable(&table);
    evt::EventManager::reset();
    evt::CastList::instance().reset();
    probeLog() = ProbeLog();
}

ScriptRig::~ScriptRig()
{
    evt::EventManager::instance().endLocalScript();
    // Takes the image pointers out of the manager before the vectors holding the bytes are
    // destroyed.
    evt::EventManager::instance().setupScripts(nullptr, 0, nullptr, 0);
    evt::EventManager::installCommandTable(m_previousTable);
}

void ScriptRig::setup(const std::vector<u8>& local, const std::vector<u8>& global)
{
    // The running script ends first, because the assignments below may free the bytes it runs
    // from.
    manager().endLocalScript();
    m_local = local;
    m_global = global;
    manager().setupScripts(m_global.empty() ? nullptr : m_global.data(), static_cast<u32>(m_global.size()),
                           m_local.empty() ? nullptr : m_local.data(), static_cast<u32>(m_local.size()));
}

}  // namespace evtest
