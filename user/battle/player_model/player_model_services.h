// What a party member's battle model needs from outside: its model in the character manager,
// its two hand item models, the condition mark effects, and the motion actions that play its
// motion states (built with the battle's action playback). The battle installs them; tests
// put recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class BattlePlayer;

// A member's model, by the character manager's record index.
class PlayerModelPort {
public:
    virtual ~PlayerModelPort() = default;
    // A negative index when the model cannot be made.
    virtual s32 createAsync(const char* model, const char* texture, bool ownTexture) = 0;
    virtual s32 createNow(const char* model, const char* texture) = 0;
    virtual void release(s32 model) = 0;
    // Any character of the manager still loading a model or texture, or motion files.
    virtual bool isAnyLoading() const = 0;
    virtual bool isAnyMotionLoading() const = 0;
    virtual void addMotion(s32 model, const char* name, bool async) = 0;
    virtual void removeMotion(s32 model, const char* name) = 0;
    virtual void setHidden(s32 model, bool hidden) = 0;
    virtual void registerJoint(s32 model, const char* joint) = 0;
    // The settings of a new model: view-volume test off, texture release asked for, polygon
    // mode 0, shadow type 1 at height 0.5 following the joint "kosi".
    virtual void prepare(s32 model) = 0;
    virtual void reregisterShadowJoint(s32 model) = 0;
    virtual void setPosition(s32 model, const FixedVec3& p) = 0;
    virtual void setRotation(s32 model, u16 x, u16 y, u16 z) = 0;
    virtual void setOffsetPosition(s32 model, const FixedVec3& p) = 0;
    virtual void setScale(s32 model, const FixedVec3& s) = 0;
    virtual void setShadowScale(s32 model, const FixedVec3& s) = 0;
    virtual void loadPalette(s32 model, const char* name) = 0;
    virtual bool isMotionRegistered(s32 model, s32 motion) const = 0;
    virtual void startMotion(s32 model, s32 motion, bool loop, s32 blend) = 0;
    virtual s32 getMotionId(s32 model) const = 0;
    virtual s32 getMotionFrame(s32 model) const = 0;
    virtual s32 getMotionLastFrame(s32 model) const = 0;
    virtual void setMotionFrame(s32 model, s32 frame) = 0;
    virtual void setMotionPause(s32 model, bool pause) = 0;
    virtual void setAlpha(s32 model, s32 percent) = 0;
    virtual s32 getAlpha(s32 model) const = 0;
    virtual void setShadowAlpha(s32 model, s32 percent) = 0;
    virtual s32 getShadowAlpha(s32 model) const = 0;
    // The registered joint's frame applied to a local point; false when the joint is not
    // registered.
    virtual bool getJointPoint(s32 model, const char* joint, const FixedVec3& local, FixedVec3* out) const = 0;
};

// The hand item models of the members (hand 0 right, 1 left), by party position.
class PlayerHandModels {
public:
    virtual ~PlayerHandModels() = default;
    // Loads the item's model and attaches it to the hand's joint of the member's model.
    virtual void load(s32 member, u32 hand, s32 item, s32 model, bool async) = 0;
    virtual void empty(s32 member, u32 hand) = 0;
    virtual bool hasModel(s32 member, u32 hand) const = 0;
    virtual bool isLoadPending(s32 member, u32 hand) const = 0;
    virtual void setShown(s32 member, u32 hand, bool shown) = 0;
    virtual void setAlpha(s32 member, u32 hand, s32 percent) = 0;
    virtual void followMotion(s32 member, u32 hand, s32 motion, bool loop, s32 blend) = 0;
    virtual void stopIdleMotion(s32 member, u32 hand) = 0;
    // The hand model's own step each frame, and a move to a point (a member in the air).
    virtual void update(s32 member, u32 hand) = 0;
    virtual void moveTo(s32 member, u32 hand, const FixedVec3& point) = 0;
};

// The looping effects of the condition marks.
class ConditionMarkEffects {
public:
    virtual ~ConditionMarkEffects() = default;
    // A handle, or -1 when none could be made.
    virtual s32 create(s16 effect, s16 sub) = 0;
    virtual void destroy(s32 handle) = 0;
    virtual void setPosition(s32 handle, const FixedVec3& p) = 0;
};

// The motion actions behind motion states 0-41.
class PlayerMotionActions {
public:
    virtual ~PlayerMotionActions() = default;
    virtual bool has(s32 state) const = 0;
    virtual void start(s32 state, BattlePlayer& player) = 0;
    // True when the state is over.
    virtual bool update(s32 state, BattlePlayer& player) = 0;
    virtual void end(s32 state, BattlePlayer& player) = 0;
};

// Whether condition n's record in the condition table carries flag k.
using ConditionFlagLookup = bool (*)(s32 condition, s32 flag);

struct PlayerModelServices {
    ConditionFlagLookup conditionFlag = nullptr;  // null: the game's condition table
    PlayerModelPort* port = nullptr;
    PlayerHandModels* hands = nullptr;
    ConditionMarkEffects* marks = nullptr;
    PlayerMotionActions* actions = nullptr;
};

}  // namespace btl
