/*
 * Runs a short presentation as a per-frame state machine: wait for loads, show, close, idle. A
 * start call binds the subject and fetches its record; update then drives a fighter and
 * updateFixed a symbol, and because start clears symbol while startFixed clears actor, the step
 * for the other kind merely returns finished. A close-up moves its subject to the origin, where
 * moveCamera aims, so the end of the showing state has to put positions, models and the battle
 * camera back. Between those points path carries the chosen camera move, negative meaning none.
 * finished stays set until the next start.
 */
#include "user/battle/player_action/action_performance.h"

#include <utility>

#include "platform/nitro/math/angle.h"
#include "system/ds/utility/ds_random.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

// Fixed-point values here have 12 fractional bits: 4096 is 1.0, so 60 * kUnit is 245760.
constexpr Fixed32 kUnit = 4096;
// A full turn is 65536 steps, and 65536 * 20 / 360 rounds to 3641.
constexpr AngleIndex kTwentyDegrees = 3641;
constexpr s32 kPathTurn = 2730;  // 15 degrees over the whole path
constexpr Fixed32 kCameraDistance = 60 * kUnit;
constexpr Fixed32 kCameraHeight = 12 * kUnit;
constexpr Fixed32 kLookHeight = 9 * kUnit;
constexpr Fixed32 kPairOffset = 5 * kUnit;
constexpr Fixed32 kAbsentX = 100 * kUnit;
constexpr s32 kTemporaryFormNumber = 4;
constexpr s32 kMotionCast = 14;
constexpr s32 kMotionGuardPrepare = 31;
constexpr s32 kBlend = 3;
constexpr s32 kConditionAbsent = 25;

// Player numbers for which the camera aims at height 5 instead of 9.
bool lowTargetNumber(s32 n) { return n == 4 || n == 7 || n == 8; }

// The fraction is a sine or cosine with 4096 as 1.0, so the product is already fixed-point and
// needs no shift: 60 times 2048 gives 122880, which is 30.0.
Fixed32 times(s32 whole, Fixed16 fraction) { return whole * static_cast<Fixed32>(fraction); }

}  // namespace

void FixedLerp3(FixedVec3* out, const FixedVec3& a, const FixedVec3& b, Fixed32 t)
{
    auto lerp = [t](Fixed32 from, Fixed32 to) {
        // Widening before the subtraction keeps both the difference and the product from
        // overflowing 32 bits. t is not clamped: 0 gives from, 4096 gives to, and larger values
        // carry on past to.
        return static_cast<Fixed32>(from + (((static_cast<s64>(to) - from) * t) >> 12));
    };
    out->x = lerp(a.x, b.x);
    out->y = lerp(a.y, b.y);
    out->z = lerp(a.z, b.z);
}

BaseBattleCharacter* ActionPerformance::partner() const
{
    // Null for other commands even if the fighter's action names a partner, so a non-null result
    // also tells callers that this is pair magic.
    return actor && command == kCommandPairMagic ? actor->currentAction.partner : nullptr;
}

bool ActionPerformance::start(BattleBehavior& playback, BaseBattleCharacter* a, bool q)
{
    // The refusals come before any member is written, so a false return leaves the previous run's
    // fields as they were.
    if (!a) return false;
    u32 cmd = a->currentAction.command;
    if (cmd == kCommandNever || (cmd == kCommandFight && !q)) return false;
    item = a->currentAction.item;
    ability = a->currentAction.ability;
    const bool pair = cmd == kCommandPairMagic;
    // Magic is split by kind to find its record: command 17 with kind 0 becomes 6, with another
    // kind 5, and is stored that way. Pair magic borrows the same record, but command goes back to
    // 65 below because partner() and begin() test for it.
    if (cmd == kCommandMagic || pair) cmd = m_world.magicKind(ability) == 0 ? 6 : 5;
    record = CommandPresentation{};
    if (!m_world.commandPresentation(cmd, &record)) record = CommandPresentation{};
    command = pair ? kCommandPairMagic : cmd;
    actor = a;
    symbol = nullptr;
    fixed = 0;
    fixedTarget = nullptr;
    behaviour = &playback;
    finished = 0;
    // This requests the load; the waiting state then polls until it is done. A package of -1 means
    // there is nothing to load.
    if (record.package != -1) m_world.loadEffectPackage(record.package);
    state = kWaiting;
    // Forgetting the last run's handles keeps followEffects from moving effects that belong to an
    // earlier action.
    effects[0] = effects[1] = -1;
    flags = q ? kFlagQuick : 0;
    path = -1;
    return true;
}

