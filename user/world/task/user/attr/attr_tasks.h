// Ground-attribute tasks: each watches the kind of ground under the player (the battle-map
// row of the map parameters indexed by the player's area attribute) and, when it matches,
// plays an effect (by the player's movement) or a sound (while moving, as an alarm, or on
// stepping onto or off a trap). Every task of a family sits in the family's list so the
// walking state can pause and resume them all and a map jump can delete them all.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/utility/ds_linklist.h"
#include "user/world/task/world_task.h"

namespace object {
class PCObject;
}

namespace world {

// The ground kind under the player: -1 without a player, an area attribute or a row.
s32 attrGroundKind(const object::PCObject* player);

struct AttrEffectParams {
    const char* name;
    object::PCObject* player;
    s32 groundKind;
    FixedVec3 offset;
    u16 effectId;
    u16 effectSub;
    s32 interval;
};

class WTAttrEffect : public WorldTask {
public:
    explicit WTAttrEffect(const AttrEffectParams& p);
    ~WTAttrEffect() override;
    void wtUpdateTask() override;

    // Where an effect goes (tests put a recorder in; the default is the effect manager).
    using Emitter = void (*)(u16 effectId, u16 effectSub, const FixedVec3& at);
    static void setEmitter(Emitter emitter);

    static void resumeAll();
    static void pauseAll();
    static void deleteAll();
    static u32 count();

protected:
    virtual bool movementHolds(u32 moveFlags) const = 0;

private:
    ds::SLNode m_node;
    object::PCObject* m_player;
    s32 m_groundKind;
    FixedVec3 m_offset;
    u32 m_effectId;
    u32 m_effectSub;
    s32 m_interval;
    s32 m_countdown = 0;
};

class WTAlarmRunningAttrEffect : public WTAttrEffect {
public:
    using WTAttrEffect::WTAttrEffect;
protected:
    bool movementHolds(u32 moveFlags) const override;
};
class WTAlarmWalkingAttrEffect : public WTAttrEffect {
public:
    using WTAttrEffect::WTAttrEffect;
protected:
    bool movementHolds(u32 moveFlags) const override;
};
class WTAlarmWaitingAttrEffect : public WTAttrEffect {
public:
    using WTAttrEffect::WTAttrEffect;
protected:
    bool movementHolds(u32 moveFlags) const override;
};

struct AttrSEParams {
    const char* name;
    object::PCObject* player;
    s32 groundKind;
    s32 soundArchive;
    s32 soundIndex;
    s8 volume;
    s8 pan;
    s32 interval;  // not read by the trap classes
};

class WTAttrSE : public WorldTask {
public:
    explicit WTAttrSE(const AttrSEParams& p);
    ~WTAttrSE() override;

    // Where a sound goes (tests put a recorder in; the default plays a one-shot effect).
    using Player = void (*)(s32 archive, s32 index, s8 volume, s8 pan);
    static void setPlayer(Player player);

    static void resumeAll();
    static void pauseAll();
    static void deleteAll();
    static u32 count();

protected:
    bool matches() const;
    void play() const;

    ds::SLNode m_node;
    object::PCObject* m_player;
    s32 m_groundKind;
    s32 m_soundArchive;
    s32 m_soundIndex;
    s8 m_volume;
    s8 m_pan;
    s32 m_interval;
    s32 m_countdown = 0;
    u8 m_inside = 0;
};

class WTActionMovingAttrSE : public WTAttrSE {
public:
    using WTAttrSE::WTAttrSE;
    void wtUpdateTask() override;
};

// The alarm and trap classes need a player.
class WTAlarmAttrSE : public WTAttrSE {
public:
    explicit WTAlarmAttrSE(const AttrSEParams& p);
    void wtUpdateTask() override;
};

class WTTrapAttrSE : public WTAttrSE {
public:
    explicit WTTrapAttrSE(const AttrSEParams& p);
};

class WTTrapInAttrSE : public WTTrapAttrSE {
public:
    using WTTrapAttrSE::WTTrapAttrSE;
    void wtUpdateTask() override;
};

class WTTrapOutAttrSE : public WTTrapAttrSE {
public:
    using WTTrapAttrSE::WTTrapAttrSE;
    void wtUpdateTask() override;
};

static_assert(sizeof(WTAlarmRunningAttrEffect) <= kWorldTaskUnitSize);
static_assert(sizeof(WTAlarmWalkingAttrEffect) <= kWorldTaskUnitSize);
static_assert(sizeof(WTAlarmWaitingAttrEffect) <= kWorldTaskUnitSize);
static_assert(sizeof(WTActionMovingAttrSE) <= kWorldTaskUnitSize);
static_assert(sizeof(WTAlarmAttrSE) <= kWorldTaskUnitSize);
static_assert(sizeof(WTTrapInAttrSE) <= kWorldTaskUnitSize);
static_assert(sizeof(WTTrapOutAttrSE) <= kWorldTaskUnitSize);

}  // namespace world
