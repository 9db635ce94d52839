/*
 * Runs the party's half of a battle as loops over one fixed array of slots, where a slot counts as
 * filled while its active flag is set. Members come in through link, either together in
 * setupFromParty or singly in addPlayer, and their MP and conditions then live in the linked party
 * record. setupFromParty only adds to the member count, so reset has to run before it. update does
 * the visual and condition work of a frame; gauges, timers and pair matching are separate steps
 * for the caller. The presentation service may be absent, so its users test for null first.
 */
#include "user/rules/battle/party/battle_player_party.h"

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/fighter/fighter_tables.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {

constexpr const char* kSrc = "user/battle/battle_player_party";
constexpr s32 kConditionStone = 3, kConditionDeath = 9, kConditionStop = 25;
// Conditions a held ability keeps on the party: dropped once no member holds the ability.
struct HeldCondition {
    s32 condition;
    s32 ability;
};
// Each entry reads condition, then ability: condition 26 survives only while some member's holding
// field is 4804.
constexpr HeldCondition kHeldConditions[] = {{26, 4804}, {27, 4805}, {28, 4808}};
// Height given to jumping members by placeAll; 0x14000 / 0x1000 = 20.
constexpr Fixed32 kAirborneHeight = 0x14000;  // 20.0
constexpr s32 kConditionState = 38;  // the body-motion state that shows the conditions
constexpr s32 kMini = 6;
constexpr u32 kCounterFrozen = 0xFFFFFFFFu;  // an action counter that stays where each action start sets it

// Fetches the service anew on each call and may return null, so the result has to be tested before
// use.
PlayerPresentation* models() { return fighterServices().players; }

}  // namespace

BattlePlayerParty::BattlePlayerParty() = default;

// An index past the last slot gives null, where getPlayer panics. An empty slot still gives a
// valid pointer, so the caller has to look at active itself.
BaseBattleCharacter* BattlePlayerParty::member(u32 slot) const
{
    return slot < kSlotCount ? const_cast<BattlePlayer*>(&m_players[slot]) : nullptr;
}

void BattlePlayerParty::reset()
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        // The mark is destroyed while the member still has its old state; initialize then puts
        // fields such as conditionEffect back to -1.
        if (PlayerPresentation* shown = fighterServices().players) shown->destroyConditionMark(m_players[i]);
        m_players[i].initialize();
        // Must follow initialize, which leaves partyPosition at -1, and with -1 the member has no
        // home position.
        m_players[i].partyPosition = static_cast<s16>(i);
    }
    m_memberCount = 0;
    m_coverCounted = 0;
}

// Ties a slot to a party record. The mp field points into that record, so MP spent in battle is
// spent there directly, and the record must outlive the link.
void BattlePlayerParty::link(BattlePlayer& p, BattleCharacterManager& manager, pl::Player& member)
{
    p.active = 1;
    p.setId(manager.firstFreeId());
    p.side = BaseBattleCharacter::kSideParty;
    p.characterId = member.getCharacterId();
    p.partyData = &member;
    p.setHpPair(member.getHp());
    p.mp = &member.getMp();
    // Needs partyData from above: without it the call returns at once and condition 33 is neither
    // set nor cleared.
    p.updateEquipmentCondition();
}

void BattlePlayerParty::setupFromParty(BattleCharacterManager& manager)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u8 position = 0; position < kSlotCount; ++position) {
        pl::Player* member = party.getMember(position);
        // A position that fails one of these tests leaves its slot empty. Later members do not
        // move up, so slot and party position stay equal.
        if (!member || !member->isActive() || member->getCharacterId() < 0) continue;
        BattlePlayer& p = m_players[position];
        p.active = 0;  // the id is taken among the others
        link(p, manager, *member);
        // The answer is dropped because the call is made for its effect: it puts berserk on a
        // member who has the berserk item equipped and can receive the condition. It precedes the
        // timer loop so that berserk gets its duration too.
        p.isBerserkFixed();
        p.row = static_cast<s32>(pl::plGetFormationRow(position));
        const common::ConditionSet& set = member->getConditions();
        for (s32 c = 0; c < kConditionTimers; ++c) {
            // Whole durations are shifted into Fixed32: 30 becomes 30 << 12 = 122880. A condition
            // that is not set, or has a negative duration, gets a timer of 0.
            const s32 d = ConditionDuration(c);
            p.conditionTimers[c] = set.test(c) && d >= 0 ? d << 12 : 0;
        }
        if (p.hp.current == 0) p.setBattleFlag(BattlePlayer::kFlagHpZero);
        ++m_memberCount;
    }
}

