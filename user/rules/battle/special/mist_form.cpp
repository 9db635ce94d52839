#include "user/rules/battle/special/mist_form.h"

#include <cstdio>
#include <initializer_list>

#include "platform/base/panic.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/special/special_model_ops.h"

namespace btl {
namespace {
constexpr const char* kSrc = "custom_battle_monster";
constexpr u32 kNameSize = 32;
constexpr s32 kModelStatePendingFlag = 38;

s16 modelNumberOf(const MonsterParameter* record)
{
    return record ? static_cast<s16>(record->battle4[0] | (record->battle4[1] << 8)) : 0;
}
}  // namespace

BattleVellicor::~BattleVellicor() { mbReleaseModel(); }

bool BattleVellicor::mbCreateModel()
{
    SpecialModelOps* ops = specialModelOps();
    if (!ops) {
        displayState = kModelReady;
        return true;
    }
    char name[kNameSize];
    std::snprintf(name, sizeof name, "m%03d_01", modelNumberOf(record));
    mistModel = ops->createSameName(name, false);
    if (mistModel < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", name);
    if (MonsterModelOps* m = monsterModelOps()) m->setHidden(mistModel, true);
    std::snprintf(name, sizeof name, "m%03d_00", modelNumberOf(record));
    modelIndex = ops->createSameName(name, false);
    if (modelIndex < 0) ORV_PANIC(kSrc, "model create failed[ %s ].", name);
    displayState = kModelReady;
    mbPlayIdleMotion(0);
    mbApplyTransform();
    setBattleFlag(kModelStatePendingFlag);
    return true;
}

void BattleVellicor::mbReleaseModel()
{
    BattleMonster::mbReleaseModel();
    if (mistModel >= 0) {
        if (MonsterModelOps* m = monsterModelOps()) m->release(mistModel);
    }
    mistModel = -1;
}

void BattleVellicor::mbApplyTransform()
{
    BattleMonster::mbApplyTransform();
    mistPosition = {homePosition.x, kMistHeight, homePosition.z};
    if (SpecialModelOps* ops = specialModelOps(); ops && mistModel >= 0) {
        ops->place(mistModel, mistPosition, {0, homeAngle, 0}, {kFixedOne, kFixedOne, kFixedOne});
    }
}

void BattleVellicor::hook44(FixedVec3* out) const
{
    BattleMonster::hook44(out);
    if (isBattleFlag(kMistFlag)) out->y = kMistTargetHeight;
}

void BattleVellicor::onModelStateRequest()
{
    MonsterModelOps* m = monsterModelOps();
    if (!m) return;
    const bool shown = displayState == kModelReady && pendingModelState == 1;
    const bool mist = isBattleFlag(kMistFlag);
    if (modelIndex >= 0) m->setHidden(modelIndex, !shown || mist);
    if (mistModel >= 0) m->setHidden(mistModel, !shown || !mist);
}

void BattleVellicor::toMist()
{
    setBattleFlag(kMistFlag);
    MonsterModelOps* m = monsterModelOps();
    if (m && modelIndex >= 0) m->setHidden(modelIndex, true);
    if (m && mistModel >= 0) m->setHidden(mistModel, false);
    if (SpecialModelOps* ops = specialModelOps(); ops && modelIndex >= 0) ops->setShadowHeight(modelIndex, kHiddenShadowHeight);
}

void BattleVellicor::fromMist()
{
    clearBattleFlag(kMistFlag);
    MonsterModelOps* m = monsterModelOps();
    if (m && modelIndex >= 0) m->setHidden(modelIndex, false);
    if (m && mistModel >= 0) m->setHidden(mistModel, true);
    if (SpecialModelOps* ops = specialModelOps(); ops && modelIndex >= 0) ops->setShadowHeight(modelIndex, 0);
}

void BattleVellicor::setHighlight(bool on)
{
    SpecialModelOps* ops = specialModelOps();
    if (!ops) return;
    for (s32 model : {modelIndex, mistModel}) {
        if (model < 0) continue;
        ops->setPolygonMode(model, on ? 2 : 0);
        ops->setLights(model, on);
        if (on) ops->setEmission(model, kEmissionWhite);
    }
}

}  // namespace btl
