#include "system/ds/device/pad/ds_pad.h"

#include "platform/nitro/os/pad.h"

namespace ds {

namespace {
// A held counter wraps back here so it never overflows while keeping its phase.
constexpr u32 kRepeatWrapBase = 100000;
}  // namespace

bool StepRepeatCounter(u32& counter, u32 delay, u32 interval)
{
    ++counter;
    if (counter >= interval + kRepeatWrapBase) counter = kRepeatWrapBase;
    return counter == delay || (counter >= delay && counter % interval == 0);
}

CPad::CPad() = default;

CPad& CPad::instance()
{
    static CPad pad;
    return pad;
}

void CPad::initialize()
{
    m_enabled = 1;
    m_debugToggle = 0;
    m_repeatDelay = 30;
    m_repeatInterval = 8;
}

void CPad::read()
{
    const u16 now = ReadPadKeys();
    const u16 old = m_hold;
    m_trigger = static_cast<u16>(now & ~old);
    m_release = static_cast<u16>(old & ~now);
    m_previousHold = old;
    m_hold = now;
    m_repeat = 0;
    for (u32 i = 0; i < kButtonCount; ++i) {
        const u16 bit = static_cast<u16>(1u << i);
        if (!(now & bit)) {
            m_holdFrames[i] = 0;
            continue;
        }
        const bool pulse = StepRepeatCounter(m_holdFrames[i], m_repeatDelay, m_repeatInterval);
        if (pulse || !(m_previousHold & bit)) m_repeat |= bit;
    }
}

void CPad::update()
{
    if (m_enabled) read();
    // A disabled pad reports no press, so the toggle cannot flip on a stale trigger.
    if (getTrigger() & kDebugKey) m_debugToggle = m_debugToggle ? 0 : 1;
}

u32 CPad::setRepeatDelay(u32 frames)
{
    const u32 previous = m_repeatDelay;
    m_repeatDelay = frames;
    return previous;
}

u32 CPad::setRepeatInterval(u32 frames)
{
    const u32 previous = m_repeatInterval;
    m_repeatInterval = frames ? frames : 1;
    return previous;
}

}  // namespace ds