// Uses the first empty slot and no other: if the form or load test refuses there, the search ends
// with null. The tests come before link, so a refusal leaves both the slot and the player
// unchanged.
BattlePlayer* BattlePlayerParty::addPlayer(BattleCharacterManager& manager, pl::Player& player)
{
    for (u32 slot = 0; slot < kSlotCount; ++slot) {
        BattlePlayer& p = m_players[slot];
        if (present(slot)) continue;
        // The model is made in the member's own form: a frog, a pig, or a load under way
        // cannot take a new one now, and the member does not join.
        const common::ConditionSet& set = player.getConditions();
        if (set.test(cond::kFrog) || set.test(cond::kPig) || p.displayState != BaseBattleCharacter::kNoModel) {
            return nullptr;
        }
        link(p, manager, player);
        p.requestModelState(0);
        // The newcomer enters stopped, which makes setFormation and anyMovable pass over the
        // member until the condition is gone.
        player.getConditions().set(kConditionStop);
        // The row follows the character's place in the party order, not the battle slot: a
        // character at order 2 who joins in slot 4 gets the row of position 2. The slot stands in
        // only when the order is negative.
        const s32 position = pl::PlayerParty::instance().getOrderOf(player.getCharacterId());
        p.row = static_cast<s32>(pl::plGetFormationRow(static_cast<u8>(position < 0 ? slot : static_cast<u32>(position))));
        p.resetAction();
        if (PlayerPresentation* shown = models()) {
            shown->createOwnModelAsync(p, false);  // the form and load tests above passed
            shown->refreshConditionMarks(p);
        } else {
            p.displayState = 1;  // model requested
            p.keepEffectsOnLoad = 0;
        }
        ++m_memberCount;
        return &p;
    }
    return nullptr;
}

void BattlePlayerParty::setRows()
{
    // The rows are copies, so a later change of the formation reaches the battle only when they
    // are read again.
    for (u8 i = 0; i < kSlotCount; ++i) m_players[i].row = static_cast<s32>(pl::plGetFormationRow(i));
}

void BattlePlayerParty::placeAll()
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& p = m_players[i];
        if (!present(i)) continue;
        const FixedVec3* home = p.getHomePosition();
        if (!p.isBattleFlag(flag::kJumping)) {
            if (home) p.setPosition(*home);
        } else {
            // A jumping member keeps x and z and only has the height replaced. The hand items are
            // moved separately to the same point so that they stay with the body.
            FixedVec3 at{};
            p.getPosition(&at);
            at.y = kAirborneHeight;
            p.setPosition(at);
            if (models()) models()->moveHandItems(p, at);
        }
        p.setRotation(0, p.getHomeRotation(), 0);
        if (p.hasCondition(kMini) && models()) {
            const common::ConditionSet* set = p.getConditionSet();
            // Having the condition is not enough to shrink the model: isUnblocked must also accept
            // it against the member's whole set, passed as its lo and hi parts.
            if (set && common::ConditionParameter::instance().isUnblocked(kMini, set->lo(), set->hi())) {
                models()->shrinkToMini(p);
            }
        }
    }
}

// ---- per frame

void BattlePlayerParty::update()
{
    // Runs once ahead of the loop because it has to look at the holding field of the whole party
    // before it can drop a condition from anyone.
    updateHeldAbilityConditions();
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& p = m_players[i];
        p.updateVisuals();
        p.onModelLoaded();
        // The flash advances only while the flag is up. When step reports true, the flag and the
        // highlight are dropped together, as endHighlight does.
        if (p.isBattleFlag(kFlagHighlight) && p.flash.step(p)) {
            p.clearBattleFlag(kFlagHighlight);
            p.setHighlight(false);
        }
        if (models()) models()->followConditionMark(p);
        p.pruneReservations();
        // Adding 1 to the frozen value would wrap it to 0 and start the count, so it is left
        // alone.
        if (p.actionCounter != kCounterFrozen) ++p.actionCounter;
        // The steps above also run for empty slots; those below need a member. HP conditions come
        // first, so the motion step of the same frame already sees a death set here.
        if (present(i)) {
            p.updateHpConditions();
            if (models()) {
                models()->stepMotion(p);
                for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) models()->updateHandItem(p, h);
            }
        }
    }
}

// ---- models of the whole party

