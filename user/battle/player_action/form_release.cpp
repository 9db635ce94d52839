/*
 * Returns party members from the temporary form to their normal appearance. start has collect fill
 * a fixed list of members and requests the effect and sound; update waits for those loads and for
 * any release motion, shows the effect, and after a short delay resets the listed members. It
 * reports true once no fighter is busy any more. start must run before update, since it sets the
 * state that update acts on.
 */
#include "user/battle/player_action/form_release.h"

#include "platform/base/panic.h"
#include "user/battle/player_action/action_support.h"

namespace btl {

using namespace pact;

namespace {

constexpr const char* kVectorSource = "SYSTEM/DS/UTILITY/ds_util";
constexpr s32 kReleaseAnchor = 4;
constexpr s32 kReleaseDelay = 9;  // released once the counter passes it

// A fighter without a condition set counts as standing.
bool standing(BaseBattleCharacter& f)
{
    const common::ConditionSet* c = f.getConditionSet();
    return !c || !c->isDown();
}

}  // namespace

BattlePlayer* FormReleasePerformance::listed(u32 i) const
{
    if (i >= m_count) ORV_PANIC(kVectorSource, "vector invalid reference position.");
    return m_list[i];
}

void FormReleasePerformance::add(BattlePlayer* p)
{
    // The list is a fixed array, so the bound must be checked before the write.
    if (m_count >= kListCapacity) ORV_PANIC(kVectorSource, "vector size over.");
    m_list[m_count++] = p;
}

bool FormReleasePerformance::collect()
{
    // Leaves before the count is reset, so an earlier list stays in place although the answer is
    // false.
    if (m_world.isWireless()) return false;
    m_count = 0;
    if (!m_roster) return false;
    for (s32 slot = 0; slot < BattleBehavior::kPartySlots; ++slot) {
        BaseBattleCharacter* f = m_roster->partySlot(slot);
        BattlePlayer* p = f && f->active ? f->asPlayer() : nullptr;
        if (!p || !p->isBattleFlag(kFlagTemporaryForm)) continue;
        // A fallen member is listed at once; a standing one needs a counter above
        // kFormCounterLimit, so 2 stays and 3 is released.
        if (!standing(*p) || m_world.formCounter(*p) > kFormCounterLimit) add(p);
    }
    return m_count != 0;
}

void FormReleasePerformance::start(BattleBehavior& playback)
{
    m_playback = &playback;
    done = 0;
    if (!collect()) return;
    m_world.loadEffectPackage(kPackage);
    if (PlaybackBattle* battle = playback.services().battle) battle->releaseSEGroups();
    m_world.startLoadSEGroup(kSEGroup);
    state = 1;
    released = 0;
}

bool FormReleasePerformance::update(BattleBehavior& playback)
{
    switch (state) {
    case 1: {
        if (m_world.isSEGroupLoading() || m_world.isEffectPackageLoading()) break;
        for (u32 i = 0; i < m_count; ++i) {
            BattlePlayer* p = listed(i);
            // One member still in the release motion holds back the sound and effect for the whole
            // list.
            if (p->getMotionId() == kReleaseMotion && !p->isMotionEnd()) return done != 0;
        }
        m_world.playSE(kSEGroup, 5, true);
        for (u32 i = 0; i < m_count; ++i) {
            BattlePlayer* p = listed(i);
            const s32 h = createEffect(playback, kPackage, 1);
            FixedVec3 at{};
            if (m_world.anchorPoint(*p, kReleaseAnchor, &at)) placeEffect(playback, h, at);
        }
        state = 2;
        counter = 0;
        break;
    }
    case 2:
        ++counter;
        // The counter starts at 0 and is raised first, so the reset happens on the tenth update.
        // The released bit keeps it from running again while the models load.
        if (!(released & 1) && counter > kReleaseDelay) {
            for (u32 i = 0; i < m_count; ++i) {
                BattlePlayer* p = listed(i);
                p->clearBattleFlag(kFlagTemporaryForm);
                if (common::ConditionSet* c = p->getConditionSet()) c->clearAll();
                // Passing false clears the form bytes but keeps the form counter.
                m_world.clearFormState(*p, false);
                m_world.releaseModel(*p);
                m_world.rebuildAppearance(*p);
                if (PlaybackBattle* battle = playback.services().battle) battle->notifyMpChanged(*p);
                m_world.refreshStatusRow(*p);
            }
            released |= 1;
        }
        // rebuildAppearance may leave models loading, so completion waits until no fighter reports
        // it.
        if ((released & 1) && !m_world.anyFighterBusy()) {
            done = 1;
            state = 0;
        }
        break;
    default:
        break;
    }
    return done != 0;
}

}  // namespace btl
