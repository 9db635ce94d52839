/*
 * Passes each monster model operation on to the scene's character manager, which is fetched anew
 * for every call, so the object holds no state of its own. The index a create call returns is the
 * handle for all later calls on that model, and a negative one means that no model was made. A
 * model is created first, then set up and placed, and then its motions are added and played. The
 * caller keeps the index and releases it.
 */
#include "user/battle/monster_model/character_mng_monster_models.h"

#include "user/egs/character_mng.h"

namespace btl {

s32 CharacterMngMonsterModels::createAsync(const char* model, const char* texture)
{
    // The model's name is passed twice, as the first and the third argument; the texture has its
    // own name.
    return CCharacterMng::instance().setCharacterAsyncFull(model, texture, model, kSceneLayer);
}

s32 CharacterMngMonsterModels::createNow(const char* model, const char* texture, const char* motion)
{
    CCharacterMng& mng = CCharacterMng::instance();
    const s32 index = mng.setCharacterFull(model, texture, model, kSceneLayer);
    // The motion is added only to a model that was really made. A negative index goes back to the
    // caller unchanged, and the caller has to test it.
    if (index >= 0) mng.addMotion(index, motion);
    return index;
}

// The class keeps no list of what it created, so each model stays until its owner releases it
// here.
void CharacterMngMonsterModels::release(s32 model) { CCharacterMng::instance().deleteCharacter(model); }

// The question covers the whole manager and not one model, so another character's load also keeps
// the answer true.
bool CharacterMngMonsterModels::isAnyLoading() const { return CCharacterMng::instance().isAnyLoading(); }

bool CharacterMngMonsterModels::isAnyMotionLoading() const { return CCharacterMng::instance().isAnyMotionLoading(); }

void CharacterMngMonsterModels::addMotionAsync(s32 model, const char* motion)
{
    CCharacterMng::instance().addMotionAsync(model, motion);
}

// Needs the index of a successful create call, as it is handed on without a test.
void CharacterMngMonsterModels::finishSetup(s32 model, u16 emission, s32 shadowType, Fixed32 shadowHeight,
                                            s32 shadowAlpha)
{
    CCharacterMng& mng = CCharacterMng::instance();
    mng.setPolygonMode(model, kPolygonMode);
    mng.setEmission(model, emission);
    mng.setShadowType(model, shadowType);
    mng.setShadowHeight(model, shadowHeight);
    mng.setShadowAlpha(model, shadowAlpha);
}

void CharacterMngMonsterModels::setHidden(s32 model, bool hidden) { CCharacterMng::instance().setHidden(model, hidden); }

void CharacterMngMonsterModels::place(s32 model, const FixedVec3& position, u16 angleY, const FixedVec3& scale,
                                      const FixedVec3& shadowScale)
{
    CCharacterMng& mng = CCharacterMng::instance();
    mng.setPosition(model, &position);
    // Monsters turn only about the vertical axis; the other two angles are set to 0 each time.
    mng.setRotation(model, 0, angleY, 0);
    mng.setScale(model, &scale);
    mng.setShadowScale(model, &shadowScale);
}

bool CharacterMngMonsterModels::isMotionRegistered(s32 model, u32 motion) const
{
    return CCharacterMng::instance().isMotionRegistered(model, motion);
}

s32 CharacterMngMonsterModels::getMotionId(s32 model) const { return CCharacterMng::instance().getMotionId(model); }

bool CharacterMngMonsterModels::isMotionEnd(s32 model) const { return CCharacterMng::instance().isMotionEnd(model); }

void CharacterMngMonsterModels::startMotion(s32 model, u32 motion, bool loop, s32 blend)
{
    CCharacterMng::instance().startMotion(model, motion, loop, blend);
}

void CharacterMngMonsterModels::registerJoint(s32 model, const char* joint)
{
    CCharacterMng::instance().registerJoint(model, joint);
}

s32 CharacterMngMonsterModels::getMotionLastFrame(s32 model) const
{
    return CCharacterMng::instance().getMotionLastFrame(model);
}

void CharacterMngMonsterModels::setMotionFrame(s32 model, s32 frame) { CCharacterMng::instance().setMotionFrame(model, frame); }

void CharacterMngMonsterModels::setMotionPause(s32 model, bool pause) { CCharacterMng::instance().setMotionPause(model, pause); }

}  // namespace btl
