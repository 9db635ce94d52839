// The paging: the actor's side steps aside while a visiting character pages through a book.
#include <initializer_list>

#include "user/battle/monster_action/monster_support.h"
#include "user/battle/monster_action/shared_behaviors.h"
#include "user/battle/player_action/action_performance.h"
#include "user/battle/player_action/presented_symbol.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

using namespace mact;

namespace {

// An action from this source takes word slot 1 in the name presentation; any other source takes
// slot 0.
constexpr s32 kActionSourceCounter = 1;

// Every present fighter of a side; with `onFieldOnly`, party members hidden off the field
// (battle flag 21) are left out.
template <typename Fn>
void forEachOnSide(BattleBehavior& playback, bool partySide, bool onFieldOnly, Fn fn)
{
    FighterRoster* roster = playback.services().roster;
    if (!roster) return;
    const s32 slots = partySide ? BattleBehavior::kPartySlots : BattleBehavior::kMonsterSlots;
    for (s32 slot = 0; slot < slots; ++slot) {
        BaseBattleCharacter* f = partySide ? roster->partySlot(slot) : roster->monsterSlot(slot);
        if (!f || !f->active) continue;
        if (onFieldOnly && partySide && f->isBattleFlag(pact::kFlagOffField)) continue;
        fn(*f);
    }
}

// Every present fighter of both sides has no model or a settled one.
bool allModelsSettled(BattleBehavior& playback)
{
    bool settled = true;
    for (bool party : {true, false}) {
        // Once one model is found unsettled the others need not be asked, so the short circuit
        // does no harm here. The fade steps below must not be written this way.
        forEachOnSide(playback, party, false, [&](BaseBattleCharacter& f) { settled = settled && f.isModelSettled(); });
    }
    return settled;
}

// A negative handle is an empty reservation and is passed over. Without an effect service nothing
// can be running, so the answer is true.
bool reservedEffectsOver(BattleBehavior& playback, const BaseBattleCharacter& actor)
{
    BattleEffect* fx = playback.services().effects;
    if (!fx) return true;
    for (s32 handle : actor.reservations) {
        if (handle >= 0 && fx->isAlive(handle)) return false;
    }
    return true;
}

}  // namespace

void BABPaging::babStart(BattleBehavior& playback)
{
    PresentationRecord look;
    const PresentationRecords* records = playback.services().records;
    // The look is used only when the record was found. Without it just the common package and the
    // common sound group are loaded, and the paging still runs.
    const bool hasLook = records && records->presentation(kAbility, &look);
    loadPackage(playback, kCommonPackage);
    if (hasLook) loadPackage(playback, look.package);
    m_world.startLoadSEGroup(kCommonSoundGroup);
    if (hasLook) m_world.startLoadSEGroup(look.soundGroup);
    state = kLoading;
    frameCount = 0;
    BaseBattleCharacter* actor = actorOf(playback);
    // The side is settled once here, so the same side that steps aside is the one that steps back
    // and fades in.
    m_partySide = actor && actor->isPartyMember();
    if (PresentedSymbol* visitor = m_world.visitorSymbol()) visitor->setActive(0);
}

// The step runs first, so a flag it raises is already set when the effect sequence is run in the
// same update. The visitor is updated last, after any change the step made to it.
bool BABPaging::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* actor = actorOf(playback);
    if (!actor) return true;
    const bool done = step(playback, *actor);
    playback.runEffectSequence(kAbility);
    if (PresentedSymbol* visitor = m_world.visitorSymbol()) visitor->update();
    return done;
}

