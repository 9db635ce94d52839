/*
 * Builds, shows, animates and releases the model of a battle player, or of an enemy built like
 * one, and keeps its state in the BattlePlayer's fields. An asynchronous request moves
 * displayState from kNoModel to kLoading; repeated onModelLoaded calls then carry it through
 * kMotionsLoading and kHandsLoading to kReady, while buildModelNow gets there in one call. The
 * form, derived from conditions and flags, picks names, height, scale and shadow. kFlagModelSet
 * and kFlagMotionsSet hold back standby motions and the stone look until set-up is done, and
 * releaseModel clears them again. Condition marks are kept beside this in m_marks.
 */
#include "user/battle/player_model/player_model.h"

#include <cstdio>
#include <initializer_list>

#include "platform/base/panic.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

constexpr const char* kSrc = "battle_player";
constexpr const char* kJointWaist = "kosi";
constexpr const char* kJointChest = "mune";
constexpr const char* kJointHead = "atama";
constexpr s32 kAlternateMonster = 244;
constexpr s32 kWeakMonster = 215;
constexpr s32 kAlternateWeaponCharacter = 4;
constexpr u32 kConditionsInTable = 39;
constexpr s32 kFlagRunAwayOk = 2, kFlagWeak = 5;
// Character row: model size at 12, motion set at 16, extra motions at 18.
constexpr u32 kRowModelSize = 12, kRowMotionSet = 16, kRowExtra = 18;
constexpr u32 kWeaponRowMotion = 14;
constexpr Fixed32 kUnit = 4096;

// The cast restores the sign: bytes FF FF make 65535 and come out as -1, so a row can hold
// negative numbers.
s16 ReadS16(const u8* p) { return static_cast<s16>(p[0] | p[1] << 8); }
s32 ReadS32(const u8* p) { return static_cast<s32>(static_cast<u32>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24); }

// A lookup handed in with the services replaces the condition table.
bool ConditionFlag(ConditionFlagLookup lookup, s32 n, s32 k)
{
    return lookup ? lookup(n, k) : common::ConditionParameter::instance().hasFlag(n, k);
}

s32 Min(s32 a, s32 b) { return a < b ? a : b; }
s32 Max(s32 a, s32 b) { return a > b ? a : b; }

}  // namespace

// The order is the priority: a frog who is also a pig counts as a frog, and either hides the
// alternate form. Mini is no form of its own; it is applied as a scale on top.
PlayerForm PlayerModel::formOf(const BattlePlayer& p)
{
    if (p.hasCondition(cond::kFrog)) return PlayerForm::kFrog;
    if (p.hasCondition(cond::kPig)) return PlayerForm::kPig;
    if (p.isBattleFlag(kFlagAlternate)) return PlayerForm::kAlternate;
    return PlayerForm::kHuman;
}

// Gives the index used for marks and hand items. Party members come first and enemies follow, so
// an enemy in slot 2 gets kMembers + 2. A slot out of range falls back to the first of its own
// group.
s32 PlayerModel::member(const BattlePlayer& p)
{
    if (p.isMonster()) {
        const auto* m = dynamic_cast<const BattleMonster*>(&p);
        const s32 slot = m ? m->partyIndex : 0;
        return static_cast<s32>(kMembers) + (slot >= 0 && slot < static_cast<s32>(kEnemyMembers) ? slot : 0);
    }
    return p.partyPosition >= 0 && p.partyPosition < static_cast<s32>(kMembers) ? p.partyPosition : 0;
}

PlayerModel::MarkSlot& PlayerModel::markOf(const BattlePlayer& p) { return m_marks[member(p)]; }
const PlayerModel::MarkSlot* PlayerModel::markOfConst(const BattlePlayer& p) const { return &m_marks[member(p)]; }

Fixed32 PlayerModel::modelSize(const BattlePlayer& p) const
{
    const u8* row = BattleParameter::instance().getCharacterRow(p.characterId);
    return row ? ReadS32(row + kRowModelSize) : kUnit;
}

s32 PlayerModel::poiseMotionNumber(const BattlePlayer& p) const
{
    // The alternate form poses with the companion's weapon row of kind 0, whoever summoned it.
    if (p.isBattleFlag(kFlagAlternate)) {
        return BattleParameter::instance().getWeaponRowWord(kAlternateWeaponCharacter, 0);
    }
    return BattleParameter::instance().getWeaponRowWord(p.characterId, static_cast<u32>(p.getWeaponKind()));
}

