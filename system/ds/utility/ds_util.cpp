#include "system/ds/utility/ds_util.h"

#include "platform/base/panic.h"

namespace ds {

namespace {

// The handheld's system tick: its timer is not run on this platform and reads 0
// (sign-extended 32-bit reading).
u64 SystemTick() { return static_cast<u64>(static_cast<s64>(static_cast<s32>(0))); }

constexpr const char* kSource = "system/ds/utility/ds_util";

void CheckLine(u16 line, int sourceLine)
{
    if (line >= StopWatchLines::kLineCount) OS_PanicHalt(kSource, sourceLine, "invalid line num.");
}

}  // namespace

void StopWatch::start()
{
    ticks_ = SystemTick();
    running_ = 1;
}

s64 StopWatch::stop()
{
    if (running_) {
        ticks_ = SystemTick() - ticks_;
        running_ = 0;
    }
    return static_cast<s64>(ticks_);
}

s64 StopWatch::get() const
{
    return static_cast<s64>(running_ ? SystemTick() - ticks_ : ticks_);
}

void StopWatch::reset()
{
    ticks_ = 0;
    running_ = 0;
}

void StopWatchLines::start(u16 line)
{
    CheckLine(line, 159);
    watches_[line].start();
}

s64 StopWatchLines::stop(u16 line)
{
    CheckLine(line, 169);
    return watches_[line].stop();
}

s64 StopWatchLines::get(u16 line) const
{
    CheckLine(line, 179);
    return watches_[line].get();
}

void StopWatchLines::reset()
{
    for (StopWatch& w : watches_) w.reset();
}

}  // namespace ds
