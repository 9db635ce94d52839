// Treasure boxes: map objects that hold money or an item, and for a trapped box a monster
// party that attacks when the box is opened. Whether a box is open is one game flag.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/object/map_object.h"

namespace object {

class TresureObject : public MapObject {
    ORV_MAP_OBJECT_TYPE(TresureObject, MapObject)
public:
    static constexpr s32 kTouchRadius = 8 * 4096;
    static constexpr FixedVec3 kBoxHalfExtents = {5 * 4096, 30720, 3 * 4096};

    TresureObject(const char* name, s32 number);
    ~TresureObject() override;

    void moSetPosition(const FixedVec3& position) override;
    bool isOpened() const;
    bool isTrapped() const { return trapParty != -1; }

    s32 trapParty = -1;
    s32 modelIndex = -1;
    s32 flagIndex = -1;
    s32 flagBank = -1;
    s32 silent = -1;
    FixedVec3 sphereCentre = {};
    s32 sphereRadius = kTouchRadius;
    FixedVec3 boxCentre = {};
    FixedVec3 boxHalfExtents = kBoxHalfExtents;
};

class MurnelBoxObject : public TresureObject {
    ORV_MAP_OBJECT_TYPE(MurnelBoxObject, TresureObject)
public:
    using TresureObject::TresureObject;
    u32 amount = 0;
};

class ItemBoxObject : public TresureObject {
    ORV_MAP_OBJECT_TYPE(ItemBoxObject, TresureObject)
public:
    using TresureObject::TresureObject;
    u32 itemId = 0;
    u32 count = 1;
};

// Box motions: 1 open, 2 the open pose, 3 close.
inline constexpr u32 kBoxMotionOpen = 1;
inline constexpr u32 kBoxMotionOpenPose = 2;
inline constexpr u32 kBoxMotionClose = 3;

// Place a box (the event commands do); the answer is the box number. A null model name is
// fatal; a model the character manager cannot make leaves the box without one.
s32 createMurnelBox(s32 silent, u32 amount, s32 flagIndex, s32 flagBank, s32 trapParty, s32 number,
                    const FixedVec3& position, const char* modelName);
s32 createItemBox(s32 silent, u32 itemId, s32 flagIndex, s32 flagBank, s32 trapParty, s32 number,
                  const FixedVec3& position, const char* modelName);

}  // namespace object