// ---- creation and loading

void PlayerModel::createAsyncByForm(BattlePlayer& p, bool keepEffects)
{
    const PlayerForm form = formOf(p);
    char model[kPlayerNameSize], texture[kPlayerNameSize];
    PlayerModelName(model, sizeof model, p.characterId, form);
    PlayerTextureName(texture, sizeof texture, p.characterId, form);
    p.modelIndex = m_s.port->createAsync(model, texture, form == PlayerForm::kAlternate);
    if (p.modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", model);
    // The model stays hidden while it loads; onModelStateRequest shows it once the loading steps
    // allow it.
    m_s.port->setHidden(p.modelIndex, true);
    p.displayState = kLoading;
    p.keepEffectsOnLoad = keepEffects ? 1 : 0;
}

void PlayerModel::createModel(BattlePlayer& p, bool async)
{
    // A member who has a model, or is loading one, keeps it. releaseModel must come first for a
    // new one.
    if (p.displayState != kNoModel) return;
    if (async) createAsyncByForm(p, false);
    else buildModelNow(p, false);
}

bool PlayerModel::createOwnModelAsync(BattlePlayer& p, bool keepEffects)
{
    const PlayerForm form = formOf(p);
    // The caller has to clear frog or pig and release the old model beforehand. A member in the
    // alternate form is accepted, and gets the human model.
    if (form == PlayerForm::kFrog || form == PlayerForm::kPig || p.displayState != kNoModel) return false;
    char model[kPlayerNameSize], texture[kPlayerNameSize];
    PlayerModelName(model, sizeof model, p.characterId, PlayerForm::kHuman);
    PlayerTextureName(texture, sizeof texture, p.characterId, PlayerForm::kHuman);
    p.modelIndex = m_s.port->createAsync(model, texture, false);
    if (p.modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", model);
    m_s.port->setHidden(p.modelIndex, true);
    p.displayState = kLoading;
    p.keepEffectsOnLoad = keepEffects ? 1 : 0;
    return true;
}

void PlayerModel::buildModelNow(BattlePlayer& p, bool keepEffects)
{
    PlayerForm form = formOf(p);
    const BaseBattleCharacter& base = p;
    const bool alternateMonster = p.isMonster() && base.getMonsterId() == kAlternateMonster;
    // The alternate form keeps the model it has.
    const bool keepsModel = !alternateMonster && form == PlayerForm::kAlternate && p.modelIndex >= 0;
    if (!keepsModel) {
        // The one monster with its own alternate look takes that model. Anyone else flagged as
        // alternate but without a model starts from the human one.
        if (alternateMonster) form = PlayerForm::kAlternate;
        else if (form == PlayerForm::kAlternate) form = PlayerForm::kHuman;
        char model[kPlayerNameSize], texture[kPlayerNameSize];
        PlayerModelName(model, sizeof model, p.characterId, form);
        PlayerTextureName(texture, sizeof texture, p.characterId, form);
        p.modelIndex = m_s.port->createNow(model, texture);
        if (p.modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", model);
    }
    if (!finishModelSetup(p)) ORV_PANIC(kSrc, "failed setup for end of loading model.");
    addCommonMotions(p, false);
    for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) loadHandItem(p, h, false);
    // The motion starts before the marks are refreshed, because refreshing may freeze the member
    // on whatever motion is current.
    startMotion(p, motion::kStanding, true, 0);
    if (!keepEffects) refreshConditionMarks(p);
    m_s.port->reregisterShadowJoint(p.modelIndex);
    p.requestModelState(0);
    p.setBattleFlag(kFlagMotionsSet);
    p.displayState = kReady;
}

// Called repeatedly while a model loads. A call moves at most one step on, and the result is true
// once the member is ready.
bool PlayerModel::onModelLoaded(BattlePlayer& p)
{
    switch (p.displayState) {
    case kLoading:
        // The port is asked about loading in general, so other models still loading hold this
        // member back too.
        if (m_s.port->isAnyLoading()) break;
        // The state must leave kLoading first: finishModelSetup and applyPosition both refuse to
        // work in it.
        p.displayState = kMotionsLoading;
        if (!finishModelSetup(p)) ORV_PANIC(kSrc, "failed setup for end of loading model.");
        addCommonMotions(p, true);
        break;
    case kMotionsLoading:
        if (m_s.port->isAnyMotionLoading()) break;
        p.displayState = kHandsLoading;
        loadHandItem(p, 0, false);
        loadHandItem(p, 1, false);
        // Set before the stone look and the standby motion below, which do nothing without this
        // flag.
        p.setBattleFlag(kFlagMotionsSet);
        if (!p.keepEffectsOnLoad) {
            refreshConditionMarks(p);
            updateStoneLook(p);
        }
        // Up to now onModelStateRequest hid the model whatever was asked for. From this step on it
        // follows pendingModelState, so the request is marked for another pass.
        p.setBattleFlag(kFlagModelStatePending);
        p.pairAbility = 0;
        playStandbyMotion(p, 0);
        break;
    case kHandsLoading:
        for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) {
            if (m_s.hands && m_s.hands->isLoadPending(member(p), h)) continue;
            p.displayState = kReady;
            break;
        }
        break;
    default: break;
    }
    return p.displayState == kReady;
}

bool PlayerModel::finishModelSetup(BattlePlayer& p)
{
    // Fails without a model or while it still loads; both callers treat that as fatal.
    if (p.modelIndex < 0 || p.displayState == kLoading) return false;
    PlayerModelPort& port = *m_s.port;
    for (const char* joint : {kJointWaist, kJointChest, kJointHead}) port.registerJoint(p.modelIndex, joint);
    port.prepare(p.modelIndex);
    p.setBattleFlag(kFlagModelSet);
    applyPosition(p);
    port.setRotation(p.modelIndex, 0, static_cast<u16>(p.getAngle()), 0);
    const PlayerForm form = formOf(p);
    Fixed32 h = PlayerHeightOffset(p.characterId);
    // Frog and pig have a fixed height offset in place of the character's own.
    if (form == PlayerForm::kFrog) h = kFrogHeight;
    else if (form == PlayerForm::kPig) h = kPigHeight;
    port.setOffsetPosition(p.modelIndex, {0, h, 0});
    Fixed32 s = modelSize(p);
    // The product is widened to 64 bits, since two numbers with 12 fraction bits can overflow 32
    // before the shift. Mini then halves the outcome, so a mini frog is smaller than a frog.
    if (form == PlayerForm::kFrog || form == PlayerForm::kPig) s = static_cast<Fixed32>((static_cast<s64>(s) * kSmallForm) >> 12);
    if (p.hasCondition(cond::kMini)) s /= 2;
    port.setScale(p.modelIndex, {s, s, s});
    return true;
}

void PlayerModel::addCommonMotions(BattlePlayer& p, bool async)
{
    const u8* row = BattleParameter::instance().getCharacterRow(p.characterId);
    // The extra motions stay the character's own even in the alternate form, which swaps just the
    // set and the poise.
    const s32 extra = row ? ReadS16(row + kRowExtra) : 0;
    // The alternate form's motion set is the companion's.
    const u8* setRow =
        p.isBattleFlag(kFlagAlternate) ? BattleParameter::instance().getCharacterRow(kAlternateWeaponCharacter) : row;
    const s32 set = setRow ? ReadS16(setRow + kRowMotionSet) : 0;
    const s32 poise = poiseMotionNumber(p);
    if (poise < 0) ORV_PANIC(kSrc, "invalid poise motion.");
    const CommonMotionNames names = PlayerCommonMotions(p.characterId, p.isBattleFlag(kFlagAlternate), extra, poise, set);
    for (const auto& name : names.names) m_s.port->addMotion(p.modelIndex, name, async);
}

void PlayerModel::addWeaponMotion(BattlePlayer& p)
{
    // One weapon motion at a time: weaponMotionNumber records the loaded one, and it must be
    // removed before another is added.
    if (p.weaponMotionNumber >= 0) ORV_PANIC(kSrc, "is added weapon motion.");
    s32 character = p.characterId;
    u32 kind = static_cast<u32>(p.getWeaponKind());
    if (p.isBattleFlag(kFlagAlternate)) {
        character = kAlternateWeaponCharacter;
        kind = 0;
    }
    const u8* row = BattleParameter::instance().getWeaponRow(character, kind);
    // A missing row counts as -1 and so stops the same way as a negative number in the table.
    const s32 number = row ? ReadS16(row + kWeaponRowMotion) : -1;
    if (number < 0) ORV_PANIC(kSrc, "invalid fileId[ %02d ].", number);
    char name[kPlayerNameSize];
    PlayerWeaponMotionName(name, sizeof name, number);
    p.weaponMotionNumber = static_cast<s16>(number);
    m_s.port->addMotion(p.modelIndex, name, true);
    std::printf("[BTL]  ADD PLAYER %d MOTION NAME %s\n", p.characterId, name);
}

void PlayerModel::removeWeaponMotion(BattlePlayer& p)
{
    // A negative number means that none is loaded, so a second call does nothing.
    if (p.weaponMotionNumber < 0) return;
    char name[kPlayerNameSize];
    // The name is rebuilt from the stored number, not from the weapon, which may have changed
    // since the motion was added.
    PlayerWeaponMotionName(name, sizeof name, p.weaponMotionNumber);
    m_s.port->removeMotion(p.modelIndex, name);
    p.weaponMotionNumber = -1;
}

void PlayerModel::removeMagicMotion(BattlePlayer& p)
{
    if (p.modelIndex >= 0) m_s.port->removeMotion(p.modelIndex, kMagicMotion);
}

void PlayerModel::removeAbilityMotion(BattlePlayer& p, s32 ability)
{
    if (p.modelIndex < 0) return;
    char name[kPlayerNameSize];
    PlayerAbilityMotionName(name, sizeof name, ability);
    m_s.port->removeMotion(p.modelIndex, name);
}

void PlayerModel::removeMagicMotion2(BattlePlayer& p)
{
    if (p.modelIndex >= 0) m_s.port->removeMotion(p.modelIndex, kMagicMotion2);
}

void PlayerModel::addVictoryMotion(BattlePlayer& p, bool async)
{
    // Character -1 has no victory motion to name.
    if (p.characterId == -1) return;
    char name[kPlayerNameSize];
    PlayerVictoryMotionName(name, sizeof name, p.characterId, formOf(p));
    m_s.port->addMotion(p.modelIndex, name, async);
}

void PlayerModel::loadHandItem(BattlePlayer& p, u32 hand, bool async)
{
    if (!m_s.hands) return;
    const s32 item = p.getHandModelItem(hand);
    if (p.isBattleFlag(kFlagAlternate) || item == BattlePlayer::kNoItem) {
        // The hand is emptied rather than skipped, so that an item shown earlier does not stay in
        // it.
        m_s.hands->empty(member(p), hand);
        return;
    }
    m_s.hands->load(member(p), hand, item, p.modelIndex, async);
}

void PlayerModel::emptyHand(BattlePlayer& p, u32 hand)
{
    if (m_s.hands) m_s.hands->empty(member(p), hand);
}

void PlayerModel::updateHandItem(BattlePlayer& p, u32 hand)
{
    if (m_s.hands) m_s.hands->update(member(p), hand);
}

void PlayerModel::moveHandItems(BattlePlayer& p, const FixedVec3& point)
{
    if (!m_s.hands) return;
    for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) m_s.hands->moveTo(member(p), h, point);
}

