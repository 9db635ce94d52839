/*
 * Runs the achievement checks and the report queue once per frame, on one manager created at first
 * use. Game code only sets request bits, which the next update hands to the checker; the queue is
 * then served, and store callbacks mark its entries finished. A delayed start-up pass runs beside
 * this and is armed again after each authentication. Initialization must come first, as it
 * connects checker, queue and parameters.
 */
#include "user/rules/achievement/manager/achievement_manager.h"

#include <cstdio>
#include <memory>

#include "system/ds/device/system/ds_system.h"
#include "user/rules/achievement/store/achievement_api.h"

namespace {

constexpr s32 kStartDelaySeconds = 3;

std::unique_ptr<AchievementManager> g_manager;

s32 framesPerSecond()
{
    const s32 rate = static_cast<s32>(ds::CSystem::instance().getFrameRate());
    // At least 1, since a rate of 0 would set the countdown to 0 and the start-up pass would never
    // run.
    return rate > 0 ? rate : 1;
}

AchievementManager* self(void* context) { return static_cast<AchievementManager*>(context); }

}  // namespace

AchievementManager* achGetManager()
{
    if (!g_manager) g_manager = std::make_unique<AchievementManager>();
    return g_manager.get();
}

void achDestroyManager() { g_manager.reset(); }

void achUpdateManager() { achGetManager()->update(); }

void AchievementManager::initialize(const char* path)
{
    m_resource.load(path);
    m_control = {&m_queue, &m_checker, &m_resource};
    m_queue.clear();
    m_checker.setParameters(&m_resource);
    m_checker.setQueue(&m_queue);
    m_requestedMask = 0;
    m_checkRequested = 0;
    achSetCallback(4, &AchievementManager::AuthenticatedFinish, this);
    achSetCallback(0, &AchievementManager::reportFinish, this);
    achSetCallback(1, &AchievementManager::reportFinishERror, this);
    achSetCallback(2, &AchievementManager::loadAchievementFinish, this);
    achSetCallback(3, &AchievementManager::loadAchievementFinishError, this);
    m_started = 0;
}

void AchievementManager::update()
{
    // The first update only sets the countdown, and later ones count it down: at 30 frames per
    // second it starts at 90 and the pass runs 90 updates later. The state function runs in the
    // meantime too.
    if (m_startCountdown > 0) {
        if (--m_startCountdown == 0) {
            m_checker.checkAll(kAchTimingReported);
            achResendPending();
            m_started = 1;
        }
    } else if (!m_started) {
        m_startCountdown = kStartDelaySeconds * framesPerSecond();
    }
    (this->*kStates[m_state])();
}

void AchievementManager::requestCheck(u32 mask)
{
    m_requestedMask |= mask;
    m_checkRequested = 1;
}

void AchievementManager::updateIdle()
{
    if (m_checkRequested) {
        m_checker.checkAll(m_requestedMask);
        m_checkRequested = 0;
        m_requestedMask = 0;
    }
    m_queue.service();
    if (!m_queue.allDone()) return;
    if (!m_queue.hasDoneReportedOnly()) m_checker.checkAll(kAchTimingReported);
    // Asked again because the check pass just above may have queued new entries, which must be
    // served before anything is resent.
    if (m_queue.allDone()) achResendPending();
    m_queue.removeDone();
}

void AchievementManager::AuthenticatedFinish(const char*, void* context)
{
    std::printf("Call AuthenticatedFinish \n");
    self(context)->m_started = 0;
}

void AchievementManager::reportFinish(const char* id, void* context)
{
    std::printf("Call reportFinish \n");
    self(context)->m_queue.markFinished(id);
}

void AchievementManager::reportFinishERror(const char* id, void* context)
{
    std::printf("Call reportFinishERror \n");
    self(context)->m_queue.markFinished(id);
    // The mask is left alone, so the next pass uses the bits requested since the last one, or 0.
    self(context)->m_checkRequested = 1;
}

void AchievementManager::loadAchievementFinish(const char*, void*) { std::printf("Call loadAchievementFinish \n"); }

void AchievementManager::loadAchievementFinishError(const char*, void*)
{
    std::printf("Call loadAchievementFinishError \n");
}
