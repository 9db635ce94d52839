// Stop watches over the handheld's system tick, which reads 0 on this platform, so every
// measurement is 0; the game shows them on debug pages only.
#pragma once

#include "platform/base/types.h"

namespace ds {

class StopWatch {
public:
    void start();
    // Stores and returns now - start while running; otherwise the stored ticks.
    s64 stop();
    s64 get() const;
    void reset();

private:
    u64 m_ticks = 0;  // the start tick while running, the measurement after stop
    u8 m_running = 0;
};

// Twelve stop watches indexed 0-11; a line of 12 or more is fatal ("invalid line num.").
class StopWatchLines {
public:
    static constexpr u16 kLineCount = 12;
    void start(u16 line);
    s64 stop(u16 line);
    s64 get(u16 line) const;
    void reset();

private:
    StopWatch m_watches[kLineCount];
};

}  // namespace ds