void PlayerModel::releaseModel(BattlePlayer& p)
{
    // An enemy player's hand items belong to the battle, not to party data: they go with it.
    if (p.isMonster()) {
        for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) emptyHand(p, h);
    }
    if (p.modelIndex >= 0) {
        m_s.port->release(p.modelIndex);
        // The weapon motion goes with the model. If the old number stayed, the next
        // addWeaponMotion would stop with its fatal message.
        p.weaponMotionNumber = -1;
    }
    p.modelIndex = -1;
    p.displayState = kNoModel;
    // A new model comes with its normal palette, so the stone look has to be applied afresh.
    p.stoneShown = 0;
    p.clearBattleFlag(kFlagModelSet);
    p.clearBattleFlag(kFlagMotionsSet);
    // The reset below runs even when there was no model, and leaves no motion state for stepMotion
    // to go on with.
    p.currentMotionState = motion_state::kNone;
    p.requestedMotionState = motion_state::kNone;
    p.actionBlocked = 0;
}

// ---- appearance

FixedVec3 PlayerModel::shadowScale(Fixed32 size, PlayerForm form, bool mini, Fixed32 height)
{
    // For size 4096 the shadow is 5461 wide and 4096 high; mini makes that 2730 and 2048.
    Fixed32 x = size * 4 / 3, y = size, z = size * 4 / 3;
    if (form == PlayerForm::kFrog || form == PlayerForm::kPig) {
        x = static_cast<Fixed32>((static_cast<s64>(x) * kSmallForm) >> 12);
        y = static_cast<Fixed32>((static_cast<s64>(y) * kSmallForm) >> 12);
        z = static_cast<Fixed32>((static_cast<s64>(z) * kSmallForm) >> 12);
    }
    if (mini) {
        x /= 2;
        y /= 2;
        z /= 2;
    }
    // The alternate form has a fixed shadow, whatever was worked out above.
    if (form == PlayerForm::kAlternate) x = y = z = kShadowHeight;
    // The higher the model, the narrower its shadow, down to 0. The y scale is left alone.
    const Fixed32 d = height / kShadowHeightDivisor;
    x = Max(x - d, 0);
    z = Max(z - d, 0);
    // Below the ground d is negative and would widen the shadow, so its depth is set to 0.
    if (height < 0) z = 0;
    return {x, y, z};
}

