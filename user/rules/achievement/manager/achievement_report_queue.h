// AchievementReportQueue: achievements whose check passed, reported to the store one at a
// time, at least two seconds apart.
//
// A reported entry is sent until the store's "report finished" notice makes it done; an entry
// the store already holds at 100 is done at once. A record is never queued twice, so sent
// entries, which this store never finishes, cannot fill the queue.
#pragma once

#include "platform/base/types.h"
#include "user/rules/achievement/manager/achievement_param.h"

class AchievementReportQueue {
public:
    static constexpr s32 kCapacity = 256;
    enum State : u32 { kQueued = 0, kSent = 1, kDone = 2 };
    struct Entry {
        u32 state;
        const AchievementParam* record;
    };

    void clear();
    // Appends a queued entry; a record already in the queue is not added again. A full
    // queue is the fatal check "vector size over.".
    void push(const AchievementParam* record);
    // One step per frame: the cooldown runs down; when it is out, the first queued entry is
    // reported (achAddPercent with 100); a report restarts the cooldown at 2 x frame rate.
    void service();
    // The first sent entry with that id becomes done ("Not Found Finish ID = [%s]\n" when
    // there is none).
    void markFinished(const char* id);
    // True when the queue holds entries and every one is done.
    bool allDone() const;
    // True when some done entry's record has the timing mask exactly "Reported".
    bool hasDoneReportedOnly() const;
    // Removes the done entries, keeping the order of the others.
    void removeDone();

    s32 count() const { return m_count; }
    const Entry& entry(s32 index) const { return m_entries[index]; }
    s32 cooldown() const { return m_cooldown; }

private:
    Entry m_entries[kCapacity] = {};
    s32 m_count = 0;
    s32 m_cooldown = 0;
};
