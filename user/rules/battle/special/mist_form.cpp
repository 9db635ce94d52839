/*
 * Gives one monster two models, a body and a mist, and uses battle flag kMistFlag to choose which
 * is visible. mbCreateModel builds both at once, and mbUpdateModel does it over several calls by
 * stepping displayState; both leave the mist hidden. toMist and fromMist change the flag and swap
 * the models, and onModelStateRequest reads the flag to make the same choice again. Placement,
 * transparency, highlight and release cover both models, so the hidden one is ready when the form
 * changes.
 */
#include "user/rules/battle/special/mist_form.h"

#include <cstdio>
#include <initializer_list>

#include "platform/base/panic.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/monster/monster_display_scale.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/special/special_model_ops.h"

namespace btl {
namespace {
constexpr const char* kSrc = "custom_battle_monster";
constexpr u32 kNameSize = 32;
constexpr s32 kModelStatePendingFlag = 38;
constexpr u32 kPathSize = 64;
constexpr s32 kNoShadow = 2;

s16 modelNumberOf(const MonsterParameter* record)
{
    // The number is stored low byte first; without a record it is 0.
    return record ? static_cast<s16>(record->battle4[0] | (record->battle4[1] << 8)) : 0;
}
}  // namespace

// The call runs this class's version even during destruction, so the mist model is released along
// with the body.
BattleVellicor::~BattleVellicor() { mbReleaseModel(); }

// Suffix 01 is the mist and 00 the body. The mist is hidden in either mode, the body only while it
// loads in the background. ops is used without a test, so callers must have checked it.
void BattleVellicor::createModels(bool async)
{
    SpecialModelOps* ops = specialModelOps();
    MonsterModelOps* models = monsterModelOps();
    char name[kNameSize];
    std::snprintf(name, sizeof name, "m%03d_01", modelNumberOf(record));
    mistModel = ops->createSameName(name, async);
    if (mistModel < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", name);
    if (models) models->setHidden(mistModel, true);
    if (!async) ops->setShadowType(mistModel, kNoShadow);
    std::snprintf(name, sizeof name, "m%03d_00", modelNumberOf(record));
    modelIndex = ops->createSameName(name, async);
    if (modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", name);
    if (async && models) models->setHidden(modelIndex, true);
}

void BattleVellicor::applyTextures(bool async)
{
    SpecialModelOps* ops = specialModelOps();
    char name[kNameSize], path[kPathSize];
    // The order matches the file suffixes: index 0 is the body and 1 the mist. For model number
    // 42, form 1 uses the name m042_01.
    const s32 models[2] = {modelIndex, mistModel};
    for (s32 form = 0; form < 2; ++form) {
        std::snprintf(name, sizeof name, "m%03d_%02d", modelNumberOf(record), form);
        std::snprintf(path, sizeof path, "/OBJ/MONSTER/%s.ntxp.lz", name);
        if (models[form] >= 0 && specialFileSize(path) > 0) ops->setSubTexture(models[form], name, async);
    }
}

bool BattleVellicor::mbCreateModel()
{
    SpecialModelOps* ops = specialModelOps();
    if (!ops) {
        // Without model operations the state still becomes ready, so nothing waits for a load that
        // cannot happen.
        displayState = kModelReady;
        return true;
    }
    createModels(false);
    char name[kNameSize];
    std::snprintf(name, sizeof name, "b_m%03d_00", modelNumberOf(record));
    ops->addMotion(modelIndex, name, false);
    mbPlayIdleMotion(0);
    applyTextures(false);
    displayState = kModelReady;
    mbApplyTransform();
    setBattleFlag(kModelStatePendingFlag);
    return true;
}

// Advances at most one state per call; the waiting states break and are tried again on the next
// call.
void BattleVellicor::mbUpdateModel()
{
    SpecialModelOps* ops = specialModelOps();
    MonsterModelOps* models = monsterModelOps();
    if (!ops || !models) {
        if (isModelLoading()) displayState = kModelReady;
        return;
    }
    char name[kNameSize];
    switch (displayState) {
    case kRequested:
        createModels(true);
        displayState = kLoadingModel;
        break;
    case kLoadingModel:
        if (models->isAnyLoading()) break;
        // In the background load the shadow type is set only here, once no model is loading any
        // more.
        ops->setShadowType(mistModel, kNoShadow);
        displayState = kModelLoaded;
        break;
    case kModelLoaded:
        std::snprintf(name, sizeof name, "b_m%03d_00", modelNumberOf(record));
        ops->addMotion(modelIndex, name, true);
        std::snprintf(name, sizeof name, "b_m%03d_01", modelNumberOf(record));
        ops->addMotion(mistModel, name, true);
        displayState = kLoadingMotion;
        break;
    case kLoadingMotion:
        if (models->isAnyMotionLoading()) break;
        mbPlayIdleMotion(0);
        displayState = kTexturesRequested;
        break;
    case kTexturesRequested:
        applyTextures(true);
        displayState = kTexturesLoading;
        break;
    case kTexturesLoading:
        // Both textures must be ready before the body is shown, so a later switch to mist finds
        // its model complete.
        if (!ops->isSubTextureReady(modelIndex) || !ops->isSubTextureReady(mistModel)) break;
        displayState = kModelReady;
        // Placed while still hidden, so the body does not appear before it has its position.
        mbApplyTransform();
        models->setHidden(mistModel, true);
        models->setHidden(modelIndex, false);
        break;
    default: break;
    }
}

void BattleVellicor::mbReleaseModel()
{
    BattleMonster::mbReleaseModel();
    if (mistModel >= 0) {
        if (MonsterModelOps* m = monsterModelOps()) m->release(mistModel);
    }
    // Cleared even if there were no operations to release it with, so the mistModel >= 0 checks
    // elsewhere skip the old handle.
    mistModel = -1;
}

void BattleVellicor::mbApplyTransform()
{
    // Both forms at the display scale; this boss takes no frog, pig or mini size.
    const MonsterDisplayScale shown = DisplayScaleOf(record);
    if (MonsterModelOps* models = monsterModelOps(); models && modelIndex >= 0) {
        models->place(modelIndex, homePosition, homeAngle, shown.model, shown.shadow);
    }
    // The mist follows the home position in x and z but keeps a fixed height of 10.0, whatever the
    // home height is. It is recorded even when there is no model to place.
    mistPosition = {homePosition.x, kMistHeight, homePosition.z};
    if (SpecialModelOps* ops = specialModelOps(); ops && mistModel >= 0) {
        ops->place(mistModel, mistPosition, {0, homeAngle, 0}, shown.model);
    }
}

void BattleVellicor::hook44(FixedVec3* out) const
{
    BattleMonster::hook44(out);
    // The base fills in the whole point first and only its height is replaced, so the aim keeps
    // the base x and z. 26.0 lies above the mist model's own 10.0.
    if (isBattleFlag(kMistFlag)) out->y = kMistTargetHeight;
}

void BattleVellicor::onModelStateRequest()
{
    MonsterModelOps* m = monsterModelOps();
    if (!m) return;
    const bool shown = displayState == kModelReady && pendingModelState == 1;
    const bool mist = isBattleFlag(kMistFlag);
    // If the monster is not to be shown, both models are hidden; otherwise the flag leaves exactly
    // one of them visible.
    if (modelIndex >= 0) m->setHidden(modelIndex, !shown || mist);
    if (mistModel >= 0) m->setHidden(mistModel, !shown || !mist);
}

void BattleVellicor::toMist()
{
    // The flag is set before any model check, so the form, and with it the aim height, changes
    // even without models.
    setBattleFlag(kMistFlag);
    MonsterModelOps* m = monsterModelOps();
    if (m && modelIndex >= 0) m->setHidden(modelIndex, true);
    if (m && mistModel >= 0) m->setHidden(mistModel, false);
    // Puts the hidden body's shadow 100 units down; fromMist sets the height back to 0.
    if (SpecialModelOps* ops = specialModelOps(); ops && modelIndex >= 0) ops->setShadowHeight(modelIndex, kHiddenShadowHeight);
}

// Undoes each step of toMist: the flag, the visibility of both models and the shadow height.
void BattleVellicor::fromMist()
{
    clearBattleFlag(kMistFlag);
    MonsterModelOps* m = monsterModelOps();
    if (m && modelIndex >= 0) m->setHidden(modelIndex, false);
    if (m && mistModel >= 0) m->setHidden(mistModel, true);
    if (SpecialModelOps* ops = specialModelOps(); ops && modelIndex >= 0) ops->setShadowHeight(modelIndex, 0);
}

void BattleVellicor::setAlpha(s32 percent)
{
    BattleMonster::setAlpha(percent);
    // The mist gets the value even while hidden, so a form change in the middle of a fade keeps
    // the same transparency.
    if (SpecialModelOps* ops = specialModelOps(); ops && mistModel >= 0) ops->setModelAlpha(mistModel, percent);
}

void BattleVellicor::setShadowAlpha(s32 alpha)
{
    BattleMonster::setShadowAlpha(alpha);
    if (SpecialModelOps* ops = specialModelOps(); ops && mistModel >= 0) ops->setModelShadowAlpha(mistModel, alpha);
}

void BattleVellicor::setHighlight(bool on)
{
    SpecialModelOps* ops = specialModelOps();
    if (!ops) return;
    for (s32 model : {modelIndex, mistModel}) {
        if (model < 0) continue;
        ops->setPolygonMode(model, on ? 2 : 0);
        ops->setLights(model, on);
        // Emission is set only when the highlight goes on; turning it off changes the polygon mode
        // and lights alone.
        if (on) ops->setEmission(model, kEmissionWhite);
    }
}

}  // namespace btl
