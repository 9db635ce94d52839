// What the bosses' monster behaviours share (the ones that change forms, models and the
// monster party, and the ones that act out attacks and displays): a state number and a frame
// counter stepped once per frame, the world they act in, the actor as a monster, and two
// common steps.
//
// The message wait: the start shows a message, state 1, frame counter 0; each update counts
// a frame, and once more than 59 have passed and nothing loads the behaviour goes on.
//
// The fade change: a fade-out to white starts (state 6); once faded out (and once whatever
// `readyForChange` waits for is over) the behaviour's `fadeChange` is made and state 10
// begins with the counter at 0; on its second update (and once `readyForFadeIn` allows) the
// fade-in starts together with `onFadeIn` (state 11); the step is over once faded in.
#pragma once

#include "platform/base/types.h"
#include "user/battle/monster_action/monster_holder.h"

namespace btl {

class BaseBattleCharacter;
class BattleBehavior;

class BossBehaviorBase : public MonsterActionBehaviorBase {
public:
    // A message stays until its counter exceeds 59.
    static constexpr s32 kMessageFrames = 60;
    // The fade change's second state waits for this many updates.
    static constexpr s32 kChangedFrames = 2;
    enum CommonState : s32 {
        kMessageShown = 1,
        kFadingOut = 6,
        kChanged = 10,
        kFadingIn = 11,
    };

    explicit BossBehaviorBase(MonsterActionWorld& world) : m_world(world) {}

    s32 state = 0;
    s32 frameCount = 0;

protected:
    // The request's actor when it is a monster ("m"); null otherwise.
    static BaseBattleCharacter* monsterActor(BattleBehavior& playback);
    // The request's actor, whichever side it stands on.
    static BaseBattleCharacter* actor(BattleBehavior& playback);

    // Shows `message` in the top window; state 1, counter 0.
    void startMessageWait(BattleBehavior& playback, s32 message);
    // One frame of the message wait; true once it is over (the caller goes on from there).
    bool messageWaitOver(BattleBehavior& playback);

    // Starts the fade-out to white over `frames` (the fade-in takes as many); state 6.
    void startFadeChange(s32 frames);
    // One update of states 6, 10 and 11; true once faded in again.
    bool stepFadeChange(BattleBehavior& playback);

    // The change the fade hides, made once the screen is white.
    virtual void fadeChange(BattleBehavior&) {}
    // What state 6 waits for besides the fade-out (the music's stop, for some).
    virtual bool readyForChange() const { return true; }
    // What state 10 waits for besides its second update.
    virtual bool readyForFadeIn() const { return true; }
    // Made together with the fade-in (new music, for some).
    virtual void onFadeIn(BattleBehavior&) {}

    MonsterActionWorld& m_world;
    s32 m_fadeFrames = 0;
};

}  // namespace btl