bool ActionPerformance::startFixed(BattleBehavior& playback, PresentedSymbol* subject, s32 value, u8 wordSlotName,
                                   BaseBattleCharacter* target)
{
    if (!subject) return false;
    command = ability = item = kCommandPaging;
    record = CommandPresentation{};
    if (!m_world.commandPresentation(kCommandPaging, &record)) record = CommandPresentation{};
    targetHeight = value;
    actor = nullptr;
    symbol = subject;
    fixed = wordSlotName;
    fixedTarget = target;
    behaviour = &playback;
    finished = 0;
    if (record.package != -1) m_world.loadEffectPackage(record.package);
    state = kWaiting;
    effects[0] = effects[1] = -1;
    // With no quick bit, showName depends on fixed alone to choose the word-slot form.
    flags = 0;
    path = -1;
    return true;
}

bool ActionPerformance::isCloseUpAllowed() const
{
    // Needs a bound actor. The question is asked again while showing and closing, so the answer
    // has to hold for the whole run: if it turned false midway, the closing state would skip
    // clearing flag 49 and refreshing the stance.
    return !actor->isBattleFlag(kFlagNoCloseUp) && !quick() && !actor->isMonster() && command != kCommandItem &&
           command != kCommandElixirCount;
}

bool ActionPerformance::isPopUpBusy() const
{
    const PlaybackHud* hud = behaviour->services().hud;
    return hud && (hud->anyNumberShowing() || hud->anyLabelShowing());
}

s32 ActionPerformance::preparationMotion() const
{
    BattlePlayer* p = actor->asPlayer();
    if (!p) return -1;
    // The temporary form overrides the player's own number and reads entry 4 of the preparation
    // table. A number outside the table yields -1, the same value as no motion.
    s32 number = actor->isBattleFlag(kFlagTemporaryForm) ? kTemporaryFormNumber : m_world.playerNumber(*p);
    if (number < 0 || number >= CommandPresentation::kPlayerNumbers) return -1;
    return record.preparation[number];
}

s32 ActionPerformance::nameMessage() const
{
    switch (command) {
    case kCommandItem: {
        const s32 id = static_cast<s32>(item);
        // An item without an ability (below 1) is looked up among ability names by its own id.
        // Kind 7 equipment shows the name of the ability it invokes, and other items show their
        // own name.
        const s32 ab = m_world.itemAbility(id);
        if (ab < 1) return m_world.abilityNameMessage(item);
        if (m_world.itemIsKind7Equipment(id)) return m_world.abilityNameMessage(static_cast<u32>(ab));
        return m_world.itemNameMessage(id);
    }
    case 5: case 6: case 9: case 13: case 18: case 52: case 65: case 83:
        return m_world.abilityNameMessage(ability);
    case kCommandElixirCount:
        return kMessageElixirCount;
    default:
        return m_world.abilityNameMessage(command);
    }
}