void PlayerModel::applyPosition(BattlePlayer& p)
{
    // A position set during loading is not lost: finishModelSetup calls this again once the model
    // is there.
    if (p.modelIndex < 0 || p.displayState == kLoading) return;
    const FixedVec3 shown = p.floatAdjust(p.position);
    m_s.port->setPosition(p.modelIndex, shown);
    // The height passed on is the one after floating, so a floating fighter gets a smaller shadow.
    m_s.port->setShadowScale(p.modelIndex, shadowScale(modelSize(p), formOf(p), p.hasCondition(cond::kMini), shown.y));
    followConditionMark(p);
}

bool PlayerModel::fadeInStep(BattlePlayer& p, s32 steps)
{
    if (p.displayState == kNoModel) return true;
    const s32 n = steps > 0 ? steps : 1;
    // The step is a whole number: with a full alpha of 31 and 10 steps a call adds 3, so 11 calls
    // are needed. Steps must not exceed the full alpha, or the division gives 0 and the fade
    // stands still.
    const s32 alpha = Min(m_s.port->getAlpha(p.modelIndex) + kFullAlpha / n, kFullAlpha);
    const s32 shadow = Min(m_s.port->getShadowAlpha(p.modelIndex) + kFullShadow / n, kFullShadow);
    setAppearance(p, alpha, shadow);
    if (alpha < kFullAlpha) return false;
    // Marks come back at full alpha; fadeOutStep removes them from its first step on.
    refreshConditionMarks(p);
    return true;
}

