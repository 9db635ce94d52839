/*
 * Passes each special-model operation on to the one shared CCharacterMng. The object keeps no
 * state of its own, so the model number handed in is what ties one call to the next. Calls that
 * take an async flag use it to pick between two forms of the same manager request, and
 * isSubTextureReady is there to ask about the sub-texture. Some values are clamped or narrowed on
 * the way to the ranges the manager's parameters take.
 */
#include "user/battle/monster_model/character_mng_special_models.h"

#include "user/egs/character_mng.h"

namespace btl {

s32 CharacterMngSpecialModels::createSameName(const char* name, bool async)
{
    CCharacterMng& mng = CCharacterMng::instance();
    return async ? mng.setCharacterAsyncSameName(name, kSceneLayer) : mng.setCharacterSameName(name, kSceneLayer);
}

void CharacterMngSpecialModels::setTextureAnimationFrame(s32 model, u32 kind, s32 frame, bool pause)
{
    CCharacterMng& mng = CCharacterMng::instance();
    // A negative frame leaves the animation where it is, so a caller can pause or resume it
    // without a jump.
    if (frame >= 0) mng.setAnimationFrame(model, frame, kind);
    mng.setAnimationPause(model, pause, kind);
}

void CharacterMngSpecialModels::setEmission(s32 model, u16 colour) { CCharacterMng::instance().setEmission(model, colour); }

void CharacterMngSpecialModels::setPolygonMode(s32 model, u32 mode) { CCharacterMng::instance().setPolygonMode(model, mode); }

void CharacterMngSpecialModels::setLights(s32 model, bool on)
{
    if (on) CCharacterMng::instance().enableLights(model);
    else CCharacterMng::instance().disableLights(model);
}

// Narrowing an angle to 16 bits drops whole turns: 0x10000 becomes 0, and -0x4000 becomes 0xC000,
// the same direction.
void CharacterMngSpecialModels::place(s32 model, const FixedVec3& position, const FixedVec3& rotation,
                                      const FixedVec3& scale)
{
    CCharacterMng& mng = CCharacterMng::instance();
    mng.setPosition(model, &position);
    // Angles are 16-bit steps; the words carry them in their low bits.
    mng.setRotation(model, static_cast<u16>(rotation.x), static_cast<u16>(rotation.y), static_cast<u16>(rotation.z));
    mng.setScale(model, &scale);
}

void CharacterMngSpecialModels::setShadowHeight(s32 model, Fixed32 height)
{
    CCharacterMng::instance().setShadowHeight(model, height);
}

void CharacterMngSpecialModels::setShadowType(s32 model, s32 type) { CCharacterMng::instance().setShadowType(model, type); }

void CharacterMngSpecialModels::setModelAlpha(s32 model, s32 percent)
{
    // A negative percentage is raised to 0 first, because the unsigned cast would turn -1 into
    // 4294967295. No upper limit is applied here.
    CCharacterMng::instance().setAlpha(model, static_cast<u32>(percent < 0 ? 0 : percent));
}

void CharacterMngSpecialModels::setModelShadowAlpha(s32 model, s32 alpha)
{
    // Clamped before the narrowing to 8 bits, which would otherwise wrap: 256 would come out as 0
    // and -1 as 255. An alpha of 40 becomes 31.
    const s32 raw = alpha < 0 ? 0 : (alpha > 31 ? 31 : alpha);
    CCharacterMng::instance().setShadowAlphaRaw(model, static_cast<u8>(raw));
}

void CharacterMngSpecialModels::addMotion(s32 model, const char* name, bool async)
{
    if (async) CCharacterMng::instance().addMotionAsync(model, name);
    else CCharacterMng::instance().addMotion(model, name);
}

void CharacterMngSpecialModels::setSubTexture(s32 model, const char* name, bool async)
{
    if (async) CCharacterMng::instance().setSubTextureAsync(model, name);
    else CCharacterMng::instance().setSubTexture(model, name);
}

bool CharacterMngSpecialModels::isSubTextureReady(s32 model) const { return CCharacterMng::instance().isSubTextureReady(model); }

}  // namespace btl