bool ActionPerformance::update()
{
    if (!actor) return finished != 0;
    switch (state) {
    case kWaiting:
        // A number or label still on screen delays the start only when a close-up will follow;
        // quick actions, for example, begin as soon as loading ends.
        if (m_world.isEffectPackageLoading() || m_world.isMotionLoading() || (isPopUpBusy() && isCloseUpAllowed())) {
            break;
        }
        begin();
        if (path >= 0) moveCamera(static_cast<u8>(path), 0, targetHeight);
        break;
    case kShowing: {
        ++counter;
        BattlePlayer* p = actor->asPlayer();
        BaseBattleCharacter* pair = partner();
        // begin() zeroes the counter and the increment precedes this test, so the one-time setup
        // runs on the first showing frame.
        if (counter == 1) {
            if (p && isCloseUpAllowed()) {
                actor->setBattleFlag(kFlagCloseUpShown);
                m_world.removeStandEffect(*p);
                if (pair && pair->asPlayer()) {
                    pair->setBattleFlag(kFlagCloseUpShown);
                    m_world.removeStandEffect(*pair->asPlayer());
                }
            }
            showName();
            startEffect(0, *actor);
            if (pair) startEffect(1, *pair);
        }
        if (p) {
            const s32 motion = preparationMotion();
            // Guard does not wait for its motion. Otherwise the flag waits until the actor is in
            // the preparation motion and that motion has ended, after which the follow-up starts
            // for the actor and a player partner together.
            if (command == kCommandGuard || motion == -1) {
                flags |= kFlagMotionDone;
            } else if (actor->getMotionId() == motion && actor->isMotionEnd()) {
                auto follow = [this](BattlePlayer& who) {
                    if (record.followUp == CommandPresentation::kOwnIdle) {
                        m_world.startIdleMotion(who);
                    } else {
                        who.startMotion(record.followUp, true, kBlend);
                    }
                };
                follow(*p);
                if (pair && pair->asPlayer()) follow(*pair->asPlayer());
                flags |= kFlagMotionDone;
            }
        }
        // Counter 12 gives t = 2048, halfway, and counter 24 gives 4096. Dividing by kDuration
        // suits quick actions too, since they get no close-up and path stays -1.
        if (path >= 0) moveCamera(static_cast<u8>(path), counter * 4096 / kDuration, targetHeight);
        const s32 duration = quick() ? kQuickDuration : kDuration;
        // Both conditions must hold: a preparation motion longer than the minimum time keeps the
        // state open.
        if (counter >= duration && (flags & kFlagMotionDone)) {
            if (behaviour->services().hud) behaviour->services().hud->hideTopWindow();
            // Runs without a close-up as well, so fighters are sent home and the battle camera
            // restored in either case.
            endCloseUp();
            state = kClosing;
        } else {
            followEffects();
        }
        break;
    }
    case kClosing: {
        BaseBattleCharacter* pair = partner();
        actor->clearBattleFlag(kFlagInCloseUp);
        if (pair) pair->clearBattleFlag(kFlagInCloseUp);
        m_world.showHud();
        state = kIdle;
        // The fighters went home on the previous frame, which skipped this call, so the effects
        // catch up with them here.
        followEffects();
        finished = 1;
        if (actor->asPlayer() && isCloseUpAllowed()) {
            actor->clearBattleFlag(kFlagCloseUpShown);
            m_world.refreshStance(*actor->asPlayer());
            if (pair && pair->asPlayer()) {
                pair->clearBattleFlag(kFlagCloseUpShown);
                m_world.refreshStance(*pair->asPlayer());
            }
        }
        break;
    }
    default:
        break;
    }
    return finished != 0;
}

void ActionPerformance::begin()
{
    BattlePlayer* p = actor->asPlayer();
    // Must precede beginCloseUp, because the pair camera may raise this height again.
    targetHeight = p && lowTargetNumber(m_world.playerNumber(*p)) ? 5 : 9;
    if (record.seGroup != -1) m_world.playSE(record.seGroup, record.seId, true);
    beginCloseUp();
    state = kShowing;
    counter = 0;
    if (!p) return;
    BaseBattleCharacter* pair = partner();
    switch (command) {
    case 5:
    case 6:
        p->setMotionRequest(kMotionCast);
        break;
    case kCommandGuard:
        p->setMotionRequest(kMotionGuardPrepare);
        break;
    case kCommandPairMagic:
        p->setMotionRequest(kMotionCast);
        if (pair) {
            // The partner's own action is overwritten to match, so both fighters carry the same
            // command and ability.
            pair->currentAction.command = kCommandPairMagic;
            pair->currentAction.ability = actor->currentAction.ability;
            if (BattlePlayer* pp = pair->asPlayer()) pp->setMotionRequest(kMotionCast);
        }
        break;
    default: {
        const s32 motion = preparationMotion();
        if (motion != -1) p->startMotion(motion, false, kBlend);
        break;
    }
    }
}

void ActionPerformance::beginCloseUp()
{
    // Cleared first so that a run without a close-up leaves the camera alone in update.
    path = -1;
    if (!isCloseUpAllowed()) return;
    if (command == kCommandPairMagic) {
        placePairCamera();
    } else {
        placeCloseUpCamera();
    }
    m_world.hideHud();
    actor->setBattleFlag(kFlagInCloseUp);
    if (BaseBattleCharacter* pair = actor->currentAction.partner) pair->setBattleFlag(kFlagInCloseUp);
    path = static_cast<s8>(ds::rand16(3));
    m_world.setStateFlag(kStateFlagCloseUp, true);
}

void ActionPerformance::showAll(u8 modelState)
{
    FighterRoster* roster = behaviour->services().roster;
    if (!roster) return;
    // The upper bound is inclusive, and ids without a fighter are skipped.
    for (s32 id = 0; id <= static_cast<s32>(kMaxFighterId); ++id) {
        if (BaseBattleCharacter* f = roster->findCharacter(id)) f->requestModelState(modelState);
    }
}