void BattlePlayerParty::buildAllModelsNow()
{
    PlayerPresentation* shown = models();
    // Without the service the condition state is not requested either, since that request sits in
    // the loop below.
    if (!shown) return;
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& p = m_players[i];
        if (!present(i)) continue;
        shown->buildModelNow(p, false);
        if (p.hasCondition(kConditionDeath)) {
            p.playStandbyMotion(0);  // down, at the last frame of the fall
            p.requestModelState(1);
        }
        shown->refreshConditionMarks(p);
        p.setMotionRequest(kConditionState);
    }
}

void BattlePlayerParty::createAllModels(bool async)
{
    if (PlayerPresentation* shown = models()) {
        for (u32 i = 0; i < kSlotCount; ++i) {
            if (present(i)) shown->createModel(m_players[i], async);
        }
    }
}

void BattlePlayerParty::releaseAll(bool emptyHands)
{
    PlayerPresentation* shown = models();
    if (!shown) return;
    for (BattlePlayer& p : m_players) {
        // Goes by modelIndex and not by active, so a model still attached to an inactive slot is
        // released as well.
        if (p.modelIndex < 0) continue;
        shown->releaseModel(p);
        shown->destroyConditionMark(p);
        if (emptyHands) {
            for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) shown->emptyHand(p, h);
        }
    }
}

void BattlePlayerParty::setAppearanceAll(s32 alpha, s32 shadow)
{
    PlayerPresentation* shown = models();
    if (!shown) return;
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (present(i) && !m_players[i].isBattleFlag(flag::kJumping)) shown->setAppearance(m_players[i], alpha, shadow);
    }
}

void BattlePlayerParty::updateStoneLookAll()
{
    PlayerPresentation* shown = models();
    if (!shown) return;
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (present(i)) shown->updateStoneLook(m_players[i]);
    }
}

void BattlePlayerParty::applyModelStateAll()
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (present(i)) m_players[i].applyModelState();
    }
}

void BattlePlayerParty::requestModelStateAll(u8 value)
{
    // Reaches empty slots too, unlike applyModelStateAll.
    for (BattlePlayer& p : m_players) p.requestModelState(value);
}

bool BattlePlayerParty::fadeInAll(s32 steps)
{
    bool done = true;
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& p = m_players[i];
        if (!present(i) || p.isBattleFlag(flag::kJumping)) continue;
        p.requestModelState(1);
        done = p.fadeInStep(steps);
    }
    return done;
}

bool BattlePlayerParty::fadeOutAll(s32 steps)
{
    bool done = true;
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (present(i)) done = m_players[i].fadeOutStep(steps);
    }
    return done;
}

void BattlePlayerParty::setFormation(s16 layout)
{
    // Set before the loop because the home position and rotation asked for below come from
    // BattleParameter.
    BattleParameter::instance().setPartyLayoutId(layout);
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& p = m_players[i];
        if (!present(i) || p.isBattleFlag(flag::kJumping) || p.hasCondition(kConditionStop)) continue;
        if (const FixedVec3* home = p.getHomePosition()) p.setPosition(*home);
        p.setRotation(0, p.getHomeRotation(), 0);
    }
}

void BattlePlayerParty::endHighlight(BattlePlayer& member)
{
    if (!member.isBattleFlag(kFlagHighlight)) return;
    member.clearBattleFlag(kFlagHighlight);
    member.setHighlight(false);
}

void BattlePlayerParty::updateGaugeAll(Fixed32 step)
{
    // The answer that a gauge has just filled is dropped here; it can still be read from the
    // member's actionState and readyNotice.
    for (BattlePlayer& p : m_players) p.updateGauge(step);
}

void BattlePlayerParty::countReadyFrames()
{
    // updateGauge sets the count to 0 when a gauge fills, so it then tells how many calls ago the
    // member became ready, unless clearReadyFrames runs in between.
    for (BattlePlayer& p : m_players) p.readyFrames += 1;
}

void BattlePlayerParty::clearReadyFrames()
{
    for (BattlePlayer& p : m_players) p.readyFrames = 0;
}

void BattlePlayerParty::updateHeldAbilityConditions()
{
    for (const HeldCondition& h : kHeldConditions) {
        bool held = false;
        // One holder keeps the condition for everyone: if slot 2 alone holds 4805, condition 27
        // stays and 26 and 28 are cleared. This method only removes conditions and never sets
        // them.
        for (const BattlePlayer& p : m_players) held = held || p.holding == h.ability;
        if (held) continue;
        for (u32 i = 0; i < kSlotCount; ++i) {
            if (common::ConditionSet* c = present(i) ? m_players[i].getConditionSet() : nullptr) c->clear(h.condition);
        }
    }
}

