/*
 * Steps a monster through three expressions, runs the aura effect tied to them and edits element
 * bits. The step is kept in character variable 0. returnExpression sets variable 1, after which
 * the next model state request that shows the model creates the aura. The aura then follows the
 * fighter until a sink, a model release or the destructor ends it; auraEffect is -1 while there is
 * none. The element methods change shared monster records as well as this fighter.
 */
#include "user/rules/battle/special/expressions.h"

#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/monster/monster_model_ops.h"

namespace btl {
namespace {
AuraEffects* g_aura = nullptr;
constexpr u32 kExpressionVar = 0;
constexpr u32 kReturnedVar = 1;
constexpr u32 kChangeMotion = 301;
constexpr u32 kReturnMotion = 401;
constexpr s32 kExpressionCount = 3;
}  // namespace

AuraEffects* setAuraEffects(AuraEffects* effects)
{
    AuraEffects* before = g_aura;
    g_aura = effects;
    return before;
}

BattleQuorvel::~BattleQuorvel() { destroyAura(); }

void BattleQuorvel::playOnce(u32 motion)
{
    if (MonsterModelOps* ops = monsterModelOps(); ops && modelIndex >= 0) ops->startMotion(modelIndex, motion, false, kBlendFrames);
}

void BattleQuorvel::changeExpression()
{
    const s32 e = getCharacterVariable(kExpressionVar);
    // The motion is chosen from the step before it advances: at 2 it plays 303 and wraps to 0. A
    // value outside 0-2 plays nothing.
    if (e >= 0 && e < kExpressionCount) playOnce(kChangeMotion + static_cast<u32>(e));
    setCharacterVariable(kExpressionVar, (e + 1) % kExpressionCount);
}

void BattleQuorvel::returnExpression()
{
    const s32 e = getCharacterVariable(kExpressionVar);
    if (e >= 0 && e < kExpressionCount) playOnce(kReturnMotion + static_cast<u32>(e));
    // Steps backwards with a wrap: at 0 it plays 401 and goes to 2, at 2 it plays 403 and goes to
    // 1.
    setCharacterVariable(kExpressionVar, e - 1 < 0 ? 2 : e - 1);
    setCharacterVariable(kReturnedVar, 1);
}

bool BattleQuorvel::mbCreateModel()
{
    setCharacterVariable(kExpressionVar, 0);
    return BattleMonster::mbCreateModel();
}

void BattleQuorvel::onModelStateRequest()
{
    BattleMonster::onModelStateRequest();
    // Evaluated after the base call, which may change the state. An existing aura is hidden, not
    // destroyed, while the model is not shown.
    const bool shown = displayState == kModelReady && pendingModelState == 1;
    if (shown && getCharacterVariable(kReturnedVar) == 1) createAura();
    if (auraEffect != -1 && g_aura) g_aura->setVisible(auraEffect, shown);
}

void BattleQuorvel::createAura()
{
    // Keeps it to one aura, so repeated state requests do not create a second and lose the first
    // handle.
    if (auraEffect != -1 || !g_aura) return;
    FixedVec3 at{};
    if (!getPosition(&at)) at = homePosition;
    auraPosition = at;
    auraEffect = g_aura->create(kAuraEffect, kAuraSubIndex, at);
}

void BattleQuorvel::applyPosition()
{
    BattleMonster::applyPosition();
    if (auraEffect != -1 && g_aura) {
        auraPosition = position;
        g_aura->move(auraEffect, position);
    }
}

void BattleQuorvel::startSink(s32 frames)
{
    // Zero frames ends the aura at once, which also keeps a zero out of the division in
    // mbUpdateModel.
    if (frames != 0) {
        sinkActive = 1;
        sinkFrames = frames;
        sinkCounter = 0;
    } else {
        destroyAura();
    }
}

void BattleQuorvel::mbUpdateModel()
{
    if (sinkActive) {
        ++sinkCounter;
        // The drop is a fixed-point fraction, 4096 being 1.0, times the depth. On update 2 of 8 it
        // is -8192 / 8 = -1024, a quarter of the depth; on update 8 it is the full depth, and the
        // aura is destroyed in that same update.
        const s32 drop = (-4096 * sinkCounter) / sinkFrames * kSinkDepth;
        auraPosition = {homePosition.x, homePosition.y + drop, homePosition.z};
        if (auraEffect != -1 && g_aura) g_aura->move(auraEffect, auraPosition);
        if (sinkCounter >= sinkFrames) {
            destroyAura();
            sinkActive = 0;
        }
    }
    // Taken before the base update so that the moment loading ends can be seen; the expressions
    // then start again from 0.
    const bool wasLoading = isModelLoading();
    BattleMonster::mbUpdateModel();
    if (wasLoading && displayState == kModelReady) setCharacterVariable(kExpressionVar, 0);
}

void BattleQuorvel::mbReleaseModel()
{
    destroyAura();
    BattleMonster::mbReleaseModel();
}

void BattleQuorvel::destroyAura()
{
    if (auraEffect != -1 && g_aura) g_aura->destroy(auraEffect);
    // The handle is dropped even when no effects object is installed, so calling this again does
    // nothing.
    auraEffect = -1;
}

template <typename Change>
void BattleQuorvel::changeRecords(u32 offset, Change change)
{
    // The edit outlasts this fighter and reaches everything that reads these records later. Ids
    // without a record are skipped.
    for (s32 id : kSharedRecords) {
        const MonsterParameter* r = MonsterManager::instance().findMonster(id);
        if (!r) continue;
        // The master record is the program's copy in memory; its word is changed in place.
        u8* word = const_cast<u8*>(reinterpret_cast<const u8*>(r)) + offset;
        // The word is read and written back low byte first, so the offset need not be aligned; it
        // must lie inside the record.
        const u16 v = change(static_cast<u16>(word[0] | (word[1] << 8)));
        word[0] = static_cast<u8>(v);
        word[1] = static_cast<u8>(v >> 8);
    }
}

void BattleQuorvel::addAbsorbBits(u16 m)
{
    changeRecords(kAbsorbAt, [m](u16 v) { return static_cast<u16>(v | m); });
    // The fighter's base block is changed separately from the records, so both must be updated or
    // they would disagree. Adding 0x0002 to 0x0005 gives 0x0007.
    baseDefenceBlock.absorbElements |= m;
}

void BattleQuorvel::addWeakBits(u16 m)
{
    changeRecords(kWeakAt, [m](u16 v) { return static_cast<u16>(v | m); });
    // Weak elements are kept in the magic block, unlike absorb and resist, which are in the
    // defence block.
    baseMagicBlock.weakElements |= m;
}

void BattleQuorvel::removeAbsorbBits(u16 m)
{
    // Clears only the bits in m: removing 0x0002 from 0x0007 leaves 0x0005, and bits not set stay
    // clear.
    changeRecords(kAbsorbAt, [m](u16 v) { return static_cast<u16>(v & ~m); });
    baseDefenceBlock.absorbElements &= static_cast<u16>(~m);
}

void BattleQuorvel::removeResistBits(u16 m)
{
    changeRecords(kResistAt, [m](u16 v) { return static_cast<u16>(v & ~m); });
    baseDefenceBlock.resistElements &= static_cast<u16>(~m);
}

void BattleQuorvel::removeWeakBits(u16 m)
{
    changeRecords(kWeakAt, [m](u16 v) { return static_cast<u16>(v & ~m); });
    baseMagicBlock.weakElements &= static_cast<u16>(~m);
}

}  // namespace btl