void ActionPerformance::showName()
{
    PlaybackHud* hud = behaviour->services().hud;
    if (!hud) return;
    // The fixed variant's word-slot choice stands in for the quick bit.
    const bool throughWordSlot = fixed != 0 || quick();
    if (command == kCommandElixirCount) {
        m_world.showTopMessageWithNumber(kMessageElixirCount, m_world.bagCount(kElixirItem));
    } else if (throughWordSlot) {
        m_world.showTopMessageWithName(kMessageQuickName, nameMessage());
    } else {
        hud->showTopMessage(nameMessage());
    }
}

void ActionPerformance::placeCameraAt(const FixedVec3& at, AngleIndex yaw)
{
    m_world.setCamera(
        FixedVec3{at.x + times(60, AngleSin(yaw)), at.y + kCameraHeight, at.z + times(60, AngleCos(yaw))},
        FixedVec3{at.x, at.y + kLookHeight, at.z});
}

void ActionPerformance::placeCloseUpCamera()
{
    // The camera moves aim at x = 0, z = 0, so the actor has to stand there; endCloseUp takes it
    // home.
    actor->setPosition(FixedVec3{0, 0, 0});
    actor->setRotation(0, 0, 0);
    s32 rx = 0, yaw = 0, rz = 0;
    actor->getRotation(&rx, &yaw, &rz);
    placeCameraAt(actor->position, static_cast<AngleIndex>(yaw));
    // The order matters: state 0 goes to the whole roster, the actor included, and the actor is
    // then set back to 1.
    showAll(0);
    actor->requestModelState(1);
}

void ActionPerformance::placePairCamera()
{
    BaseBattleCharacter* pair = actor->currentAction.partner;
    actor->setRotation(0, 0, 0);
    BaseBattleCharacter* left = actor;
    BaseBattleCharacter* right = pair;
    if (pair) {
        pair->setRotation(0, 0, 0);
        // The lower character index stands on the left whoever is acting: with actor 2 and partner
        // 0, the partner goes to x = -5.0 and the actor to +5.0.
        if (pair->getCharacterIndex() < actor->getCharacterIndex()) std::swap(left, right);
    }
    left->setPosition(FixedVec3{-kPairOffset, 0, 0});
    if (right) right->setPosition(FixedVec3{kPairOffset, 0, 0});
    m_world.setCamera(FixedVec3{0, kCameraHeight, kCameraDistance}, FixedVec3{0, kLookHeight, 0});
    showAll(0);
    actor->requestModelState(1);
    if (pair) pair->requestModelState(1);
    BattlePlayer* pp = pair ? pair->asPlayer() : nullptr;
    // The low aim of 5 survives only if both fighters have low numbers; otherwise the pair is
    // framed at 9.
    targetHeight = pp && lowTargetNumber(m_world.playerNumber(*pp)) ? targetHeight : 9;
}

void ActionPerformance::moveCamera(u8 which, Fixed32 t, s32 height)
{
    const Fixed16 s = AngleSin(kTwentyDegrees);
    const Fixed16 c = AngleCos(kTwentyDegrees);
    FixedVec3 position{};
    switch (which) {
    case 0:
        // Pulls back along the 20 degree line from distance 40 to 60 while rising from 4.5 (18432
        // / 4096) to 10.
        FixedLerp3(&position, FixedVec3{times(40, s), 18432, times(40, c)},
                   FixedVec3{times(60, s), 10 * kUnit, times(60, c)}, t);
        break;
    case 1:
        // Stays at distance 60 and sinks from height 30 to 4.
        FixedLerp3(&position, FixedVec3{times(60, s), 30 * kUnit, times(60, c)},
                   FixedVec3{times(60, s), 4 * kUnit, times(60, c)}, t);
        break;
    case 2: {
        // Swings around the origin at a constant distance and height: t = 2048 gives 2048 * 2730
        // >> 12 = 1365, about 7.5 degrees.
        const AngleIndex a = static_cast<AngleIndex>((t * kPathTurn) >> 12);
        position = FixedVec3{times(60, AngleSin(a)), kLookHeight, times(60, AngleCos(a))};
        break;
    }
    default:
        return;
    }
    // height is in whole units, so 5 becomes 20480 here; passing a fixed-point value would scale
    // it twice.
    m_world.setCamera(position, FixedVec3{0, height * kUnit, 0});
}

