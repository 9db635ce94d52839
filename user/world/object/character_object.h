// Characters on a field map: the common base with a model in the character manager, the
// player with its ground ray and wall probes against the map collision, non-player
// characters and structures the player can talk to, and props bound to a joint of another
// model. Their per-frame behaviours are object strategies (object_strategy.h).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "system/ds/math/ds_math_shapes.h"
#include "user/egs/stage_desc.h"
#include "user/world/misc/world_camera.h"
#include "user/world/object/map_object.h"
#include "user/world/object/object_strategy.h"
#include "user/world/object/stock_motion.h"

namespace world {
class WorldStateContext;
}  // namespace world


namespace object {

struct FixedBox {
    FixedVec3 centre{};
    FixedVec3 half{};
};


// One wall probe's result of the last frame.
struct WallProbeRecord {
    u8 hit = 0;
    Fixed32 distance = 0;
    FixedVec3 normal{}, point{}, a{}, b{}, c{};
};

// Talk flags.
inline constexpr u16 kTalkKeepFacing = 0x1;
inline constexpr u16 kTalkNoTurn = 0x2;
inline constexpr u16 kTalkTurnBack = 0x4;
inline constexpr u16 kTalkSideMotions = 0x8;
// Collision flags of the player; non-player characters use bit 0x1 for ground following.
inline constexpr u16 kCollideWalls = 0x1;
inline constexpr u16 kCollideGround = 0x2;
inline constexpr u16 kCollideContact = 0x4;

// Field motion numbers.
inline constexpr u32 kMotionStand = 1000;
inline constexpr u32 kMotionWalk = 1001;
inline constexpr u32 kMotionRun = 1002;
inline constexpr u32 kMotionTurn = 1005;

class CharacterObject : public MapObject, public dgs::CRestricted {
    ORV_MAP_OBJECT_KIND(CharacterObject, MapObject)
public:
    static constexpr u32 kWallProbes = 5;

    ~CharacterObject() override;

    void moUpdate() override;
    void moSetPosition(const FixedVec3& p) override;

    void setTalkFlag(u16 mask, bool on) { talkFlags = on ? (talkFlags | mask) : (talkFlags & ~mask); }
    void setCollisionFlag(u16 mask, bool on) { collisionFlags = on ? (collisionFlags | mask) : (collisionFlags & ~mask); }
    bool hasTalkFlags(u16 mask) const { return (talkFlags & mask) == mask; }
    bool hasCollisionFlags(u16 mask) const { return (collisionFlags & mask) == mask; }

    // Sets the model index of the character and of its motion queue.
    void setModelIndex(s32 index);
    s32 getModelIndex() const { return modelIndex; }
    // The angles handed to the model (low 16 bits of each).
    void applyRotation() const;

    s32 modelIndex = -1;
    s32 eventEntry = -1;
    FixedVec3 previousPosition{};
    s32 rotation[3] = {};
    WallProbeRecord wallProbes[kWallProbes]{};
    StockMotionPlayer motionQueue;
    StrategyHolder strategies;
    u16 talkFlags = 0;
    u16 collisionFlags = kCollideWalls | kCollideGround | kCollideContact;
    FixedBox bodyBox{};
    ds::math::Sphere touchSphere{};
    ds::math::Sphere talkSphere{};
    // Heights of the spheres' tops, as event commands set them with the radii.
    Fixed32 touchTop = 0;
    Fixed32 talkTop = 0;

protected:
    // Made only as a base: the player, the people, the vehicles.
    CharacterObject(const char* name, s32 id);
    // The chip space of a field stage: both points into it, the result back out.
    static bool toChipSpace(FixedVec3* a, FixedVec3* b);
    static void fromChipSpace(FixedVec3* p);
};

class PCObject : public CharacterObject, public stg::FootPosHandler, public world::WorldCameraUpdateHandler {
    ORV_MAP_OBJECT_TYPE(PCObject, CharacterObject)
public:
    static constexpr u32 kMoveDashing = 0x1;
    static constexpr u32 kMoveMoving = 0x2;

    PCObject(const char* name, s32 id);
    // Lets go of the field camera and the stage when they follow this object.
    ~PCObject() override;

