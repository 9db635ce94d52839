/*
 * Turns a monster record into a working enemy fighter and drives its gauge, forms and model. Setup
 * copies the record's values into the fighter, and most getters fall back to zero, -1 or null
 * while no record is held. A model is either created at once or requested and then advanced by
 * repeated update calls; releasing it returns the load state to the start, which a new request
 * needs. Frog and pig go through that reload because the asset names are worked out from the
 * current conditions, while mini only changes the scale. Model work goes through one shared
 * operations pointer, and without it the load state still reaches ready, so battle logic does not
 * wait for graphics.
 */
#include "user/rules/battle/monster/battle_monster.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/monster/monster_display_scale.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/monster/monster_party_flags.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/fighter/monster_blocks.h"

namespace btl {

namespace {

// Room for the longest name the formats below can give: two numbers of -32768 make 17 characters
// plus the terminator.
constexpr u32 kNameSize = 32;
constexpr s32 kGaugeRoll = 21;
constexpr s32 kGaugeRollBase = 45;
// Byte offsets of the AI record's default action list and of the record's model number and
// texture variant (inside the bytes at 4).
constexpr u32 kAiDefaultList = 2;
constexpr u32 kModelNumberAt = 0, kTextureVariantAt = 2;
// The display record: the model's scale and the shadow's x and z scale.
constexpr u32 kDisplayScaleAt = 68, kShadowScaleXAt = 72, kShadowScaleZAt = 76;
constexpr u32 kTargetOffsetAt = 28;
constexpr s32 kFullAlpha = 100;
constexpr s32 kFullShadow = 31;
constexpr Fixed32 kSmallForm = 3277;  // 0.8: the frog and pig forms
constexpr const char* kMouthJoint = "kuti";
constexpr s32 kFlagModelStatePending = 38;
// Battle flag set while the fighter stands at HP 0.
constexpr s32 kFlagHpZero = 48;

// Shared by all monsters and not owned here. Null is a valid state, so each use tests it first.
MonsterModelOps* g_modelOps = nullptr;

// Null for a missing record as well as for an id without a display entry, so callers need a single
// test.
const u8* displayRecord(const MonsterParameter* record)
{
    return record ? MonsterManager::instance().findBlock4(static_cast<u16>(record->id)) : nullptr;
}

// Built byte by byte, low byte first, so the address need not be aligned. Bytes FE FF give 0xFFFE,
// which the cast turns into -2.
s16 readS16(const u8* p) { return static_cast<s16>(p[0] | (p[1] << 8)); }
s32 readS32(const u8* p)
{
    // Each byte is widened to unsigned before the shift, because a high byte of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return static_cast<s32>(static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
                            (static_cast<u32>(p[3]) << 24));
}

// Monster ids that read the reference entry of another shape of the same monster.
struct SharedEntry {
    s32 id;
    s32 entry;
};
// No entry on the right also appears as an id on the left, so a single lookup is enough. Keep it
// so when adding pairs, since the result is not looked up again.
constexpr SharedEntry kSharedEntries[] = {{223, 168}, {189, 188}, {176, 175}, {225, 199}, {198, 224}, {226, 200}};

}  // namespace

MonsterModelOps* monsterModelOps() { return g_modelOps; }

// Returns the previous pointer so that a caller can put it back. Model indices the monsters
// already hold are not converted: later calls pass them to the new operations, so release models
// before switching.
MonsterModelOps* setMonsterModelOps(MonsterModelOps* ops)
{
    MonsterModelOps* before = g_modelOps;
    g_modelOps = ops;
    return before;
}

s32 MonsterReferenceIdOf(s32 monsterId)
{
    for (const SharedEntry& e : kSharedEntries) {
        if (e.id == monsterId) return e.entry;
    }
    return monsterId;
}

BattleMonster::BattleMonster() { idleMotionId = kDefaultIdleMotion; }

// During destruction this call reaches this class's version and not an override, so a derived
// class that holds further models has to release them in its own destructor.
BattleMonster::~BattleMonster() { mbReleaseModel(); }

void BattleMonster::mbInitialize()
{
    initialize();
    // Without a record the stat, attack, defence and magic getters return null until mbSetup
    // supplies one.
    record = nullptr;
    ownMp = {0, 0};
    conditions.clearAll();
    turnIndex = 0;
    lastTurnCondition = -1;
    resetAction();
}