bool PlayerModel::fadeOutStep(BattlePlayer& p, s32 steps)
{
    const s32 n = steps > 0 ? steps : 1;
    const s32 alpha = Max(m_s.port->getAlpha(p.modelIndex) - kFullAlpha / n, 0);
    const s32 shadow = Max(m_s.port->getShadowAlpha(p.modelIndex) - kFullShadow / n, 0);
    setAppearance(p, alpha, shadow);
    destroyConditionEffect(p);
    return alpha == 0;
}

void PlayerModel::setAppearance(BattlePlayer& p, s32 alpha, s32 shadow)
{
    m_s.port->setAlpha(p.modelIndex, alpha);
    m_s.port->setShadowAlpha(p.modelIndex, shadow);
    setHandsAlpha(p, alpha);
}

void PlayerModel::setHandsAlpha(BattlePlayer& p, s32 alpha)
{
    if (!m_s.hands) return;
    for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) m_s.hands->setAlpha(member(p), h, alpha);
}

void PlayerModel::onModelStateRequest(BattlePlayer& p)
{
    const bool loading = p.displayState == kLoading || p.displayState == kMotionsLoading;
    // The model is kept hidden until its motions are there, and afterwards it shows for a
    // requested state of 1.
    const u8 visible = loading ? 0 : p.pendingModelState;
    if (p.modelIndex >= 0) m_s.port->setHidden(p.modelIndex, visible != 1);
    for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) applyHand(p, h);
}

void PlayerModel::applyHand(BattlePlayer& p, u32 hand)
{
    if (!m_s.hands) return;
    const bool loading = p.displayState == kLoading || p.displayState == kMotionsLoading;
    // An item shows when the member is shown, that hand's weapon is shown, the model and its
    // motions are loaded and the member is no frog.
    const bool shown = p.pendingModelState != 0 && p.weaponShown[hand] && !loading && formOf(p) != PlayerForm::kFrog;
    m_s.hands->setShown(member(p), hand, shown);
}

// ---- motions

