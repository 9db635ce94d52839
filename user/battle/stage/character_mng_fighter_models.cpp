/*
 * Passes the battle rules' requests about a fighter's model on to the character manager. Most
 * calls go straight through; the others convert between the two sides' number formats, such as
 * angles, motion numbers, frames and alpha. Nothing is stored here, so what a getter returns is
 * the manager's current state.
 */
#include "user/battle/stage/character_mng_fighter_models.h"

#include "user/egs/character_mng.h"

namespace btl {

namespace {

CCharacterMng& Mng() { return CCharacterMng::instance(); }

}  // namespace

bool CharacterMngFighterModels::isLoading(s32 model) const { return Mng().isLoading(model); }

void CharacterMngFighterModels::setPosition(s32 model, const FixedVec3& position) { Mng().setPosition(model, &position); }

void CharacterMngFighterModels::setRotation(s32 model, s32 x, s32 y, s32 z)
{
    // The casts keep the low 16 bits, so angles wrap: -16384 is stored as 49152.
    Mng().setRotation(model, static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(z));
}

void CharacterMngFighterModels::getRotation(s32 model, s32* x, s32* y, s32* z) const
{
    // Read back unsigned, so an angle set as a negative number returns as its 0 to 65535
    // equivalent.
    u16 rx = 0, ry = 0, rz = 0;
    Mng().getRotation(model, &rx, &ry, &rz);
    *x = rx;
    *y = ry;
    *z = rz;
}

bool CharacterMngFighterModels::hasMotion(s32 model, s32 motion) const
{
    // The sign is tested before the cast, which would turn -1 into the huge motion number
    // 0xFFFFFFFF.
    return motion >= 0 && Mng().isMotionRegistered(model, static_cast<u32>(motion));
}

void CharacterMngFighterModels::startMotion(s32 model, s32 motion, bool loop, s32 blend)
{
    // Has no test for negative numbers; a caller unsure of a motion asks hasMotion() first.
    Mng().startMotion(model, static_cast<u32>(motion), loop, blend);
}

bool CharacterMngFighterModels::isMotionEnd(s32 model) const { return Mng().isMotionEnd(model); }

s32 CharacterMngFighterModels::getMotionId(s32 model) const { return Mng().getMotionId(model); }

// The character manager counts whole frames; the fighters read 20.12.
Fixed32 CharacterMngFighterModels::getMotionFrame(s32 model) const
{
    // Frame 3 becomes 12288, which is 3.0.
    return static_cast<Fixed32>(static_cast<u32>(Mng().getMotionFrame(model)) << 12);
}

void CharacterMngFighterModels::setMotionSpeed(s32 model, Fixed32 speed) { Mng().setMotionSpeed(model, speed); }

void CharacterMngFighterModels::setAlpha(s32 model, s32 percent)
{
    // Only the lower end is limited here; a percentage above 100 goes on to the manager as it is.
    Mng().setAlpha(model, static_cast<u32>(percent < 0 ? 0 : percent));
}

// Any negative value gives the materials their own alpha back.
void CharacterMngFighterModels::setAlphaRaw(s32 model, s32 raw)
{
    constexpr s32 kOpaque = 31;
    // Raw alpha runs from 0 to 31, so 40 becomes 31. All bits set is the value that stands for the
    // materials' own alpha.
    Mng().setAlphaRaw(model, raw < 0 ? 0xFFFFFFFFu : static_cast<u32>(raw > kOpaque ? kOpaque : raw));
}

s32 CharacterMngFighterModels::getAlphaPercent(s32 model) const { return Mng().getAlphaPercent(model); }

// Unlike setAlpha(), a negative percentage is passed on unchanged.
void CharacterMngFighterModels::setShadowAlpha(s32 model, s32 percent) { Mng().setShadowAlpha(model, percent); }

s32 CharacterMngFighterModels::getShadowAlpha(s32 model) const { return Mng().getShadowAlpha(model); }

void CharacterMngFighterModels::setShadowScale(s32 model, const FixedVec3& scale) { Mng().setShadowScale(model, &scale); }

void CharacterMngFighterModels::setPolygonMode(s32 model, u32 mode) { Mng().setPolygonMode(model, mode); }

void CharacterMngFighterModels::setLightMask(s32 model, u32 mask) { Mng().setLightMask(model, mask); }

void CharacterMngFighterModels::setMaterial(s32 model, u16 ambient, u16 diffuse)
{
    // Two separate manager calls, so both colours are replaced together even if one stays the
    // same.
    Mng().setAmbient(model, ambient);
    Mng().setDiffuse(model, diffuse);
}

void CharacterMngFighterModels::setEmission(s32 model, u16 colour) { Mng().setEmission(model, colour); }

ds::sys3d::CModel* CharacterMngFighterModels::getModel(s32 model) { return Mng().getModel(model); }

void CharacterMngFighterModels::getMatrix(s32 model, FixedMatrix43* out) const { Mng().getMatrix(model, out); }

bool CharacterMngFighterModels::getJointMatrix(s32 model, const char* joint, FixedMatrix43* out, bool recompute)
{
    return Mng().getJointMatrix(model, joint, out, recompute);
}

}  // namespace btl