void BattleMonster::mbSetup(const MonsterParameter* newRecord)
{
    record = newRecord;
    // A null record stops here: the blocks keep their old contents, but their getters hide them.
    if (!record) return;
    ownMp = {record->mp, record->mp};
    const MonsterBlocks blocks = readMonsterBlocks(*record);
    baseStats = blocks.stats;
    baseDefenceBlock = blocks.defence;
    baseMagicBlock = blocks.magic;
    baseAttackBlock = blocks.attack;
    gaugeRate = record->gaugeRateMin;
    if (record->gaugeRateMax != record->gaugeRateMin) {
        // The 64-bit difference cannot overflow, and the +1 lets the roll reach the upper limit.
        // With a minimum of 4096 and a maximum of 5120 the roll is rand32(1025), giving a rate
        // from 4096 to 5120.
        const s64 spread = static_cast<s64>(record->gaugeRateMax) - record->gaugeRateMin;
        gaugeRate += static_cast<Fixed32>(ds::rand32(static_cast<u32>((spread < 0 ? -spread : spread) + 1)));
    }
    const BattleRules* rules = fighterServices().rules;
    // The encounter is marked only inside the battle part, so a monster set up elsewhere leaves
    // the reference unchanged.
    if (rules && rules->currentPartId() == kBattlePartId && EncounterEntersReference()) {
        MonsterMania::markEncountered(record->id);
    }
}

// The cast keeps a real id within 0 to 65535, so -1 can only mean that there is no record.
s32 BattleMonster::getMonsterId() const { return record ? static_cast<u16>(record->id) : -1; }

u8 BattleMonster::recordLevel() const { return record ? record->level : 0; }

u16 BattleMonster::getRaceBits() const { return active ? baseAttackBlock.races : 0; }

bool BattleMonster::canAct() const
{
    return active != 0 && !conditions.isDown();
}

s32 BattleMonster::getCurrentMp() const { return record ? ownMp.current : 0; }
s32 BattleMonster::getMaxMp() const { return record ? ownMp.maximum : 0; }

// Returns true only on the call in which the filling gauge becomes full. The end of a wait also
// makes the monster ready but returns false, so a caller that needs both must look at actionState.
bool BattleMonster::updateGauge(Fixed32 step)
{
    if (BattleParameter::instance().eventMode() != 0) {
        stepGaugeFill();
        return false;
    }
    if (!active || !conditions.noneHasFlag3()) return false;
    const s64 rate = mbGetGaugeRate();
    if (actionState == kGaugeFilling) {
        // Fixed point with 12 fraction bits: agility 32 gives 4096 + 4096 = 8192, a factor of 2.0.
        // With a rate of 4096, v is then 8192; slow takes off half (4096), and haste adds half of
        // what is left (6144 with both, 12288 with haste alone).
        const s64 speed = 4096 + static_cast<s64>(getStats()->agility) * 128;
        s64 v = (rate * speed) >> 12;
        if (hasCondition(cond::kSlow)) v -= (rate * speed) >> 13;
        if (hasCondition(cond::kHaste)) v += v >> 1;
        // The shift of the product rounds toward zero.
        const s64 product = static_cast<s64>(step) * v;
        const s64 growth = product < 0 ? -((-product) >> 12) : product >> 12;
        setGauge(static_cast<Fixed32>(gauge + growth));
        // An exact comparison: the monster becomes ready only when setGauge leaves the gauge at
        // precisely kGaugeFull.
        if (gauge == kGaugeFull) {
            actionState = kReady;
            return true;
        }
        return false;
    }
    if (actionState == kWaiting) {
        // The wait uses the same rate, slow and haste as the filling, but agility has no part in
        // it.
        s64 w = (static_cast<s64>(step) * rate) >> 12;
        if (hasCondition(cond::kSlow)) w -= (static_cast<s64>(step) * rate) >> 13;
        if (hasCondition(cond::kHaste)) w += w >> 1;
        waitProgress += static_cast<Fixed32>(w);
        if (isWaitOver()) actionState = kReady;
    }
    return false;
}

