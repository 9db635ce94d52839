/*
 * Holds the device state the main loop and the blank interrupts share. After initialize registers
 * the handlers, each vertical blank runs the listed tasks and lowers a countdown that
 * resetBlankCount sets from the frame rate. Suspending tasks stops both.
 */
#include "system/ds/device/system/ds_system.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/os/interrupt.h"
#include "platform/nitro/os/language.h"
#include "platform/nitro/os/touch.h"
#include "platform/os/clock.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_blank_task.h"

namespace ds {

namespace {

constexpr u32 kIrqMaskHBlank = 2;

u32 g_frameStartTick = 0;

// The handheld's system tick: its timer does not run on this platform and reads 0.
u64 SystemTick() { return 0; }
// The handheld's lid; a PC has none.
bool IsLidClosed() { return false; }
// The handheld's sleep mode; nothing to do here.
void EnterSleepMode() {}

}  // namespace

CSystem& CSystem::instance()
{
    static CSystem system;
    return system;
}

void CSystem::initialize()
{
    OS_InitLanguage();
    Main2dResetBgAffine();
    TouchReset();
    OS_SetInterruptHandler(kIrqMaskVBlank, onVBlankIrq);
    OS_SetInterruptHandler(kIrqMaskHBlank, onHBlankIrq);  // kept by the platform only on the handheld
}

// Whole division: rate 30 gives 2 blanks, 45 gives 1, and a rate above 60 gives 0.
void CSystem::resetBlankCount() { m_blankCount = static_cast<u8>(60 / m_frameRate); }

void CSystem::decrementBlankCount()
{
    // Stops at 0, since blanks can keep coming after the countdown has run out.
    if (m_blankCount > 0) --m_blankCount;
}

void CSystem::markFrameStart()
{
    m_frameTick = SystemTick();
    g_frameStartTick = static_cast<u32>(m_frameTick);
}

void CSystem::inhibitSleep(bool on)
{
    // Requests nest: each one needs its own release, and a surplus release is ignored.
    if (on)
        ++m_sleepInhibit;
    else if (m_sleepInhibit > 0)
        --m_sleepInhibit;
}

void CSystem::checkSleep()
{
    if (!m_sleepEnabled || !IsLidClosed()) return;
    if (CCard::instance().IsBusy() || m_sleepInhibit > 0) return;
    // Tasks are suspended before the sound pauses and resume only after it plays again.
    m_taskSuspend = 1;
    EmuSndPlayerPauseAll(true);
    EnterSleepMode();
    EmuSndPlayerPauseAll(false);
    m_taskSuspend = 0;
}

void CSystem::lock()
{
    while (!m_mutex.tryEnter()) os::SleepMs(1000 / m_frameRate);
}

os::CriticalSection& CSystem::unlock()
{
    m_mutex.leave();
    // The mutex has already been left, so the returned reference does not mean it is held.
    return m_mutex;
}

void CSystem::reset()
{
    // The mutex and the registered handlers are not part of the reset.
    m_sleepInhibit = 0;
    m_sleepEnabled = 1;
    m_blankCount = 1;
    m_taskSuspend = 0;
    m_frameRate = kDefaultFrameRate;
    m_frameTick = 0;
    g_frameStartTick = 0;
}

u32 getFrameStartTick() { return g_frameStartTick; }

void onVBlankIrq()
{
    CSystem& system = CSystem::instance();
    if (system.isTaskSuspended()) return;
    CBlankTask::runVBlankTasks();
    system.decrementBlankCount();
}

// The handheld's current display line.
void onHBlankIrq() { CBlankTask::runHBlankTasks(0); }

void onSleep() { CClock::instance().setPause(true); }
void onWakeup() { CClock::instance().setPause(false); }

}  // namespace ds