    void moUpdate() override;
    bool moContact(MapObject* actor) override;
    void onRestrict(dgs::CRestrictor* restrictor) override;

    void getFootPos(FixedVec3* out) override { *out = moGetPosition(); }
    const FixedVec3* wcuGetPosition() override { return &moGetPosition(); }

    virtual bool pcProbeWalls(dgs::CRestrictor* restrictor, FixedVec3* newPosition, const FixedVec3* previous);
    virtual bool pcCastGroundRay(dgs::CRestrictor* restrictor, MapCollisionResult* hit, s32 group,
                                 const FixedVec3* start, Fixed32 length);
    virtual bool pcProbeWall(dgs::CRestrictor* restrictor, WallProbeRecord* record, s32 group, Fixed32 radius,
                             FixedVec3* newPosition, const FixedVec3* previous);

    Fixed32 walkStep = 4915;
    Fixed32 dashStep = 7373;
    s32 areaAttribute = -1;
    s32 envAttribute = -1;
    s32 encounterAttribute = -1;
    u32 moveFlags = 0;
    s32 damageAttribute = -1;
    u8 touching = 0;
    u8 grounded = 0;

private:
    s32 m_nearestBox = 0x7FFFFFFF;
};

class NPCObject : public CharacterObject {
    ORV_MAP_OBJECT_TYPE(NPCObject, CharacterObject)
public:
    NPCObject(const char* name, s32 id);

    bool moContact(MapObject* actor) override;
    void moSetPosition(const FixedVec3& p) override;
    void onRestrict(dgs::CRestrictor* restrictor) override;

    void rememberFacing();
    u16 rememberedFacing = 0;
};

class StructureObject : public NPCObject {
    ORV_MAP_OBJECT_TYPE(StructureObject, NPCObject)
public:
    StructureObject(const char* name, s32 id);

    bool moContact(MapObject* actor) override;
    void moSetPosition(const FixedVec3& p) override;
};

class BindObject : public MapObject {
    ORV_MAP_OBJECT_TYPE(BindObject, MapObject)
public:
    static constexpr u32 kJointNameBytes = 16;

    // Either model index -1 is fatal.
    BindObject(const char* name, s32 id, s32 parentModel, s32 ownModel);
    ~BindObject() override;

    void moUpdate() override;

    // Copied and cut to 15 characters.
    void setJointName(const char* name);
    void setOffsetMatrix(const FixedMatrix43& m) { offset = m; }
    // Places the prop at the joint when the parent can give its matrix.
    void applyJoint();
    void setVisible(bool visible);

    s32 charaMngIdxTrg_;
    s32 charaMngIdx_;
    FixedMatrix43 offset{};
    char jointName[kJointNameBytes] = {};
};

// Creation (fatal on failure).
PCObject* createPlayerObject(world::WorldStateContext* root);
s32 createNPCObject(s32 number, s32 eventEntry, const FixedVec3& position, const s32 angles[3], const FixedVec3& scale,
                    const FixedVec3& shadowScale, const char* modelName);
s32 createStructureObject(s32 number, s32 eventEntry, const FixedVec3& position, const s32 angles[3],
                          const FixedVec3& scale, const char* modelName);
s32 createPlainStructureObject(s32 number, const FixedVec3& position, const s32 angles[3], const FixedVec3& scale,
                               const char* modelName);
s32 createBindObject(s32 parentModel, const char* name, const char* modelName);

// The event commands' one-shot switch: the next character is registered by path.
void setLoadNextCharacterByPath(bool on);

// Pause or resume every strategy of every object that is exactly a player or a non-player
// character.
void pauseCharacterStrategies();
void resumeCharacterStrategies();

// Ground attributes from a hit's two attribute words.
s32 decodeAreaAttribute(const MapCollisionResult& hit);
s32 decodeEnvAttribute(const MapCollisionResult& hit);
s32 decodeEncounterAttribute(const MapCollisionResult& hit);
s32 decodeDamageAttribute(const MapCollisionResult& hit);

u8 getVehicleWallSwitch();
// The wall switch (the debug page "collision" toggles it).
bool isWallSwitchOn();
void setWallSwitch(bool on);

}  // namespace object