void BattleMonster::initGauge(s32 openingKind)
{
    Fixed32 g = 0;
    switch (openingKind) {
    // The roll of 0 to 20 plus 45 is a whole number, scaled by 4096 into fixed point: a roll of 20
    // gives 65, stored as 266240.
    case 0: g = static_cast<Fixed32>((ds::rand32(kGaugeRoll) + kGaugeRollBase) * 4096); break;
    case 1: g = 0; break;
    default: g = kGaugeFull; break;
    }
    setGauge(g);
    waitProgress = 0;
    actionState = kGaugeFilling;
    // A gauge that opens full has to be made ready here, since updateGauge would report it as
    // newly filled on its next step.
    if (gauge == kGaugeFull) actionState = kReady;
}

void BattleMonster::hook9()
{
    const BattleCharacterManager* manager = BattleCharacterManager::instance();
    initGauge(manager ? manager->openingKind() : 0);
}

bool BattleMonster::mbRevive()
{
    if (hp.current > 0) return false;
    // The release must come before the request below, which is refused unless the state is
    // kNoModel. It also drops a model in a frog or pig form, and with the conditions cleared the
    // new one loads under the monster's own names.
    mbReleaseModel();
    active = 1;
    resetAction();
    turnIndex = 0;
    conditions.clearAll();
    hp.current = hp.maximum;
    ownMp.current = ownMp.maximum;
    mp = &ownMp;
    mbRequestModel();
    mbApplyTransform();
    clearBattleFlag(kFlagHpZero);
    return true;
}

void BattleMonster::mbRecordDefeat()
{
    if (!record || !EncounterEntersReference()) return;
    MonsterMania::setBit(record->id, kDefeatBit);
}

bool BattleMonster::isDefeatRecorded() const
{
    return MonsterMania::testBit(MonsterReferenceIdOf(getMonsterId()), kDefeatBit);
}

bool BattleMonster::hasStealItem() const
{
    if (!record) return false;
    for (u8 i = 0; i < MonsterParameter::kPairCount; ++i) {
        if (record->getPairA(i) >= 0) return true;
    }
    return false;
}

const u8* BattleMonster::mbGetAiRecord() const
{
    const s32 id = getMonsterId();
    return id < 0 ? nullptr : MonsterManager::instance().findBlock7(id);
}

s32 BattleMonster::mbGetDefaultActionList() const
{
    const u8* ai = mbGetAiRecord();
    return ai ? readS16(ai + kAiDefaultList) : -1;
}

// ---- model

s16 BattleMonster::modelNumber() const { return record ? readS16(record->battle4 + kModelNumberAt) : 0; }
s16 BattleMonster::textureVariant() const { return record ? readS16(record->battle4 + kTextureVariantAt) : 0; }

// The frog form is tested before the pig form.
void BattleMonster::mbGetModelName(char* out, std::size_t size) const
{
    if (conditions.test(cond::kFrog)) std::snprintf(out, size, "m103_00");
    else if (conditions.test(cond::kPig)) std::snprintf(out, size, "n100_00");
    else std::snprintf(out, size, "m%03d_00", modelNumber());
}

// Model 7 with variant 2 gives "m007_00_02", and with variant 0 "m007_00". Frog and pig ignore the
// variant. The form tests must match those for the model and motion names, or the assets would not
// belong together.
void BattleMonster::mbGetTextureName(char* out, std::size_t size) const
{
    if (conditions.test(cond::kFrog)) std::snprintf(out, size, "m103_00");
    else if (conditions.test(cond::kPig)) std::snprintf(out, size, "n100_00");
    else if (textureVariant() == 0) std::snprintf(out, size, "m%03d_00", modelNumber());
    else std::snprintf(out, size, "m%03d_00_%02d", modelNumber(), textureVariant());
}

void BattleMonster::mbGetMotionName(char* out, std::size_t size) const
{
    if (conditions.test(cond::kFrog)) std::snprintf(out, size, "b_m103");
    else if (conditions.test(cond::kPig)) std::snprintf(out, size, "b_monster_pig");
    else std::snprintf(out, size, "b_m%03d", modelNumber());
}

