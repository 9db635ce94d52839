/*
 * Carries the battle's player model and condition mark calls to the character manager and effect
 * manager singletons. The port classes hold no state of their own: the handle from a create call
 * is what the caller must pass back to the later calls. Much of the code is plain forwarding; the
 * rest fixes the battle's settings, such as the scene layer, and adapts signed battle values to
 * the managers' unsigned parameters.
 */
#include "user/battle/player_model/player_presentation.h"

#include "platform/nitro/math/matrix.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"

namespace btl {

namespace {

CCharacterMng& Mng() { return CCharacterMng::instance(); }

}  // namespace

// The model name is also passed as the third argument on both paths. With ownTexture the manager's
// separate own-texture call is used; the returned handle goes back unchanged, so a failure value
// is the caller's to check.
s32 CharacterMngPlayerPort::createAsync(const char* model, const char* texture, bool ownTexture)
{
    return ownTexture ? Mng().setCharacterAsyncOwnTexture(model, texture, model, kSceneLayer)
                      : Mng().setCharacterAsync(model, texture, model, kSceneLayer);
}

s32 CharacterMngPlayerPort::createNow(const char* model, const char* texture)
{
    return Mng().setCharacter(model, texture, model, kSceneLayer, 0);
}

void CharacterMngPlayerPort::release(s32 model) { Mng().deleteCharacter(model); }
bool CharacterMngPlayerPort::isAnyLoading() const { return Mng().isAnyLoading(); }
bool CharacterMngPlayerPort::isAnyMotionLoading() const { return Mng().isAnyMotionLoading(); }

void CharacterMngPlayerPort::addMotion(s32 model, const char* name, bool async)
{
    if (async) Mng().addMotionAsync(model, name);
    else Mng().addMotion(model, name);
}

void CharacterMngPlayerPort::removeMotion(s32 model, const char* name) { Mng().removeMotion(model, name); }
void CharacterMngPlayerPort::setHidden(s32 model, bool hidden) { Mng().setHidden(model, hidden); }
void CharacterMngPlayerPort::registerJoint(s32 model, const char* joint) { Mng().registerJoint(model, joint); }

// Applies the battle's fixed view clip, texture, polygon and shadow settings to one model, which
// must already have a handle. The shadow is tied to the joint named "kosi", so a model used here
// is expected to carry that joint name.
void CharacterMngPlayerPort::prepare(s32 model)
{
    CCharacterMng& mng = Mng();
    mng.setViewClip(model, false);
    mng.requestTextureRelease(model);
    mng.setPolygonMode(model, kPolygonMode);
    mng.setShadowType(model, kShadowType);
    mng.setShadowHeight(model, kShadowHeight);
    mng.setShadowJoint(model, "kosi", true);
}

void CharacterMngPlayerPort::reregisterShadowJoint(s32 model) { Mng().reregisterShadowJoint(model); }
void CharacterMngPlayerPort::setPosition(s32 model, const FixedVec3& p) { Mng().setPosition(model, &p); }
void CharacterMngPlayerPort::setRotation(s32 model, u16 x, u16 y, u16 z) { Mng().setRotation(model, x, y, z); }
void CharacterMngPlayerPort::setOffsetPosition(s32 model, const FixedVec3& p) { Mng().setOffsetPosition(model, &p); }
void CharacterMngPlayerPort::setScale(s32 model, const FixedVec3& s) { Mng().setScale(model, &s); }
void CharacterMngPlayerPort::setShadowScale(s32 model, const FixedVec3& s) { Mng().setShadowScale(model, &s); }
void CharacterMngPlayerPort::loadPalette(s32 model, const char* name) { Mng().loadPaletteFromFile(model, name); }

bool CharacterMngPlayerPort::isMotionRegistered(s32 model, s32 motion) const
{
    // The sign test has to come before the cast: motion -1 would otherwise be looked up as
    // 4294967295.
    return motion >= 0 && Mng().isMotionRegistered(model, static_cast<u32>(motion));
}

void CharacterMngPlayerPort::startMotion(s32 model, s32 motion, bool loop, s32 blend)
{
    // No sign test here, so a caller holding motion::kNone must filter it out first.
    Mng().startMotion(model, static_cast<u32>(motion), loop, blend);
}

s32 CharacterMngPlayerPort::getMotionId(s32 model) const { return Mng().getMotionId(model); }
s32 CharacterMngPlayerPort::getMotionFrame(s32 model) const { return Mng().getMotionFrame(model); }
s32 CharacterMngPlayerPort::getMotionLastFrame(s32 model) const { return Mng().getMotionLastFrame(model); }
void CharacterMngPlayerPort::setMotionFrame(s32 model, s32 frame) { Mng().setMotionFrame(model, frame); }
void CharacterMngPlayerPort::setMotionPause(s32 model, bool pause) { Mng().setMotionPause(model, pause); }
// A fade that steps below zero, say to -5, is held at 0 instead of wrapping to a huge unsigned
// percentage. Values above 100 are passed on as they are.
void CharacterMngPlayerPort::setAlpha(s32 model, s32 percent) { Mng().setAlpha(model, static_cast<u32>(percent < 0 ? 0 : percent)); }
s32 CharacterMngPlayerPort::getAlpha(s32 model) const { return Mng().getAlphaPercent(model); }
void CharacterMngPlayerPort::setShadowAlpha(s32 model, s32 percent) { Mng().setShadowAlpha(model, percent); }
s32 CharacterMngPlayerPort::getShadowAlpha(s32 model) const { return Mng().getShadowAlpha(model); }

// Carries a point given in the joint's space through the joint's current matrix. When the manager
// has no matrix to give, the result is false and out is left unwritten, so callers must test the
// result before reading it.
bool CharacterMngPlayerPort::getJointPoint(s32 model, const char* joint, const FixedVec3& local, FixedVec3* out) const
{
    FixedMatrix43 m{};
    if (!Mng().getJointMatrix(model, joint, &m, false)) return false;
    Matrix43MultVec(&local, &m, out);
    return true;
}

s32 EffectMngConditionMarks::create(s16 effect, s16 sub) { return eff::CEffectMng::instance().createEffect(effect, sub); }

void EffectMngConditionMarks::destroy(s32 handle)
{
    // A negative handle means no effect, so a mark that was never created can be destroyed without
    // a check by the caller.
    if (handle >= 0) eff::CEffectMng::instance().destroyEffect(static_cast<u32>(handle));
}

void EffectMngConditionMarks::setPosition(s32 handle, const FixedVec3& p)
{
    // The same rule holds for moving: a negative handle is ignored.
    if (handle >= 0) eff::CEffectMng::instance().setEffectPosition(static_cast<u32>(handle), p.x, p.y, p.z);
}

}  // namespace btl