bool BABPaging::step(BattleBehavior& playback, BaseBattleCharacter& actor)
{
    PresentedSymbol* visitor = m_world.visitorSymbol();
    BattleEffect* fx = playback.services().effects;
    switch (state) {
    case kLoading:
        // Package, texture and sound loads are asked about separately, and all three must be over
        // before the side begins to fade.
        if (playback.isAnythingLoading() || !m_world.isTextureLoaderEmpty() || m_world.isSEGroupLoading()) return false;
        if (fx) {
            if (void* common = fx->findPackage(kCommonPackage)) fx->unload(common);
        }
        state = kFadingOut;
        return false;
    case kFadingOut: {
        bool faded = true;
        // The fade step stands before the && so that it runs for each fighter in every update. The
        // other way round, the first unfinished fighter would keep those after it from fading.
        forEachOnSide(playback, m_partySide, true, [&](BaseBattleCharacter& f) { faded = f.fadeOutStep(kFadeSteps) && faded; });
        if (!faded) return false;
        // The side moves away only when all its fading members are invisible, and the visitor's
        // model is requested only then.
        m_world.stepAside(m_partySide);
        if (visitor) visitor->create(kVisitorModelName);
        state = kVisitorLoading;
        return false;
    }
    case kVisitorLoading:
        if (visitor && visitor->isModelLoading()) return false;
        if (visitor) {
            visitor->addMotion(kVisitorMotionName);
            // The visitor takes the actor's home place and facing, which the side has just left
            // free.
            if (const FixedVec3* home = actor.getHomePosition()) visitor->placeAt(*home);
            visitor->setModelRotation(0, actor.getHomeRotation(), 0);
        }
        state = kVisitorMotion;
        return false;
    case kVisitorMotion: {
        if (visitor && visitor->isMotionLoading()) return false;
        const BehaviorRequest* r = playback.request();
        const u8 wordSlot = actionSource(playback) == kActionSourceCounter ? 1 : 0;
        if (ActionPerformance* name = m_world.namePresentation()) {
            name->startFixed(playback, visitor, r ? r->actorKind : 0, wordSlot, &actor);
        }
        state = kPresenting;
        return false;
    }
    case kPresenting: {
        ActionPerformance* name = m_world.namePresentation();
        // Without a presentation (or a visitor) the name step counts as finished.
        const bool shown = !name || !visitor || name->updateFixed();
        if (!shown) return false;
        // The state stays here until the results are over, so the flag is added again in each
        // update; adding it twice changes nothing.
        playback.addFlags(play::kEffectPhase);
        if (playback.stateWord() & play::kResultsOver) state = kEffectsEnding;
        return false;
    }
    case kEffectsEnding:
        if (!reservedEffectsOver(playback, actor)) return false;
        if (visitor) {
            // The first call sets the visitor opaque at once, in 0 frames, so that the second
            // fades from 31 down to 0 over 5 frames.
            visitor->fadeAlpha(kVisitorOpaque, 0);
            visitor->fadeAlpha(0, kVisitorFadeFrames);
        }
        frameCount = 0;
        state = kHolding;
        return false;
    case kHolding:
        // Updates one to four only count; the fifth clears the stage. Effects and visitor are gone
        // before the side steps back into its place.
        if (++frameCount <= kHoldUpdates) return false;
        if (fx) fx->destroyAllAndUnload();
        if (visitor) visitor->release();
        m_world.stepBack(m_partySide);
        state = kModelsReturning;
        return false;
    case kModelsReturning:
        // Both sides are waited for, not only the one that stepped aside, and members hidden off
        // the field count too.
        if (!allModelsSettled(playback)) return false;
        // The returned models start at alpha 0, shadow included, so that they do not appear at
        // full strength before the first fade step.
        forEachOnSide(playback, m_partySide, false, [](BaseBattleCharacter& f) {
            f.setAlpha(0);
            f.setShadowAlpha(0);
        });
        state = kFadingIn;
        return false;
    case kFadingIn: {
        bool opaque = true;
        forEachOnSide(playback, m_partySide, false, [&](BaseBattleCharacter& f) {
            f.requestModelState(1);
            // As in the fade-out, the step comes before the && so that all members brighten
            // together.
            opaque = f.fadeInStep(kFadeSteps) && opaque;
        });
        return opaque;
    }
    default:
        return true;
    }
}

}  // namespace btl