// The blocking way to get a model: everything is finished before it returns, without passing
// through the loading states of mbUpdateModel.
bool BattleMonster::mbCreateModel()
{
    MonsterModelOps* ops = monsterModelOps();
    if (!ops) {
        displayState = kModelReady;
        return true;
    }
    char model[kNameSize], texture[kNameSize], motion[kNameSize];
    mbGetModelName(model, sizeof model);
    mbGetTextureName(texture, sizeof texture);
    mbGetMotionName(motion, sizeof motion);
    modelIndex = ops->createNow(model, texture, motion);
    if (modelIndex < 0) ORV_PANIC("battle_monster", "model create failed[ %s ].", model);
    ops->finishSetup(modelIndex, kEmissionWhite, kShadowType, kShadowHeight, kShadowAlpha);
    displayState = kModelReady;
    // The idle motion has to be started before the frame is set, because the random start frame is
    // chosen from the length of the current motion. A last frame of 29 gives rand32(30), so 0 to
    // 29.
    mbPlayIdleMotion(0);
    // Monsters of one kind do not move in step.
    ops->setMotionFrame(modelIndex, static_cast<s32>(ds::rand32(static_cast<u32>(ops->getMotionLastFrame(modelIndex) + 1))));
    ops->registerJoint(modelIndex, kMouthJoint);
    mbApplyTransform();
    setBattleFlag(kFlagModelStatePending);
    onModelStateRequest();
    return true;
}

bool BattleMonster::mbRequestModel()
{
    if (displayState != kNoModel) return false;
    displayState = kRequested;
    return true;
}

// Moves the load on by at most one state per call: requested, loading model, model loaded, loading
// motion, ready. It has to be called repeatedly, and the names are read in the requested and
// loaded states, so conditions that choose a form must be settled by then.
void BattleMonster::mbUpdateModel()
{
    MonsterModelOps* ops = monsterModelOps();
    if (!ops) {
        if (isModelLoading()) displayState = kModelReady;
        return;
    }
    switch (displayState) {
    case kRequested: {
        char model[kNameSize], texture[kNameSize];
        mbGetModelName(model, sizeof model);
        mbGetTextureName(texture, sizeof texture);
        modelIndex = ops->createAsync(model, texture);
        if (modelIndex < 0) ORV_PANIC("battle_monster", "model create failed[ %s ].", model);
        // Hidden until the load ends, so that a model without its motion, scale and place is not
        // seen.
        ops->setHidden(modelIndex, true);
        displayState = kLoadingModel;
        break;
    }
    case kLoadingModel:
        // The wait is on every character of the manager.
        if (ops->isAnyLoading()) break;
        displayState = kModelLoaded;
        break;
    case kModelLoaded: {
        char motion[kNameSize];
        mbGetMotionName(motion, sizeof motion);
        ops->addMotionAsync(modelIndex, motion);
        displayState = kLoadingMotion;
        break;
    }
    case kLoadingMotion:
        if (ops->isAnyMotionLoading()) break;
        displayState = kModelReady;
        ops->finishSetup(modelIndex, kEmissionWhite, kShadowType, kShadowHeight, kShadowAlpha);
        mbPlayIdleMotion(0);
        mbApplyTransform();
        setBattleFlag(kFlagModelStatePending);
        // Must follow the change to kModelReady, because the model is unhidden only in that state.
        // This is where a show request made during loading takes effect.
        onModelStateRequest();
        break;
    default: break;
    }
}

// May be called repeatedly and in any load state: the index of -1 prevents a second release of the
// same model.
void BattleMonster::mbReleaseModel()
{
    if (modelIndex >= 0) {
        if (MonsterModelOps* ops = monsterModelOps()) ops->release(modelIndex);
    }
    modelIndex = -1;
    displayState = kNoModel;
}

