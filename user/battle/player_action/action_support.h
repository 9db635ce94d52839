// Small steps the party's action performances share: the actor and targets of the playing
// action, effect reservations, loads of presentation records, and body-motion states.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/player_action/player_action_world.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl::pact {

// One whole unit in fixed point with twelve fraction bits, so motionFrame drops the fraction by
// shifting right by 12, and 6 * kUnit is the raw value 24576.
inline constexpr Fixed32 kUnit = 4096;

// Battle flags the party's actions read and set.
inline constexpr s32 kFlagStrongHit = 15;      // flashes white and glows
inline constexpr s32 kFlagStolenFrom = 17;
inline constexpr s32 kFlagOffField = 21;
inline constexpr s32 kFlagLeaves = 25;
inline constexpr s32 kFlagSelfNumber = 26;
inline constexpr s32 kFlagLabel3 = 28;
inline constexpr s32 kFlagLabel1 = 31;
inline constexpr s32 kFlagBusy = 32;
inline constexpr s32 kFlagItemBlocked = 33;
inline constexpr s32 kFlagCharged = 35;
inline constexpr s32 kFlagBlocked = 36;
inline constexpr s32 kFlagMagicBlocked = 37;
inline constexpr s32 kFlagTemporaryForm = 39;
inline constexpr s32 kFlagInCloseUp = 40;
inline constexpr s32 kFlagMissed = 8;
inline constexpr s32 kFlagMagicSealed = 11;
inline constexpr s32 kFlagItemSealed = 59;

// Conditions.
inline constexpr s32 kCondFrog = 4;
inline constexpr s32 kCondSilence = 5;
inline constexpr s32 kCondGuarding = 23;
inline constexpr s32 kCondAbsent = 25;

// Null when there is no request, when it names no actor, or when the actor is not a player, so the
// result must be tested before use.
inline BattlePlayer* actorOf(BattleBehavior& playback)
{
    BehaviorRequest* r = playback.request();
    return r && r->actor ? r->actor->asPlayer() : nullptr;
}

// The range test comes before the roster lookup, so raw target ids can be passed in unchecked.
// Null stands for a missing roster and for an id outside 0 to kMaxFighterId.
inline BaseBattleCharacter* fighterById(BattleBehavior& playback, s32 id)
{
    FighterRoster* roster = playback.services().roster;
    return roster && id >= 0 && id <= static_cast<s32>(kMaxFighterId) ? roster->findCharacter(id) : nullptr;
}

// Looks at entry 0 alone: when that id resolves to nobody the result is null, even if a later
// entry names a fighter.
inline BaseBattleCharacter* firstTarget(BattleBehavior& playback, const BaseBattleCharacter& actor)
{
    return fighterById(playback, actor.currentAction.targets[0]);
}

// An id that resolves to nobody is skipped and the loop goes on, so gaps in the target list do no
// harm. An id listed twice gets fn twice.
template <typename Fn>
void forEachTarget(BattleBehavior& playback, const BaseBattleCharacter& actor, Fn fn)
{
    for (s16 id : actor.currentAction.targets) {
        if (BaseBattleCharacter* t = fighterById(playback, id)) fn(*t);
    }
}

template <typename Fn>
void forEachFighter(BattleBehavior& playback, Fn fn)
{
    // The upper bound is inclusive, because kMaxFighterId is itself an id that fighterById
    // accepts.
    for (s32 id = 0; id <= static_cast<s32>(kMaxFighterId); ++id) {
        if (BaseBattleCharacter* f = fighterById(playback, id)) fn(*f);
    }
}

template <typename Fn>
void forEachPartyMember(BattleBehavior& playback, Fn fn)
{
    FighterRoster* roster = playback.services().roster;
    if (!roster) return;
    for (s32 slot = 0; slot < BattleBehavior::kPartySlots; ++slot) {
        BaseBattleCharacter* f = roster->partySlot(slot);
        // Slots with an inactive or non-player occupant are passed over, so fn can rely on a live
        // BattlePlayer reference.
        if (f && f->active && f->asPlayer()) fn(*f->asPlayer());
    }
}

// Keeps a live effect in a free reservation slot of the fighter.
inline void reserve(BaseBattleCharacter& f, s32 handle)
{
    // A negative handle is what createEffect gives when nothing was created; it must not take up a
    // slot.
    if (handle < 0) return;
    const s32 slot = f.findFreeReserve();
    // With no free slot the fighter does not keep the handle, and the effect itself is left alone.
    if (slot >= 0) f.setReserve(static_cast<u32>(slot), handle);
}

inline s32 createEffect(BattleBehavior& playback, s16 package, s16 number)
{
    BattleEffect* fx = playback.services().effects;
    // The -1 for a missing effect service is a value that placeEffect and reserve ignore, so the
    // calls can be chained without a test between them.
    return fx ? fx->create(package, number) : -1;
}

inline void placeEffect(BattleBehavior& playback, s32 handle, const FixedVec3& p)
{
    BattleEffect* fx = playback.services().effects;
    if (fx && handle >= 0) fx->setPosition(handle, p.x, p.y, p.z);
}

// The SE group of command presentation record `n`, loaded at once when it has one.
inline void loadRecordSE(PlayerActionWorld& world, u32 n)
{
    CommandPresentation r;
    // The record must be found before seGroup is read, since r is not filled on failure. A
    // negative group means that the record has no sound.
    if (world.commandPresentation(n, &r) && r.seGroup >= 0) world.loadSEGroup(r.seGroup);
}

inline bool numbersIdle(BattleBehavior& playback)
{
    const PlaybackHud* hud = playback.services().hud;
    // A missing HUD counts as idle; otherwise a state waiting for the numbers to vanish would
    // never move on.
    return !hud || !hud->anyNumberShowing();
}

// Stricter than numbersIdle, as labels have to be gone too.
inline bool popUpsIdle(BattleBehavior& playback)
{
    const PlaybackHud* hud = playback.services().hud;
    return !hud || (!hud->anyNumberShowing() && !hud->anyLabelShowing());
}

inline void showTop(BattleBehavior& playback, s32 message)
{
    if (PlaybackHud* hud = playback.services().hud) hud->showTopMessage(message);
}

inline void hideTop(BattleBehavior& playback)
{
    if (PlaybackHud* hud = playback.services().hud) hud->hideTopWindow();
}

// The body-motion state set at once, as the motion step would have entered it.
inline void setBodyMotion(BattlePlayer& p, s32 state)
{
    // Both fields are written so that no request differing from the current state is left behind.
    // motionDone keeps its value, and PABNormalAttack::strike tests it again right after this
    // call.
    p.currentMotionState = state;
    p.requestedMotionState = state;
}

inline bool bodyMotionFinished(const BattlePlayer& p, s32 state)
{
    // The state is compared as well, because motionDone on its own could belong to a different
    // motion state.
    return p.currentMotionState == state && p.motionDone != 0;
}

// The model's motion frame in whole frames.
inline s32 motionFrame(const BaseBattleCharacter& f) { return f.getMotionFrame() >> 12; }

inline bool modelAt(const BaseBattleCharacter& f, s32 motion, s32 frame)
{
    // Compares whole frames, so frame 5 matches raw values 20480 to 24575. A frame that the motion
    // steps over is never matched.
    return f.getMotionId() == motion && motionFrame(f) == frame;
}

inline void placeAtHome(BaseBattleCharacter& f)
{
    // Without a home position the fighter stays where it is, but the rotation is still reset.
    if (const FixedVec3* h = f.getHomePosition()) f.setPosition(*h);
    f.setRotation(0, f.getHomeRotation(), 0);
}

}  // namespace btl::pact
