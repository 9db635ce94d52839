/*
 * Lets a body fighter and two arm fighters act on the one model held in the body's modelIndex.
 * linkArmParts has to run before the parts work together, because the arms reach the model through
 * mainBody and the look is computed from arm1 and arm2, all null until then. When a part falls,
 * armPartsOnFall either lets it vanish or has the body choose a new texture frame from the parts
 * still standing; reviving an arm chooses the frame again. Calls made here on the model interfaces
 * are skipped when none is installed or the model index is negative.
 */
#include "user/rules/battle/special/arm_parts.h"

#include <initializer_list>

#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/special/special_model_ops.h"

namespace btl {
namespace {
constexpr s32 kPolygonNormal = 0;
constexpr s32 kPolygonHighlight = 2;
constexpr s32 kHighlightCondition = 21;
constexpr s32 kHpZeroFlag = 48;

struct ColourCondition {
    s32 condition;
    u16 colour;
};
// Tested in this order; the first held by any part decides.
constexpr ColourCondition kColourConditions[] = {
    {14, 0x3DFF}, {17, 0x3DEF}, {18, 0x3EBF}, {20, 0x3FEF}, {21, 0x7FFF}, {22, 0x7DEF},
};

// A null part counts as down, so an arm that was never linked neither keeps the boss up nor shows
// as standing in the look.
bool stands(const BattleMonster* part) { return part && part->canAct(); }

void pauseLook(s32 model, s32 frame)
{
    if (SpecialModelOps* ops = specialModelOps(); ops && model >= 0) {
        ops->setTextureAnimationFrame(model, BattleMotherHalbrick::kLookAnimation, frame, true);
    }
}
}  // namespace

// ---- main body

bool BattleMotherHalbrick::mbCreateModel()
{
    BattleMonster::mbCreateModel();
    shownFrame = 0;
    // Frame 0 is what lookFrame gives with all three parts standing. It is set directly, so the
    // arms need not be linked yet.
    pauseLook(modelIndex, 0);
    return true;
}

void BattleMotherHalbrick::mbUpdateModel()
{
    // Read before the base update, which can finish the load. Only the update that goes from
    // loading to ready resets the look; later ones leave the frame set by updatePartsLook alone.
    const bool wasLoading = isModelLoading();
    BattleMonster::mbUpdateModel();
    if (wasLoading && displayState == kModelReady) {
        shownFrame = 0;
        pauseLook(modelIndex, 0);
    }
}

void BattleMotherHalbrick::mbReleaseModel()
{
    // A body that falls first must keep the model, since the arms still standing are drawn and
    // moved through it.
    if (allPartsDown()) BattleMonster::mbReleaseModel();
}

bool BattleMotherHalbrick::mbIsActionMotionEnd() const
{
    const MonsterModelOps* ops = monsterModelOps();
    // Without a model there is nothing to wait for, so the motion counts as ended. With one, the
    // motion id must match too: another motion that has ended does not count.
    if (!ops || modelIndex < 0) return true;
    return ops->getMotionId(modelIndex) == static_cast<s32>(kActionMotion) && ops->isMotionEnd(modelIndex);
}

void BattleMotherHalbrick::mbPlayActionMotion()
{
    if (MonsterModelOps* ops = monsterModelOps(); ops && modelIndex >= 0) ops->startMotion(modelIndex, kActionMotion, false, 0);
}

bool BattleMotherHalbrick::allPartsDown() const { return !stands(this) && !stands(arm1) && !stands(arm2); }

s32 BattleMotherHalbrick::lookFrame() const
{
    const bool a1 = stands(arm1), a2 = stands(arm2), body = stands(this);
    if (!a1 && !a2 && !body) return kNoModelFrame;
    // Arm 1 down adds 2, arm 2 down adds 1 and the body down adds 4. Body and arm 2 standing with
    // arm 1 down give 0 + 2 + 0 = 2; only arm 1 standing gives 4 + 0 + 1 = 5. The sum 7 cannot
    // occur, as all parts down has already returned -1.
    const s32 arms = (a1 ? 0 : 2) + (a2 ? 0 : 1);
    return (body ? 0 : 4) + arms;
}

void BattleMotherHalbrick::updatePartsLook()
{
    shownFrame = lookFrame();
    if (shownFrame == kNoModelFrame) {
        // lookFrame has just found no part standing, so the test in this class's own
        // mbReleaseModel is already met and the base release is called directly.
        BattleMonster::mbReleaseModel();
        return;
    }
    if (SpecialModelOps* ops = specialModelOps(); ops && modelIndex >= 0) {
        ops->setTextureAnimationFrame(modelIndex, kLookAnimation, shownFrame, true);
    }
}

bool BattleMotherHalbrick::mbHasColourCondition() const
{
    for (const ColourCondition& c : kColourConditions) {
        for (const BattleMonster* part : {static_cast<const BattleMonster*>(this), static_cast<const BattleMonster*>(arm1),
                                          static_cast<const BattleMonster*>(arm2)}) {
            if (part && part->conditions.test(c.condition)) return true;
        }
    }
    return false;
}

void BattleMotherHalbrick::mbApplyColourCondition()
{
    SpecialModelOps* ops = specialModelOps();
    // The condition order outranks the part order. With 17 on the body and 14 on arm 2, condition
    // 14 is tried on all three parts first, so the colour is 0x3DFF.
    for (const ColourCondition& c : kColourConditions) {
        for (const BattleMonster* part : {static_cast<const BattleMonster*>(this), static_cast<const BattleMonster*>(arm1),
                                          static_cast<const BattleMonster*>(arm2)}) {
            if (!part || !part->conditions.test(c.condition)) continue;
            // Recorded even when there is no model to colour.
            appliedColour = c.colour;
            if (ops && modelIndex >= 0) {
                ops->setEmission(modelIndex, c.colour);
                // Condition 21 alone takes the highlight mode; the others set the normal mode,
                // which also ends a highlight left from before.
                ops->setPolygonMode(modelIndex, c.condition == kHighlightCondition ? kPolygonHighlight : kPolygonNormal);
            }
            return;
        }
    }
    // No part holds a listed condition, so a highlight mode set earlier must not stay on the
    // model.
    appliedColour = 0;
    if (ops && modelIndex >= 0) ops->setPolygonMode(modelIndex, kPolygonNormal);
}

// ---- arm

bool BattleMotherHalbrickArm::mbCreateModel()
{
    // An arm loads nothing and is ready at once; its own modelIndex is not set here.
    displayState = kModelReady;
    return true;
}

void BattleMotherHalbrickArm::mbUpdateModel() { displayState = kModelReady; }

void BattleMotherHalbrickArm::mbReleaseModel()
{
    // Does nothing while any part stands. Once the last is down, the call passes the body's own
    // test as well and frees the shared model.
    if (mainBody && mainBody->allPartsDown()) mainBody->mbReleaseModel();
}

bool BattleMotherHalbrickArm::mbRevive()
{
    // An arm with HP left is not touched and reports false.
    if (hp.current > 0) return false;
    active = 1;
    resetAction();
    turnIndex = 0;
    conditions.clearAll();
    hp.current = hp.maximum;
    ownMp.current = ownMp.maximum;
    // mp is a pointer; it is aimed at the arm's own pool, which was just refilled.
    mp = &ownMp;
    clearBattleFlag(kHpZeroFlag);
    // Comes after the arm's state is restored, because lookFrame asks canAct and would otherwise
    // still draw the arm as down.
    if (mainBody) mainBody->updatePartsLook();
    return true;
}

bool BattleMotherHalbrickArm::mbIsActionMotionEnd() const
{
    const MonsterModelOps* ops = monsterModelOps();
    // An unlinked arm reports its motion as ended, so a caller waiting for the end is not held up.
    if (!ops || !mainBody || mainBody->modelIndex < 0) return true;
    return ops->getMotionId(mainBody->modelIndex) == static_cast<s32>(actionMotion()) && ops->isMotionEnd(mainBody->modelIndex);
}

void BattleMotherHalbrickArm::mbPlayActionMotion()
{
    MonsterModelOps* ops = monsterModelOps();
    if (ops && mainBody && mainBody->modelIndex >= 0) ops->startMotion(mainBody->modelIndex, actionMotion(), false, 0);
}

void BattleMotherHalbrickArm::mbPlayIdleMotion(s32 blendFrames)
{
    if (mainBody) mainBody->mbPlayIdleMotion(blendFrames);
}

// Always succeeds with the arm's own home position, without asking the shared model.
bool BattleMotherHalbrickArm::getPosition(FixedVec3* out) const
{
    *out = homePosition;
    return true;
}

bool BattleMotherHalbrickArm::isMotionEnd() const { return mainBody ? mainBody->isMotionEnd() : true; }

s32 BattleMotherHalbrickArm::getMotionId() const { return mainBody ? mainBody->getMotionId() : -1; }

// The model is shared, so fading one arm fades the whole boss.
void BattleMotherHalbrickArm::setAlpha(s32 percent)
{
    if (mainBody) mainBody->setAlpha(percent);
}

s32 BattleMotherHalbrickArm::getAlpha() const { return mainBody ? mainBody->getAlpha() : 0; }

// ---- the party's links and the death handling

void linkArmParts(BattleMonster* const* monsters, u32 count)
{
    // The body is looked for in a pass of its own, so arms listed ahead of it are linked too. The
    // casts rest on mbGetSpecialKind alone: a class that reports one of these kinds must be of the
    // matching type.
    BattleMotherHalbrick* body = nullptr;
    for (u32 i = 0; i < count && !body; ++i) {
        if (monsters[i] && monsters[i]->mbGetSpecialKind() == BattleMonster::kMainBodyKind) {
            body = static_cast<BattleMotherHalbrick*>(monsters[i]);
        }
    }
    if (!body) return;
    for (u32 i = 0; i < count; ++i) {
        if (!monsters[i] || monsters[i]->mbGetSpecialKind() != BattleMonster::kArmKind) continue;
        auto* arm = static_cast<BattleMotherHalbrickArm*>(monsters[i]);
        // Every arm whose id is not 166 goes to arm2; if two arms claim the same place, the later
        // one in the list keeps it.
        if (arm->getMonsterId() == BattleMotherHalbrick::kArm1MonsterId) body->arm1 = arm;
        else body->arm2 = arm;
        arm->mainBody = body;
    }
}

// Call it once the fallen part can no longer act, or it still counts as standing. If arm 1 falls
// while the others stand, the look becomes frame 2 and the result is false; when the last part
// falls the result is true and the look is not changed here.
bool armPartsOnFall(BattleMonster& fallen)
{
    BattleMotherHalbrick* body = nullptr;
    if (fallen.mbGetSpecialKind() == BattleMonster::kMainBodyKind) body = static_cast<BattleMotherHalbrick*>(&fallen);
    else if (fallen.mbGetSpecialKind() == BattleMonster::kArmKind) body = static_cast<BattleMotherHalbrickArm&>(fallen).mainBody;
    else return true;
    // An arm without a main body has no shared model: it vanishes like any monster.
    if (!body || body->allPartsDown()) return true;
    body->updatePartsLook();
    return false;
}

}  // namespace btl