void BattleMonster::mbApplyTransform()
{
    // The fighter stands at its home: the per-frame step puts the model where the fighter's
    // position says, so the position is the home's, not only the model's.
    position = homePosition;
    MonsterModelOps* ops = monsterModelOps();
    if (!ops || modelIndex < 0) return;
    FixedVec3 scale{kFixedOne, kFixedOne, kFixedOne};
    FixedVec3 shadow{kFixedOne, kFixedOne, kFixedOne};
    // Frog and pig come first, so a monster that is also mini gets the 0.8 scale and no halving.
    if (conditions.test(cond::kFrog) || conditions.test(cond::kPig)) {
        scale = {kSmallForm, kSmallForm, kSmallForm};
        shadow = scale;
    } else if (displayRecord(record)) {
        const MonsterDisplayScale shown = DisplayScaleOf(record);
        scale = shown.model;
        shadow = shown.shadow;
        // Halves the model on all axes but the shadow only in x and z: a model scale of 6144 (1.5)
        // becomes 3072 (0.75), while the shadow's y stays at one.
        if (conditions.test(cond::kMini)) {
            scale = {scale.x / 2, scale.y / 2, scale.z / 2};
            shadow = {shadow.x / 2, kFixedOne, shadow.z / 2};
        }
    }
    ops->place(modelIndex, homePosition, homeAngle, scale, shadow);
    applyPosition();
}

MonsterDisplayScale DisplayScaleOf(const MonsterParameter* record)
{
    const u8* display = displayRecord(record);
    if (!display) return {{kFixedOne, kFixedOne, kFixedOne}, {kFixedOne, kFixedOne, kFixedOne}};
    const Fixed32 s = readS32(display + kDisplayScaleAt);
    return {{s, s, s}, {readS32(display + kShadowScaleXAt), kFixedOne, readS32(display + kShadowScaleZAt)}};
}

void BattleMonster::applyScale() { mbApplyTransform(); }

// The display record holds the offset as three whole numbers at bytes 28, 32 and 36, so each is
// multiplied up to fixed point: 3 becomes 3.0. Without a display record the point is the home
// position itself.
void BattleMonster::hook44(FixedVec3* out) const
{
    *out = homePosition;
    if (const u8* display = displayRecord(record)) {
        out->x += readS32(display + kTargetOffsetAt) * kFixedOne;
        out->y += readS32(display + kTargetOffsetAt + 4) * kFixedOne;
        out->z += readS32(display + kTargetOffsetAt + 8) * kFixedOne;
    }
}

bool BattleMonster::playStandbyMotion(s32 kind)
{
    MonsterModelOps* ops = monsterModelOps();
    if (!ops || modelIndex < 0) return true;
    // The pause is lifted first and set again only while one of the three conditions holds, so a
    // monster whose condition has ended moves again.
    ops->setMotionPause(modelIndex, false);
    if (conditions.test(cond::kLongTimer) || conditions.test(0) || conditions.test(cond::kSleep)) {
        ops->setMotionPause(modelIndex, true);
    }
    return true;
}

// On false nothing has changed. On true the old model is gone and the new one only requested, so
// mbUpdateModel has to run before the monster is visible again. A forced change skips the
// condition table's check.
bool BattleMonster::changeForm(s32 condition, bool force)
{
    if (!force && !common::ConditionParameter::instance().isUnblocked(condition, conditions.lo(), conditions.hi())) {
        return false;
    }
    mbReleaseModel();
    conditions.set(condition);
    // applyPendingCures reads this set as the conditions to end, so a bit left here would undo the
    // form at its next call.
    actionConditions.clear(condition);
    mbRequestModel();
    return true;
}

bool BattleMonster::toFrog(s32 force) { return changeForm(cond::kFrog, force != 0); }

bool BattleMonster::toPig(s32 force) { return changeForm(cond::kPig, force != 0); }

void BattleMonster::toMini()
{
    if (!common::ConditionParameter::instance().isUnblocked(cond::kMini, conditions.lo(), conditions.hi())) return;
    conditions.set(cond::kMini);
    actionConditions.clear(cond::kMini);
    mbApplyTransform();
}

// The frog and pig conditions are cleared before mbUpdateModel next reads the names, so the reload
// brings back the normal model. Mini keeps its model and only needs the scale set again.
void BattleMonster::applyPendingCures()
{
    if (actionConditions.test(cond::kFrog)) {
        conditions.clear(cond::kFrog);
        actionConditions.clear(cond::kFrog);
        mbReleaseModel();
        mbRequestModel();
    }
    if (actionConditions.test(cond::kPig)) {
        conditions.clear(cond::kPig);
        actionConditions.clear(cond::kPig);
        // If the frog form was cured just above, a request is already pending; this release resets
        // the state so that the next request is accepted.
        mbReleaseModel();
        mbRequestModel();
        return;
    }
    if (!actionConditions.test(cond::kMini)) return;
    conditions.clear(cond::kMini);
    actionConditions.clear(cond::kMini);
    applyScale();
}

