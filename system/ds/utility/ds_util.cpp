/*
 * Implements a stop watch and a checked bank of them. One tick word holds the start reading while
 * a watch runs and the measured span once it has stopped, and the running flag tells which, so
 * every method must keep the two in step. The bank tests a line number before it touches its
 * array.
 */
#include "system/ds/utility/ds_util.h"
#include "system/ds/utility/engine_stop_watch.h"

#include "platform/base/panic.h"

namespace ds {

namespace {

// The handheld's system tick: its timer is not run on this platform and reads 0
// (sign-extended 32-bit reading).
u64 SystemTick() { return static_cast<u64>(static_cast<s64>(static_cast<s32>(0))); }

constexpr const char* kSource = "system/ds/utility/ds_util";

void CheckLine(u16 line, int sourceLine)
{
    // line is unsigned, so the upper bound is enough: 11 passes and 12 halts.
    if (line >= StopWatchLines::kLineCount) OS_PanicHalt(kSource, sourceLine, "invalid line num.");
}

}  // namespace

void StopWatch::start()
{
    m_ticks = SystemTick();
    m_running = 1;
}

s64 StopWatch::stop()
{
    // Without this test a second stop would subtract the stored span from the tick.
    if (m_running) {
        m_ticks = SystemTick() - m_ticks;
        m_running = 0;
    }
    return static_cast<s64>(m_ticks);
}

s64 StopWatch::get() const
{
    return static_cast<s64>(m_running ? SystemTick() - m_ticks : m_ticks);
}

void StopWatch::reset()
{
    m_ticks = 0;
    m_running = 0;
}

void StopWatchLines::start(u16 line)
{
    CheckLine(line, 159);
    m_watches[line].start();
}

s64 StopWatchLines::stop(u16 line)
{
    CheckLine(line, 169);
    return m_watches[line].stop();
}

s64 StopWatchLines::get(u16 line) const
{
    CheckLine(line, 179);
    return m_watches[line].get();
}

void StopWatchLines::reset()
{
    for (StopWatch& w : m_watches) w.reset();
}

StopWatchLines& engineStopWatchLines()
{
    static StopWatchLines lines;
    return lines;
}

}  // namespace ds