bool PlayerModel::playStandbyMotion(BattlePlayer& p, s32 blend)
{
    // Without a set-up model and its motions there is nothing to play, and the call reports true.
    if (!p.isBattleFlag(kFlagModelSet) || !p.isBattleFlag(kFlagMotionsSet)) return true;
    PlayerModelPort& port = *m_s.port;
    StandbyInputs in;
    in.currentMotion = port.getMotionId(p.modelIndex);
    // The pause is lifted first and put back below if the choice is to stay frozen, so a member
    // whose stone has worn off moves again.
    port.setMotionPause(p.modelIndex, false);
    in.dead = p.hasCondition(cond::kDeath);
    in.frozenLook = p.hasCondition(cond::kStone) || p.hasCondition(cond::kLongTimer);
    in.runningAway = p.isBattleFlag(kFlagRunningAway);
    in.flag29 = p.isBattleFlag(kFlag29);
    // Starts true and stays so for a member with no conditions. One condition without flag 2 makes
    // it false, while one with flag 5 is enough to set the other input.
    in.allConditionsFlag2 = true;
    for (u32 c = 0; c < kConditionsInTable; ++c) {
        if (!p.hasCondition(static_cast<s32>(c))) continue;
        if (!ConditionFlag(m_s.conditionFlag, static_cast<s32>(c), kFlagRunAwayOk)) in.allConditionsFlag2 = false;
        if (ConditionFlag(m_s.conditionFlag, static_cast<s32>(c), kFlagWeak)) in.anyConditionFlag5 = true;
    }
    in.nearDeath = p.hasCondition(cond::kNearDeath);
    const BaseBattleCharacter& base = p;
    in.monster215 = p.isMonster() && base.getMonsterId() == kWeakMonster;
    in.guarding = p.isBattleFlag(kFlagStanceA) || p.isBattleFlag(kFlagStanceB);
    in.holding = p.holding != 0;
    in.pairAbility = p.hook14();
    in.firstCommand = p.actions[0].command;
    in.poiseNumber = poiseMotionNumber(p);
    const StandbyChoice c = ChooseStandbyMotion(in, blend);
    if (c.kind == StandbyChoice::kPause) port.setMotionPause(p.modelIndex, true);
    if (c.kind == StandbyChoice::kStart) {
        startMotion(p, c.motion, c.loop, c.blend);
        // Has to follow the start, since the last frame is that of the motion now playing. The
        // member then holds the final pose without acting it out.
        if (c.toLastFrame) port.setMotionFrame(p.modelIndex, port.getMotionLastFrame(p.modelIndex));
    }
    return c.result;
}

void PlayerModel::hitReaction(BattlePlayer& p)
{
    HitInputs in;
    in.missed = p.isBattleFlag(kFlagMissed);
    in.defending = p.isBattleFlag(kFlagGuardA) || p.isBattleFlag(kFlagGuardB);
    in.recovery = p.results[0].isRecovery != 0;
    in.condition16 = p.hasCondition(cond::kLongTimer);
    in.damage = static_cast<u32>(p.results[0].amount);
    in.maxHp = p.hp.maximum;
    const s32 state = ChooseHitReaction(in);
    // kNone means no reaction, and an earlier request is then left as it was.
    if (state != motion_state::kNone) setMotionRequest(p, state);
}

void PlayerModel::setMotionRequest(BattlePlayer& p, s32 state)
{
    // This just records the wish; stepMotion acts on it. Asking for the state that already runs
    // does not restart it.
    p.requestedMotionState = state;
    p.actionBlocked = 0;
}

void PlayerModel::stepMotion(BattlePlayer& p)
{
    PlayerMotionActions* actions = m_s.actions;
    // A change takes a step of its own: start runs now and the first update comes with the next
    // call. The state being replaced gets no end call here.
    if (p.currentMotionState != p.requestedMotionState) {
        p.currentMotionState = p.requestedMotionState;
        if (p.currentMotionState != motion_state::kNone && actions && actions->has(p.currentMotionState)) {
            actions->start(p.currentMotionState, p);
        }
        return;
    }
    if (p.currentMotionState == motion_state::kNone || !actions || !actions->has(p.currentMotionState)) return;
    if (!actions->update(p.currentMotionState, p)) return;
    actions->end(p.currentMotionState, p);
    // The current state is cleared by the next step, which finds it different from the request.
    p.requestedMotionState = motion_state::kNone;
    p.actionBlocked = 1;
}

void PlayerModel::startMotion(BattlePlayer& p, s32 motionId, bool loop, s32 blend)
{
    if (m_s.hands) {
        for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) {
            // The hand items follow the body's motion, except that falling down stops their idle
            // motion.
            if (motionId == motion::kDown) m_s.hands->stopIdleMotion(member(p), h);
            else m_s.hands->followMotion(member(p), h, motionId, loop, blend);
        }
    }
    std::printf("\nstartMotion: playerID:%d    %d %s %d\n", p.characterId, motionId, loop ? "true" : "false", blend);
    // The hands were handled above, so they follow even when the body's motion is locked or not
    // registered.
    if (p.isBattleFlag(flag::kMotionLocked) || !m_s.port->isMotionRegistered(p.modelIndex, motionId)) return;
    m_s.port->startMotion(p.modelIndex, motionId, loop, blend);
}

