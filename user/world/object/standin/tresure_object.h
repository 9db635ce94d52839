// STAND-IN for the treasure boxes (orv_standin_tresure_object) until the box Part is built:
// the box classes with the touch sphere and box the player's contact reads, nothing more.
#pragma once

#include "system/ds/math/ds_math_shapes.h"
#include "user/world/object/map_object.h"

namespace object {

class TresureObject : public MapObject {
    ORV_MAP_OBJECT_TYPE(TresureObject, MapObject)
public:
    static constexpr Fixed32 kTouchRadius = 32768;  // 8.0

    TresureObject(const char* name, s32 id);
    ~TresureObject() override = 0;
    void moSetPosition(const FixedVec3& p) override;

    s32 trapParty = -1;
    s32 modelIndex = -1;
    s32 flagIndex = -1;
    s32 flagBank = -1;
    s32 silent = -1;
    ds::math::Sphere touchSphere{};
};

class MurnelBoxObject : public TresureObject {
    ORV_MAP_OBJECT_TYPE(MurnelBoxObject, TresureObject)
public:
    MurnelBoxObject(const char* name, s32 id) : TresureObject(name, id) {}
    u32 amount = 0;
};

class ItemBoxObject : public TresureObject {
    ORV_MAP_OBJECT_TYPE(ItemBoxObject, TresureObject)
public:
    ItemBoxObject(const char* name, s32 id) : TresureObject(name, id) {}
    u32 itemId = 0;
    u32 count = 1;
};

}  // namespace object
