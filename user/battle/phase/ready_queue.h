// Which fighters join the behaviour manager's action queue in a frame of battle time.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BaseBattleCharacter;
class FighterRoster;

// The queue the fighters are put in.
class ReadyQueue {
public:
    virtual ~ReadyQueue() = default;
    virtual bool isQueued(const BaseBattleCharacter* fighter) const = 0;
    virtual void enqueue(BaseBattleCharacter* fighter) = 0;
};

inline constexpr u32 kPairCommand = 65;
inline constexpr u32 kNoQueueCommand = 3035;
inline constexpr s32 kFlagJumpQueued = 55;

// Nothing while a battle script runs an event (event mode 1). Otherwise, by id 0-10, every
// present fighter that can act and is not queued: one in the air (flag 21) whose jump time
// reached 120.0 is queued once (flag 55); one whose action is decided is queued unless it
// charges, waits for a pair partner (command 65) or its command is 3035, and then acts.
void queueReadyCharacters(const FighterRoster& roster, ReadyQueue& queue, u32 eventMode);

}  // namespace btl