// ---- condition marks and stone

void PlayerModel::refreshConditionMarks(BattlePlayer& p)
{
    // These two flags forbid a mark altogether, so one already shown is removed.
    if (p.isBattleFlag(kFlagAirborne) || p.isBattleFlag(kFlagNoMark2)) {
        destroyConditionEffect(p);
        return;
    }
    PlayerModelPort& port = *m_s.port;
    if (p.hasCondition(cond::kLongTimer) && p.modelIndex >= 0) {
        const s32 current = port.getMotionId(p.modelIndex);
        // If no motion runs, or the current one is not in the battle table, the member is put into
        // the standing motion before it is frozen.
        if (current < 0 || !BattleParameter::instance().contains(static_cast<u16>(current))) {
            port.startMotion(p.modelIndex, motion::kStanding, true, 0);
        }
        // A saved id of -1 means not frozen yet. Later refreshes find the id set and keep the
        // first frozen motion and frame.
        if (p.savedMotionId == -1) {
            p.savedMotionId = static_cast<s16>(port.getMotionId(p.modelIndex));
            port.setMotionPause(p.modelIndex, true);
        }
        if (p.savedMotionFrame == -1) p.savedMotionFrame = static_cast<s16>(port.getMotionFrame(p.modelIndex));
    }
    if (p.hasCondition(cond::kDeath)) {
        destroyConditionEffect(p);
        return;
    }
    MarkInputs in;
    for (s32 c = 0; c < 64; ++c) in.hasCondition[c] = p.hasCondition(c);
    in.charged = p.chargeLevel != 0;
    in.intellectDoubled = p.intellectBoost != 0;
    const ConditionMark mark = ChooseConditionMark(in);
    if (mark.effect < 0) {
        destroyConditionEffect(p);
        return;
    }
    setConditionEffect(p, mark.effect, mark.sub, mark.createAt);
    // Must follow the call above, which stores the creation point as the point to follow. The mark
    // may appear at one place and then stay with another.
    markOf(p).followAt = mark.followAt;
}

// Shows a mark and drops the old one, so a member has one at a time. The result is not reliably a
// handle: it is the sub number for a mark that is kept, and 1 when kFlagNoMark suppresses it. The
// handle is in conditionEffect.
s32 PlayerModel::setConditionEffect(BattlePlayer& p, s16 effect, s16 sub, u8 attachAt)
{
    if (!p.takesConditionEffect()) return -1;
    MarkSlot& slot = markOf(p);
    // The same mark is left running, as a refresh would otherwise restart its animation.
    if (p.conditionEffect >= 0 && slot.effect == effect && slot.sub == sub) return sub;
    destroyConditionEffect(p);
    if (p.isBattleFlag(kFlagNoMark)) return 1;
    if (!m_s.marks) return -1;
    p.conditionEffect = m_s.marks->create(effect, sub);
    // The slot was cleared above and stays so after a failure, so the next refresh tries again.
    if (p.conditionEffect < 0) return p.conditionEffect;
    slot.effect = effect;
    slot.sub = sub;
    slot.followAt = attachAt;
    m_s.marks->setPosition(p.conditionEffect, attachPoint(p, attachAt));
    return p.conditionEffect;
}

// Handle and slot are cleared together, so a stale slot cannot pass for a shown mark. It may be
// called without one.
void PlayerModel::destroyConditionEffect(BattlePlayer& p)
{
    if (p.conditionEffect >= 0 && m_s.marks) m_s.marks->destroy(p.conditionEffect);
    p.conditionEffect = -1;
    markOf(p) = MarkSlot{};
}

bool PlayerModel::isConditionEffect(const BattlePlayer& p, s16 effect, s16 sub) const
{
    const MarkSlot* slot = markOfConst(p);
    return p.conditionEffect >= 0 && slot->effect == effect && slot->sub == sub;
}

void PlayerModel::followConditionMark(BattlePlayer& p)
{
    if (p.conditionEffect < 0 || !m_s.marks) return;
    m_s.marks->setPosition(p.conditionEffect, attachPoint(p, markOf(p).followAt));
}

