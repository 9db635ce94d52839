/*
 * Adjusts the common monster behaviour for four classes, through their motion choice, file names
 * or end of loading, and adds free functions that play motions, switch the eyes or change the
 * posture of a BattleMonster. Character variable 0 is the shared state: it selects Mirelle's
 * motions, holds the eye state and is set to 1 by the defence posture. The play functions start a
 * motion once, and the loop functions are then polled until they report that the loop has begun.
 */
#include "user/rules/battle/special/small_overrides.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/special/special_model_ops.h"

namespace btl {
namespace {
constexpr const char* kSrc = "custom_battle_monster";
constexpr u32 kEyeAnimation = 3;
constexpr u32 kSetVariable = 0;
constexpr s32 kFrog = 4, kPig = 12;
constexpr s32 kDefenceShadowType = 1;
// Half a unit in 20.12 fixed point: 2048 / 4096 = 0.5.
constexpr Fixed32 kDefenceShadowHeight = 2048;
constexpr s32 kDefenceShadowAlpha = 31;
constexpr s32 kSwordMotion = 102, kGuardLoop = 101, kFlutterLoop = 102, kFlutterMotion = 202;
constexpr s32 kSwordBlend = 5;

// Null means either no operations or no model, so callers need only one test before using
// modelIndex.
MonsterModelOps* opsFor(const BattleMonster& m)
{
    MonsterModelOps* ops = monsterModelOps();
    return ops && m.modelIndex >= 0 ? ops : nullptr;
}

// Returns false while the current motion still runs, then starts the loop and returns true.
// Without a model it returns true at once, so a caller waiting on it is not held up.
bool loopWhenEnded(BattleMonster& m, s32 motion, s32 blend)
{
    MonsterModelOps* ops = opsFor(m);
    if (ops && !ops->isMotionEnd(m.modelIndex)) return false;
    if (ops) ops->startMotion(m.modelIndex, static_cast<u32>(motion), true, blend);
    return true;
}

void pauseEyes(BattleMonster& m, s32 frame)
{
    if (SpecialModelOps* ops = specialModelOps(); ops && m.modelIndex >= 0) {
        ops->setTextureAnimationFrame(m.modelIndex, kEyeAnimation, frame, true);
    }
}

s16 variantOf(const MonsterParameter* record) { return record ? static_cast<s16>(record->battle4[2] | (record->battle4[3] << 8)) : 0; }
}  // namespace

// ---- Mirelle

namespace {
struct MotionSet {
    u32 action;
    s16 idle;
};
// Pairs the action and idle motions so that they change together. Values other than 1 and 2,
// including the initial 0, give the first pair.
MotionSet mirelleSet(const BattleMonster& m)
{
    switch (m.getCharacterVariable(kSetVariable)) {
    case 1: return {202, 102};
    case 2: return {203, 103};
    default: return {201, 101};
    }
}
}  // namespace

void BattleMirelle::mbPlayActionMotion()
{
    if (MonsterModelOps* ops = opsFor(*this)) ops->startMotion(modelIndex, mirelleSet(*this).action, false, kActionBlend);
}

void BattleMirelle::mbPlayIdleMotion(s32)
{
    // The idle motion is stored even without a model. The blend argument is ignored, and the
    // motion starts with a blend of 0.
    idleMotionId = mirelleSet(*this).idle;
    if (MonsterModelOps* ops = opsFor(*this)) ops->startMotion(modelIndex, static_cast<u32>(idleMotionId), true, 0);
}

bool BattleMirelle::mbIsActionMotionEnd() const
{
    const MonsterModelOps* ops = monsterModelOps();
    if (!ops || modelIndex < 0) return true;
    const s32 motion = ops->getMotionId(modelIndex);
    // Only the three action motions are waited for. If another motion has taken over, or there is
    // no model, the action counts as ended.
    if (motion == 201 || motion == 202 || motion == 203) return ops->isMotionEnd(modelIndex);
    return true;
}

// ---- Duskwhorl

bool BattleDuskwhorl::mbCreateModel()
{
    BattleMonster::mbCreateModel();
    // Must follow the base call, because pauseEyes does nothing until modelIndex is set.
    pauseEyes(*this, -1);
    setCharacterVariable(kSetVariable, 0);
    return true;
}

void BattleDuskwhorl::mbUpdateModel()
{
    // Read before the base update so that the reset runs once, on the call that completes the
    // load. Later updates leave alone what monsterToggleEyeColour has set.
    const bool wasLoading = isModelLoading();
    BattleMonster::mbUpdateModel();
    if (wasLoading && displayState == kModelReady) {
        pauseEyes(*this, -1);
        setCharacterVariable(kSetVariable, 0);
    }
}

// ---- Wayfowl

void BattleWayfowl::mbGetTextureName(char* out, std::size_t size) const
{
    // Frog is tested before pig, so it wins when both are set. The model and motion names use the
    // same order, which keeps all three files matched. Variant 3 gives p16_00_03.
    if (conditions.test(kFrog)) std::snprintf(out, size, "m103_00");
    else if (conditions.test(kPig)) std::snprintf(out, size, "n100_00");
    else if (variantOf(record) == 0) std::snprintf(out, size, "p16_00");
    else std::snprintf(out, size, "p16_00_%02d", variantOf(record));
}

void BattleWayfowl::mbGetModelName(char* out, std::size_t size) const
{
    if (conditions.test(kFrog)) std::snprintf(out, size, "m103_00");
    else if (conditions.test(kPig)) std::snprintf(out, size, "n100_00");
    else std::snprintf(out, size, "p16_00");
}

void BattleWayfowl::mbGetMotionName(char* out, std::size_t size) const
{
    if (conditions.test(kFrog)) std::snprintf(out, size, "b_m103");
    else if (conditions.test(kPig)) std::snprintf(out, size, "b_monster_pig");
    else std::snprintf(out, size, "b_p16");
}

// ---- Pagewell

void BattlePagewell::mbInitialize()
{
    BattleMonster::mbInitialize();
    // Set after the base initialisation, so this value stands whatever the base assigns.
    idleMotionId = kIdleMotion;
}

// These names are fixed: unlike Wayfowl's, they do not change with the frog or pig condition.
void BattlePagewell::mbGetTextureName(char* out, std::size_t size) const { std::snprintf(out, size, "n028_00"); }
void BattlePagewell::mbGetModelName(char* out, std::size_t size) const { std::snprintf(out, size, "n028_00"); }
void BattlePagewell::mbGetMotionName(char* out, std::size_t size) const { std::snprintf(out, size, "f_name001"); }

// ---- motion operations

void monsterPlaySwordMotion(BattleMonster& m)
{
    if (MonsterModelOps* ops = opsFor(m)) ops->startMotion(m.modelIndex, kSwordMotion, false, kSwordBlend);
}

// Follows monsterPlaySwordMotion and repeats the same motion, 102, with the same blend of 5.
bool monsterLoopSwordMotion(BattleMonster& m) { return loopWhenEnded(m, kSwordMotion, kSwordBlend); }
bool monsterLoopGuardMotion(BattleMonster& m) { return loopWhenEnded(m, kGuardLoop, 0); }
// Once motion 202 from monsterPlayFlutterMotion has ended, this moves on to the looping motion
// 102.
bool monsterLoopFlutterMotion(BattleMonster& m) { return loopWhenEnded(m, kFlutterLoop, 0); }

void monsterPlayFlutterMotion(BattleMonster& m)
{
    if (MonsterModelOps* ops = opsFor(m)) ops->startMotion(m.modelIndex, kFlutterMotion, false, 0);
}

void monsterToggleEyeColour(BattleMonster& m)
{
    const s32 v = m.getCharacterVariable(kSetVariable);
    // Any non-zero value goes back to 0. The eye frame is worked out from the old value, so it
    // equals the new one.
    m.setCharacterVariable(kSetVariable, v == 0 ? 1 : 0);
    pauseEyes(m, v == 0 ? 1 : 0);
}

void monsterToDefencePosture(BattleMonster& m)
{
    static constexpr const char* kModel = "m076_01";
    SpecialModelOps* ops = specialModelOps();
    // The model the posture replaces is deleted here, so that it is not left behind.
    m.mbReleaseModel();
    m.modelIndex = ops ? ops->createSameName(kModel, false) : -1;
    // Without special model operations the handle is -1 and this panics too, so the posture change
    // requires them.
    if (m.modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", kModel);
    MonsterModelOps* models = monsterModelOps();
    // Hidden while its shadow and emission are being set, then shown again below.
    if (models) models->setHidden(m.modelIndex, true);
    m.setCharacterVariable(kSetVariable, 1);
    if (models) {
        models->finishSetup(m.modelIndex, BattleMonster::kEmissionWhite, kDefenceShadowType, kDefenceShadowHeight,
                            kDefenceShadowAlpha);
        models->setHidden(m.modelIndex, false);
    }
    // The new model has not been placed yet, so the transform is applied again for its handle.
    m.mbApplyTransform();
    m.displayState = BaseBattleCharacter::kModelReady;
}

}  // namespace btl
