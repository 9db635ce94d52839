// Collision restrictors: a restrictor holds a map collision file and answers ray and sphere
// queries over all its sets; every active restricted object is offered every registered
// restrictor once per frame (DGSRestrictAll) and pushes itself out of walls in onRestrict.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "platform/nitro/mem/fnd_list.h"
#include "system/dgs/mcl/map_collision_data.h"

namespace dgs {

class CRestrictor {
public:
    CRestrictor() = default;
    // Unregisters when registered.
    virtual ~CRestrictor();
    CRestrictor(const CRestrictor&) = delete;
    CRestrictor& operator=(const CRestrictor&) = delete;

    // Stores the data (not owned); non-null data registers the restrictor (once).
    void setCollision(MapCollisionData* data);
    // No data, unregistered.
    void clear();
    void setActive(bool active);
    bool isRegistered() const { return m_registered != 0; }
    MapCollisionData* collision() const { return m_data; }

    // Where the debug view draws the mesh.
    void setOffset(const FixedVec3& offset) { m_offset = offset; }
    const FixedVec3& offset() const { return m_offset; }

    // Set 0, 1, ... in turn; true at the first set that reports a hit (the result is that
    // set's). False when there are no data or no sets.
    bool rayTest(const FixedVec3* origin, const FixedVec3* unitDir, Fixed32 length, s32 attribute,
                 MapCollisionResult* result) const;
    bool sphereTest(const FixedVec3* center, const FixedVec3* moveDir, Fixed32 radius, s32 attribute,
                    MapCollisionResult* result) const;

    FndLink m_link{};

private:
    u8 m_registered = 0;
    MapCollisionData* m_data = nullptr;
    FixedVec3 m_offset{};
};

class CRestricted {
public:
    CRestricted() = default;
    // Unregisters when active, so the list never holds a destroyed object.
    virtual ~CRestricted();
    CRestricted(const CRestricted&) = delete;
    CRestricted& operator=(const CRestricted&) = delete;

    virtual void onRestrict(CRestrictor* restrictor) = 0;

    // Registers (newest first) or unregisters the object.
    void setActive(bool active);
    bool isActive() const { return m_active != 0; }

    FndLink m_link{};

private:
    u8 m_active = 0;
};

}  // namespace dgs

// For every registered restrictor (newest first), every active object's onRestrict. The next
// element is read before each call, so a call may unregister its own object or restrictor.
void DGSRestrictAll();
// When the debug view is on, draws every registered restrictor's triangles and normals.
void DGSRestrictorDrawAll();
void DGSRestrictorSetDebugView(bool on);
bool DGSRestrictorGetDebugView();

// Registered restrictors and active objects, newest first (tests and debug pages).
const FndList* DGSRestrictorList();
const FndList* DGSRestrictedList();
