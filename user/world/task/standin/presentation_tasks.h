// STAND-INS for the field's world tasks that event commands create, until the field's own
// tasks are built (orv_standin_presentation_tasks): the background alpha fader, the event
// sprite's alpha fade, the effect that follows a character, and the ground-attribute sound
// and effect tasks. Each keeps the parameters it was made with and does nothing per frame.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/task/world_task.h"

namespace object {
class MapObject;
}
namespace sys2d {
class Sprite3d;
}

namespace world {

class WTBGAlphaFader : public WorldTask {
public:
    static constexpr const char* kName = "bg alpha fade";
    explicit WTBGAlphaFader(const u32 values[6]);
    u32 values[6];
};

class WTSpriteAlphaFade : public WorldTask {
public:
    static constexpr const char* kName = "sprite alpha";
    WTSpriteAlphaFade(sys2d::Sprite3d* sprite, u32 a, u32 b, u32 c);
    sys2d::Sprite3d* sprite;
    u32 a, b, c;
};

class WTFollowCharacterEffect : public WorldTask {
public:
    static constexpr const char* kName = "chr_foll_eff";
    WTFollowCharacterEffect(object::MapObject* character, s32 effect, const FixedVec3& offset);
    object::MapObject* character;
    s32 effect;
    FixedVec3 offset;
};

// The sound tasks' parameters: archive, sequence, form, the two preset bytes and (alarm and
// action-moving tasks) one more value.
struct AttrSoundParams {
    object::MapObject* watched = nullptr;
    u16 archive = 0;
    u16 sequence = 0;
    u16 form = 0;
    u8 presetHigh = 0;
    u8 presetLow = 0;
    u16 value = 0;
};

struct AttrEffectParams {
    object::MapObject* watched = nullptr;
    u32 values[7] = {};
};

enum class AttrTaskKind : u8 { Alarm, TrapIn, TrapOut, ActionMoving, AlarmWalking, AlarmRunning, AlarmWaiting };

// The two lists the field keeps: attribute sound tasks and attribute effect tasks, oldest
// first.
class WTAttrSoundTask : public WorldTask {
public:
    WTAttrSoundTask(AttrTaskKind kind, const char* name, const AttrSoundParams& params);
    ~WTAttrSoundTask() override;
    AttrTaskKind kind;
    AttrSoundParams params;
    WTAttrSoundTask* nextInList = nullptr;
};

class WTAttrEffectTask : public WorldTask {
public:
    WTAttrEffectTask(AttrTaskKind kind, const AttrEffectParams& params);
    ~WTAttrEffectTask() override;
    AttrTaskKind kind;
    AttrEffectParams params;
    WTAttrEffectTask* nextInList = nullptr;
};

WTAttrSoundTask* attrSoundTaskHead();
WTAttrEffectTask* attrEffectTaskHead();

}  // namespace world