// Time counts only while a present member has flag 18; otherwise it stands still and resumes
// later. With a step of 1.0 the 45th call answers true.
bool BattlePlayerParty::tickPartyTimer(Fixed32 step)
{
    if (!firstWithFlag18()) return false;
    m_partyTimer += step;
    if (m_partyTimer < kPartyTimerPeriod) return false;
    // Restarts from 0 and drops the excess: with a step of 2.0 the 23rd call reaches 46.0, and the
    // extra 1.0 is not carried over.
    m_partyTimer = 0;
    return true;
}

BattlePlayer* BattlePlayerParty::pollSpecialTimer(Fixed32 step)
{
    BattlePlayer* due = nullptr;
    for (u32 i = 0; i < kSlotCount; ++i) {
        // The loop goes on after a hit so that each present member's timer advances. If several
        // are due in one call, the highest slot is returned.
        if (present(i) && m_players[i].tickSpecialTimer(step)) due = &m_players[i];
    }
    if (due) {
        // Cleared on all slots and not just on the due member, so the whole party starts over
        // together.
        for (BattlePlayer& p : m_players) p.conditionTimers[cond::kHeld26] = 0;
    }
    return due;
}

// Makes at most one pair per call, from the two lowest slots that are waiting without a partner.
void BattlePlayerParty::matchPairPartners()
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& a = m_players[i];
        if (!present(i) || a.actionState != kPairWait || a.actions[0].partner) continue;
        for (u32 j = i + 1; j < kSlotCount; ++j) {
            BattlePlayer& b = m_players[j];
            if (!present(j) || b.actionState != kPairWait || b.actions[0].partner) continue;
            // Both calls are needed, since each member keeps its own partner in actions[0].
            a.joinPairPartner(&b);
            b.joinPairPartner(&a);
            return;
        }
        // No further search is needed: another unpaired waiting member could only sit in a later
        // slot, and the inner loop has just looked through those.
        return;
    }
}

// ---- queries

BattlePlayer* BattlePlayerParty::getPlayer(u32 index)
{
    if (index >= kSlotCount) ORV_PANIC(kSrc, "index over.");
    return &m_players[index];
}

s32 BattlePlayerParty::getDisplayOrder(const BattlePlayer& member)
{
    const s32 position = member.getCharacterIndex();
    // Position 0 gives 3 and position 2 gives 0. A position outside 0 to 4 gives -1 instead of
    // reading past the table.
    return position >= 0 && position < static_cast<s32>(kSlotCount) ? kDisplayOrder[position] : -1;
}

u32 BattlePlayerParty::countAlive() const
{
    u32 n = 0;
    // canAct is already false for an inactive slot, so no separate test is made.
    for (const BattlePlayer& p : m_players) n += p.canAct() ? 1 : 0;
    return n;
}

u32 BattlePlayerParty::countStanding() const
{
    u32 n = 0;
    for (u32 i = 0; i < kSlotCount; ++i) {
        const BattlePlayer& p = m_players[i];
        // Only death and stone are ruled out here, whereas countAlive relies on the condition
        // set's own isDown.
        if (present(i) && !p.hasCondition(kConditionDeath) && !p.hasCondition(kConditionStone)) ++n;
    }
    return n;
}

u32 BattlePlayerParty::countWithFlag11() const
{
    u32 n = 0;
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (present(i) && m_players[i].partyData && m_players[i].partyData->allConditionsHaveFlag11()) ++n;
    }
    return n;
}

bool BattlePlayerParty::anyWithAllFlag1() const
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (present(i) && m_players[i].partyData && m_players[i].partyData->getConditions().allHaveFlag1()) return true;
    }
    return false;
}

bool BattlePlayerParty::anyMovable() const
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        const BattlePlayer& p = m_players[i];
        // Narrower than anyWithAllFlag1: jumping and stopped members are left out before the same
        // flag test.
        if (!present(i) || !p.partyData || p.isBattleFlag(flag::kJumping) || p.hasCondition(kConditionStop)) continue;
        if (p.partyData->getConditions().allHaveFlag1()) return true;
    }
    return false;
}

