/*
 * Applies a target scale to a character's model and its shadow in a single update, then marks the
 * task finished so that the task loop deletes it.
 */
#include "user/world/task/user/standin/wt_chr_scale.h"

#include "platform/base/panic.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"

namespace world {

WTChrScale::WTChrScale(object::CharacterObject* character, const FixedVec3& target, s32 frames)
    : WorldTask(nullptr), m_character(character), m_target(target), m_frames(frames)
{
    if (!m_character) ORV_PANIC("user/world/task/user/standin/wt_chr_scale", "Pointer must not be NULL (chr_)");
}

void WTChrScale::wtUpdateTask()
{
    const s32 model = m_character->modelIndex;
    // A negative index skips both scale calls, yet the task still finishes.
    if (model >= 0) {
        object::characterModels().setScale(model, &m_target);
        object::characterModels().setShadowScale(model, &m_target);
    }
    wtSetFinished(this);
}

}  // namespace world
