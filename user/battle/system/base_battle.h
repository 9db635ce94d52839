// A battle sequence: phases, opening and ending sequences, victory steps. Each is a small
// state machine stepped once per frame: state 0 begins, 1 updates, 2 ends; a sequence ends
// itself by setting state 2 (usually by asking the battle system for the next phase).
#pragma once

#include "platform/base/types.h"

namespace btl {

class BattleSystem;

class BaseBattle {
public:
    enum State : u32 { kBegin = 0, kUpdate = 1, kEnd = 2 };

    virtual ~BaseBattle() = default;
    virtual void bbBegin(BattleSystem& system) = 0;
    virtual void bbEnd(BattleSystem& system) = 0;
    virtual void bbUpdate(BattleSystem& system) = 0;

    u32 state = kBegin;
};

// One frame of a sequence: begin (state := 1), then update, then end (state := 0), the three
// tests one after another, so a sequence begins and updates in one frame and one that asked
// to end does so in that same frame. True when the sequence ended this frame.
bool runSequence(BaseBattle& sequence, BattleSystem& system);

}  // namespace btl
