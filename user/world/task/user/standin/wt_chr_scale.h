// STAND-IN for the character scaling task until the field's character tasks are built
// (orv_standin_chr_scale): it takes the character, the target scale and the frame count,
// and on its first update gives the model and its shadow the target scale and finishes.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/task/world_task.h"

namespace object {
class CharacterObject;
}

namespace world {

class WTChrScale : public WorldTask {
public:
    // A null character is fatal.
    WTChrScale(object::CharacterObject* character, const FixedVec3& target, s32 frames);

    void wtUpdateTask() override;

    object::CharacterObject* character() const { return m_character; }
    const FixedVec3& target() const { return m_target; }
    s32 frames() const { return m_frames; }

private:
    object::CharacterObject* m_character;
    FixedVec3 m_target;
    s32 m_frames;
};
static_assert(sizeof(WTChrScale) <= kWorldTaskUnitSize);

}  // namespace world
