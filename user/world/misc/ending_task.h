// The ending pages as a field task: an event starts it, it plays the pages one frame at a time
// and finishes itself after the last page; the field then finalizes and deletes it.
#pragma once

#include "user/world/task/world_task.h"

namespace world {

class EndingRun;

class WTEndingPlayer : public WorldTask {
public:
    // Opens the pages, with the file table released while they play.
    WTEndingPlayer();
    void wtFinalizeTask() override;
    void wtUpdateTask() override;
    bool hasPlayer() const { return m_run != nullptr; }

private:
    EndingRun* m_run = nullptr;
};

static_assert(sizeof(WTEndingPlayer) <= kWorldTaskUnitSize, "a world task fits its pool unit");

// A new ending task from the task pool; null when the pool is full.
WTEndingPlayer* bootEndingPlayer();

}  // namespace world
