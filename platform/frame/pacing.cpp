#include "platform/frame/pacing.h"

#include "platform/os/clock.h"

namespace frame {
namespace {

class HostClock final : public PacingClock {
public:
    u64 Now() override { return os::PerformanceCounter(); }
    u64 TicksPerSecond() override { return os::PerformanceFrequency(); }
    void Sleep(u64 ticks) override { os::SleepCounterTicks(ticks); }
};

}  // namespace

PacingClock& HostPacingClock()
{
    static HostClock clock;
    return clock;
}

void FramePacer::BeginIteration(PacingClock& clock) { start_ = clock.Now(); }

u64 FramePacer::EndIteration(PacingClock& clock, s32 frameRate)
{
    if (frameRate < 1) {
        rate_ = 0;
        return 0;
    }
    const u64 perSecond = clock.TicksPerSecond();
    const u64 rate = static_cast<u64>(frameRate);
    if (frameRate != rate_) {
        // A new rate: this iteration's budget counts from its start.
        rate_ = frameRate;
        origin_ = start_;
        frames_ = 0;
    }
    // The exact deadline origin + (frames + 1) / rate seconds, truncated to whole ticks.
    const u64 deadline = origin_ + (frames_ + 1) * perSecond / rate;
    const u64 now = clock.Now();
    if (deadline <= now || deadline - now >= perSecond) {
        // Over budget (or a clock that jumped): no delay; the next budget counts from now.
        origin_ = now;
        frames_ = 0;
        return 0;
    }
    const u64 delay = deadline - now;
    clock.Sleep(delay);
    if (++frames_ == rate) {
        // A whole second of frames: move the origin on by exactly one second.
        origin_ += perSecond;
        frames_ = 0;
    }
    return delay;
}

}  // namespace frame