FixedVec3 PlayerModel::attachPoint(const BattlePlayer& p, u8 point) const
{
    FixedVec3 at = p.floatAdjust(p.position);
    // Frogs and minis use half the height offsets: 18 units instead of 36, and 30 instead of 60. A
    // pig keeps the full ones.
    const bool small = formOf(p) == PlayerForm::kFrog || p.hasCondition(cond::kMini);
    FixedVec3 joint{};
    switch (point) {
    case 0:
        // Just x and z are taken from the chest, so the mark keeps the fighter's base height. If
        // the joint is not found, the base point stands.
        if (m_s.port->getJointPoint(p.modelIndex, kJointChest, {0, 0, 0}, &joint)) {
            at.x = joint.x;
            at.z = joint.z;
        }
        break;
    case 1: at.y += (small ? 18 : 36) * kUnit; break;
    case 2:
        if (m_s.port->getJointPoint(p.modelIndex, kJointHead, {0, kUnit, 0}, &joint)) {
            at = joint;
            at.z += kUnit;
        }
        break;
    case 3: at.y += (small ? 30 : 60) * kUnit; break;
    case 4:
        // The point is 32 units above the head joint. Without the joint it is 60 above the base
        // point, with no reduction for small forms.
        if (m_s.port->getJointPoint(p.modelIndex, kJointHead, {0, 0, 0}, &joint)) {
            at = joint;
            at.y += 32 * kUnit;
        } else {
            at.y += 60 * kUnit;
        }
        break;
    default: break;
    }
    return at;
}

bool PlayerModel::chestPoint(const BattlePlayer& p, FixedVec3* out) const
{
    return p.modelIndex >= 0 && m_s.port->getJointPoint(p.modelIndex, kJointChest, {0, 0, 0}, out);
}

void PlayerModel::shrinkToMini(BattlePlayer& p)
{
    const Fixed32 s = modelSize(p);
    if (p.modelIndex >= 0) {
        m_s.port->setScale(p.modelIndex, {s / 2, s / 2, s / 2});
        m_s.port->setShadowScale(p.modelIndex, {4 * s / 6, s, 4 * s / 6});
    }
    if (m_s.hands) {
        // The items are shown in both hands without asking applyHand, whatever weaponShown says.
        for (u32 h = 0; h < BattlePlayer::kHandCount; ++h) m_s.hands->setShown(member(p), h, true);
    }
    if (common::ConditionSet* set = p.getConditionSet()) set->set(cond::kMini);
    p.actionConditions.clear(cond::kMini);
}

void PlayerModel::updateStoneLook(BattlePlayer& p)
{
    if (!p.isBattleFlag(kFlagModelSet) || !p.isBattleFlag(kFlagMotionsSet)) return;
    PlayerModelPort& port = *m_s.port;
    const bool stone = p.hasCondition(cond::kStone);
    char name[kPlayerNameSize];
    // The stone has worn off: the normal palette returns, the motion runs on, and stoneShown is
    // cleared so that this happens once.
    if (!stone && p.stoneShown) {
        PlayerNormalPaletteName(name, sizeof name, p.characterId, formOf(p));
        port.loadPalette(p.modelIndex, name);
        p.stoneShown = 0;
        port.setMotionPause(p.modelIndex, false);
        return;
    }
    // Death takes precedence, so a dead member is not turned to stone.
    if (!stone || p.hasCondition(cond::kDeath)) return;
    destroyConditionEffect(p);
    // Any mark is removed on each call, but the palette and the freeze are applied once.
    if (p.stoneShown) return;
    const s32 current = port.getMotionId(p.modelIndex);
    if (current < 0 || !BattleParameter::instance().contains(static_cast<u16>(current))) {
        port.startMotion(p.modelIndex, motion::kStanding, true, 0);
    }
    PlayerStonePaletteName(name, sizeof name, p.characterId, formOf(p));
    port.loadPalette(p.modelIndex, name);
    // Read after the possible start above, so the saved id is the motion the member is really
    // frozen in.
    p.savedMotionId = static_cast<s16>(port.getMotionId(p.modelIndex));
    port.setMotionPause(p.modelIndex, true);
    p.savedMotionFrame = static_cast<s16>(port.getMotionFrame(p.modelIndex));
    // The frame is set again after the pause, which holds the model on exactly the saved one.
    port.setMotionFrame(p.modelIndex, p.savedMotionFrame);
    p.stoneShown = 1;
}

}  // namespace btl