bool BattlePlayerParty::allSettled() const
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        const s32 s = m_players[i].displayState;
        // States 0 and 4 count as settled. A member left in state 1 by addPlayer, with the model
        // requested, keeps the answer false; an empty party is settled.
        if (present(i) && s != 0 && s != 4) return false;
    }
    return true;
}

s32 BattlePlayerParty::firstActive() const
{
    for (s32 i = 0; i < static_cast<s32>(kSlotCount); ++i) {
        if (m_players[i].canAct() && !m_players[i].isBattleFlag(flag::kJumping)) return i;
    }
    return -1;
}

s32 BattlePlayerParty::lastActive() const
{
    for (s32 i = static_cast<s32>(kSlotCount) - 1; i >= 0; --i) {
        if (m_players[i].canAct() && !m_players[i].isBattleFlag(flag::kJumping)) return i;
    }
    return -1;
}

s32 BattlePlayerParty::indexOfId(s32 id) const
{
    for (s32 i = 0; i < static_cast<s32>(kSlotCount); ++i) {
        if (m_players[i].getId() == id) return i;
    }
    return -1;
}

BattlePlayer* BattlePlayerParty::findById(s32 id)
{
    const s32 i = indexOfId(id);
    return i < 0 ? nullptr : &m_players[i];
}

BattlePlayer* BattlePlayerParty::findByCharacter(s32 characterId)
{
    for (BattlePlayer& p : m_players) {
        if (p.getCharacterId() == characterId) return &p;
    }
    return nullptr;
}

BattlePlayer* BattlePlayerParty::findPairPartner(const BaseBattleCharacter* except)
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& p = m_players[i];
        if (!present(i) || p.actionState != kPairWait || p.actions[0].partner) continue;
        // With except null nobody is left out; otherwise members are compared by id, not by
        // address.
        if (except && p.getId() == except->getId()) continue;
        return &p;
    }
    return nullptr;
}

BattlePlayer* BattlePlayerParty::firstWithFlag18()
{
    for (u32 i = 0; i < kSlotCount; ++i) {
        if (present(i) && m_players[i].isBattleFlag(kFlagPartyTimer)) return &m_players[i];
    }
    return nullptr;
}

bool BattlePlayerParty::anyHasAbility(u32 ability) const
{
    for (const BattlePlayer& p : m_players) {
        if (p.hasSetAbility(ability)) return true;
    }
    return false;
}

bool BattlePlayerParty::canPose(const BattlePlayer& member) const
{
    return member.active && member.partyData && member.partyData->allConditionsHaveFlag11();
}

bool BattlePlayerParty::canPoseAtEnd(const BattlePlayer& member) const
{
    return member.active && member.partyData && member.partyData->allConditionsHaveFlag10();
}

bool BattlePlayerParty::canTakeExperience(const BaseBattleCharacter& member) const
{
    // The cast is there only because asPlayer is not const; a character that is no player gives
    // null and so false.
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(member).asPlayer();
    return p && p->active && p->partyData && p->partyData->canAct();
}

void BattlePlayerParty::removeStoneDisplay(BaseBattleCharacter& member)
{
    if (BattlePlayer* p = member.asPlayer()) p->stoneShown = 0;
}

BattlePlayer* BattlePlayerParty::chooseCover(BaseBattleCharacter* target)
{
    if (!target || target->getSide() != BaseBattleCharacter::kSideParty) return nullptr;
    BattlePlayer* view = target->asPlayer();
    if (!view || !view->canAct()) return nullptr;
    // Decides which of the two rules canCover applies to each candidate.
    const bool nearDeath = target->hasCondition(cond::kNearDeath);
    BattlePlayer* candidates[kSlotCount] = {};
    u32 count = 0;
    for (u32 i = 0; i < kSlotCount; ++i) {
        BattlePlayer& p = m_players[i];
        if (p.getId() == target->getId() || !present(i)) continue;
        if (p.canCover(nearDeath, static_cast<u16>(target->getId()))) candidates[count++] = &p;
    }
    if (count == 0) return nullptr;
    // The early return above keeps the range from being 0. With slots 1 and 4 as candidates, a
    // roll of 0 picks slot 1 and a roll of 1 picks slot 4.
    BattlePlayer* chosen = candidates[ds::rand32(count)];
    // Only the first cover after a reset is reported. The mark is set even with no hook installed,
    // so a hook added afterwards is not called for later covers.
    if (m_coverCounted == 0) {
        if (m_coverHook) m_coverHook();
        m_coverCounted = 1;
    }
    return chosen;
}

}  // namespace btl