void BattleMonster::mbPlayIdleMotion(s32 blendFrames)
{
    MonsterModelOps* ops = monsterModelOps();
    if (!ops || modelIndex < 0) return;
    const u32 idle = static_cast<u32>(idleMotionId);
    if (!ops->isMotionRegistered(modelIndex, idle)) return;
    // Starting the motion again while it plays would throw it back to its beginning.
    if (ops->getMotionId(modelIndex) == idleMotionId) return;
    ops->startMotion(modelIndex, idle, true, blendFrames);
}

void BattleMonster::mbPlayActionMotion()
{
    if (MonsterModelOps* ops = monsterModelOps(); ops && modelIndex >= 0) {
        ops->startMotion(modelIndex, kActionMotion, false, 0);
    }
}

// True without a model, so that a caller waiting for the end is not held up. With a model, a
// different motion counts as not ended, so mbPlayActionMotion has to come first.
bool BattleMonster::mbIsActionMotionEnd() const
{
    const MonsterModelOps* ops = monsterModelOps();
    if (!ops || modelIndex < 0) return true;
    return ops->getMotionId(modelIndex) == static_cast<s32>(kActionMotion) && ops->isMotionEnd(modelIndex);
}

void BattleMonster::showModel(u8 shown)
{
    pendingModelState = shown;
    onModelStateRequest();
}

void BattleMonster::onModelStateRequest()
{
    MonsterModelOps* ops = monsterModelOps();
    if (!ops || modelIndex < 0) return;
    ops->setHidden(modelIndex, !(displayState == kModelReady && pendingModelState == 1));
}

// Call until it returns true. The step is a whole-number division, so the count is approximate:
// with 8 steps alpha grows by 12 a call and reaches 100 from 0 on the ninth. Zero or negative
// steps count as 1, which also avoids dividing by zero.
bool BattleMonster::fadeInStep(s32 steps)
{
    if (displayState == kNoModel) return true;
    const s32 n = steps > 0 ? steps : 1;
    s32 alpha = getAlpha() + kFullAlpha / n;
    if (alpha > kFullAlpha) alpha = kFullAlpha;
    s32 shadow = getShadowAlpha() + kFullShadow / n;
    if (shadow > kFullShadow) shadow = kFullShadow;
    setAlpha(alpha);
    setShadowAlpha(shadow);
    return alpha >= kFullAlpha;
}

bool BattleMonster::fadeOutStep(s32 steps)
{
    const s32 n = steps > 0 ? steps : 1;
    s32 alpha = getAlpha() - kFullAlpha / n;
    if (alpha < 0) alpha = 0;
    s32 shadow = getShadowAlpha() - kFullShadow / n;
    if (shadow < 0) shadow = 0;
    setAlpha(alpha);
    setShadowAlpha(shadow);
    // Only alpha decides the end; the shadow has its own range of 0 to 31 and its own step.
    return alpha <= 0;
}

s32 BattleMonster::getShownCondition() const
{
    // Priority runs by position and not by number: with 5 and 17 both set the result is 5, and
    // with 14 and 29 it is 29.
    static constexpr s32 kOrder[] = {0, 1, 2, 5, 7, 8, 13, 16, 29, 14, 17, 11, 18, 20, 21, 22};
    for (s32 c : kOrder) {
        if (conditions.test(c)) return c;
    }
    return -1;
}

// Each condition getShownCondition can return has a case here, and its -1 falls to index 0. A
// condition added to that order needs a case too, or it also gets 0.
s32 BattleMonster::getConditionColourIndex(s32 condition) const
{
    switch (condition) {
    case 0: case 1: case 2: case 5: case 7: case 8: case 11: case 13: case 16: case 17: case 29: return 2;
    case 14: return 1;
    case 18: return 3;
    case 20: return 4;
    case 21: return 5;
    case 22: return 6;
    default: return 0;
    }
}

}  // namespace btl