bool ActionPerformance::updateFixed()
{
    if (!symbol) return finished != 0;
    switch (state) {
    case kWaiting:
        // This variant has a camera move in every run, so pop-ups are waited for unconditionally.
        if (m_world.isEffectPackageLoading() || m_world.isMotionLoading() || isPopUpBusy()) break;
        beginFixed();
        if (path >= 0) moveCamera(static_cast<u8>(path), 0, kFixedHeight);
        break;
    case kShowing:
        ++counter;
        if (counter == 1) showName();
        if (path >= 0) moveCamera(static_cast<u8>(path), counter * 4096 / kDuration, kFixedHeight);
        // Time alone ends this state; the symbol's motion is not waited for.
        if (counter >= kDuration) {
            if (behaviour->services().hud) behaviour->services().hud->hideTopWindow();
            endFixed();
            state = kClosing;
        }
        break;
    case kClosing:
        m_world.showHud();
        finished = 1;
        state = kIdle;
        break;
    default:
        break;
    }
    return finished != 0;
}

void ActionPerformance::beginFixed()
{
    if (record.seGroup != -1) m_world.playSE(record.seGroup, record.seId, true);
    path = -1;
    symbol->setModelRotation(0, 0, 0);
    symbol->placeAt(FixedVec3{0, 0, 0});
    // Reads the position and yaw back from the symbol, so it has to follow the two placement
    // calls.
    placeCameraAt(symbol->modelPosition(), symbol->modelYaw());
    showAll(0);
    m_world.hideHud();
    path = static_cast<s8>(ds::rand16(3));
    state = kShowing;
    counter = 0;
    symbol->setActive(1);
    symbol->startMotion(kFixedMotion, false, 0);
    symbol->fadeAlpha(kSymbolOpaque, 0);
}

void ActionPerformance::endFixed()
{
    showAll(1);
    m_world.restoreBattleCamera();
    // Without a target the symbol stays at the origin, though the roster and camera are already
    // restored.
    if (!fixedTarget) return;
    if (const FixedVec3* home = fixedTarget->getHomePosition()) symbol->placeAt(*home);
    symbol->setModelRotation(0, fixedTarget->getHomeRotation(), 0);
}

void ActionPerformance::endCloseUp()
{
    showAll(1);
    actor->requestModelState(1);
    m_world.restoreBattleCamera();
    auto home = [](BaseBattleCharacter& f) {
        f.setRotation(0, f.getHomeRotation(), 0);
        // A fighter with condition 25 is parked at x = 100.0 instead of going home. One with no
        // home position stays where the close-up put it, with just its rotation reset.
        if (f.hasCondition(kConditionAbsent)) {
            f.setPosition(FixedVec3{kAbsentX, 0, 0});
        } else if (const FixedVec3* h = f.getHomePosition()) {
            f.setPosition(*h);
        }
    };
    home(*actor);
    if (BaseBattleCharacter* pair = partner()) home(*pair);
    m_world.setStateFlag(kStateFlagCloseUp, false);
}

void ActionPerformance::startEffect(s32 slot, BaseBattleCharacter& fighter)
{
    BattleEffect* fx = behaviour->services().effects;
    if (record.package == -1 || !fx) return;
    const s32 h = fx->create(record.package, record.effect);
    // A failed create is stored too; its negative handle makes followEffects pass over the slot.
    effects[slot] = h;
    if (h < 0) return;
    // With no free reserve the effect still plays and is followed through effects[].
    const s32 free = fighter.findFreeReserve();
    if (free >= 0) fighter.setReserve(static_cast<u32>(free), h);
    placeEffect(h, fighter, record.anchor);
}

void ActionPerformance::placeEffect(s32 handle, BaseBattleCharacter& fighter, s32 anchor)
{
    // Anchor 2 applies to players alone. Whenever an anchor is refused or has no point, the effect
    // keeps its current position.
    if (anchor == 2 && !fighter.asPlayer()) return;
    FixedVec3 p{};
    if (anchor < 0 || anchor > 2 || !m_world.anchorPoint(fighter, anchor, &p)) return;
    behaviour->services().effects->setPosition(handle, p.x, p.y, p.z);
}

void ActionPerformance::followEffects()
{
    BattleEffect* fx = behaviour->services().effects;
    if (!fx) return;
    for (s32 slot = 0; slot < 2; ++slot) {
        // An effect can end before the presentation does, so the handle is checked before it is
        // moved.
        if (effects[slot] < 0 || !fx->isAlive(effects[slot])) continue;
        BaseBattleCharacter* f = slot == 0 ? actor : partner();
        if (f) placeEffect(effects[slot], *f, record.anchor);
    }
}

}  // namespace btl
