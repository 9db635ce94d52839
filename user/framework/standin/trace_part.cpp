// STAND-IN support: see trace_part.h.
#include "user/framework/standin/trace_part.h"

#include "user/common/standin/standin_trace.h"

namespace standin {

// Restarting the counter here makes frames() count the updates since the last initialize; a
// suspend and resume leave it running.
void TracePart::doInitialize()
{
    m_frames = 0;
    standinTrace("%s initialize", m_name);
}
void TracePart::doUninitialize() { standinTrace("%s uninitialize", m_name); }
void TracePart::doSuspend() { standinTrace("%s suspend", m_name); }
void TracePart::doResume() { standinTrace("%s resume", m_name); }
// Updates held back by the debug menu are not counted.
void TracePart::update() { ++m_frames; }

u32 TracePart::receiveMessage(u32 message, uintptr_t, uintptr_t)
{
    standinTrace("%s message %u", m_name, message);
    return 0;
}

}  // namespace standin
