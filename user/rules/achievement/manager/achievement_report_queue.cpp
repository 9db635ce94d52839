#include "user/rules/achievement/manager/achievement_report_queue.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/system/ds_system.h"
#include "user/rules/achievement/store/achievement_api.h"

namespace {
constexpr const char* kSrc = "user/achievement/achievement_report_queue";
constexpr s32 kCooldownSeconds = 2;
}  // namespace

void AchievementReportQueue::clear()
{
    m_count = 0;
    m_cooldown = 0;
}

void AchievementReportQueue::push(const AchievementParam* record)
{
    // Every check pass before the report would queue a passing record again, and sent
    // entries never leave: one entry per record keeps the queue within the record count.
    for (s32 i = 0; i < m_count; ++i) {
        if (m_entries[i].record == record) return;
    }
    ORV_ASSERT_VECTOR(kSrc, m_count < kCapacity);
    m_entries[m_count++] = {kQueued, record};
}

void AchievementReportQueue::service()
{
    if (m_cooldown > 0) --m_cooldown;
    if (m_count == 0 || m_cooldown >= 1) return;
    for (s32 i = 0; i < m_count; ++i) {
        Entry& entry = m_entries[i];
        if (entry.state != kQueued) continue;
        if (achAddPercent(entry.record->id, 100.0f)) {
            m_cooldown = kCooldownSeconds * static_cast<s32>(ds::CSystem::instance().getFrameRate());
            // Sent until the store says the report finished; this store never does, so the
            // entry stays and the queue never drains after a report (no mid-game "Reported"
            // pass or resend of the pending list follows).
            entry.state = kSent;
            std::printf("reported = %s \n", entry.record->id);
        } else {
            entry.state = kDone;  // the store already holds it at 100
        }
        return;
    }
}

void AchievementReportQueue::markFinished(const char* id)
{
    for (s32 i = 0; id && i < m_count; ++i) {
        Entry& entry = m_entries[i];
        if (entry.state == kSent && std::strcmp(entry.record->id, id) == 0) {
            entry.state = kDone;
            return;
        }
    }
    std::printf("Not Found Finish ID = [%s]\n", id ? id : "");
}

bool AchievementReportQueue::allDone() const
{
    if (m_count == 0) return false;
    for (s32 i = 0; i < m_count; ++i) {
        if (m_entries[i].state != kDone) return false;
    }
    return true;
}

bool AchievementReportQueue::hasDoneReportedOnly() const
{
    for (s32 i = 0; i < m_count; ++i) {
        if (m_entries[i].state == kDone && m_entries[i].record->timing == kAchTimingReported) return true;
    }
    return false;
}

void AchievementReportQueue::removeDone()
{
    s32 kept = 0;
    for (s32 i = 0; i < m_count; ++i) {
        if (m_entries[i].state != kDone) m_entries[kept++] = m_entries[i];
    }
    m_count = kept;
}
