// Map objects: everything on a field map that takes part in the per-frame update and the
// contact pass. All live objects sit in one global list, newest first; the free functions
// below walk it. Objects are made with new and destroyed with delete (the delete functions
// destroy what they find).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/message/dgs_linked_list.h"
#include "system/ds/utility/ds_classtypeid.h"

namespace object {

class MapObject;

// The run-time type number of map-object class T, drawn from the program-wide counter on
// first use. Numbers depend on the order of first use and are never stored.
template <typename T>
s32 moClassTypeId()
{
    static const ds::ClassTypeId id;
    return static_cast<s32>(id.value());
}

class MapObject : public dgs::DGSLinkedList<MapObject> {
public:
    static constexpr u32 kNameBytes = 16;  // at most 15 characters; longer names are cut
    static constexpr s32 kNoId = -1;

    // A null name gives "no name". Links the object at the head of the list.
    MapObject(const char* name, s32 id);
    ~MapObject() override = 0;

    virtual void moUpdate() {}
    // This object's reaction to an active actor.
    virtual bool moContact(MapObject* actor) { return false; }
    virtual void moSetPosition(const FixedVec3& position) { m_position = position; }
    virtual s32 moTypeId() const { return -1; }
    virtual bool moIsType(s32 type) const { return type == -1; }
    virtual bool moIsKindOf(s32 type) const { return false; }

    s32 moGetId() const { return m_id; }
    const char* moGetName() const { return m_name; }
    const FixedVec3& moGetPosition() const { return m_position; }
    bool moIsActive() const { return m_active != 0; }
    void moSetActive(bool on) { m_active = on ? 1 : 0; }

private:
    s32 m_id;
    char m_name[kNameBytes] = {};
    FixedVec3 m_position = {};
    u8 m_active = 0;
};

// The type operations of a class Self derived from Base that is made only as a base: its
// number, which the kind test of its descendants accepts. The exact type comes from the
// concrete class.
#define ORV_MAP_OBJECT_KIND(Self, Base)                                                          \
public:                                                                                          \
    static s32 classTypeId() { return ::object::moClassTypeId<Self>(); }                         \
    bool moIsKindOf(s32 type) const override { return type == classTypeId() || Base::moIsKindOf(type); }

// Implements the type operations of a concrete class Self derived from Base.
#define ORV_MAP_OBJECT_TYPE(Self, Base)                                                          \
    ORV_MAP_OBJECT_KIND(Self, Base)                                                              \
    s32 moTypeId() const override { return classTypeId(); }                                      \
    bool moIsType(s32 type) const override { return type == classTypeId(); }

// Newest first, each taken after the call on the one before has returned. Deleting an
// object of the list from inside a pass is a fatal check.
void updateAllMapObjects();
void updateMapObjectsOfType(s32 type, bool withKinds);
// Every active object A offered to every other object B (B's moContact(A)).
void contactPassMapObjects();
void deleteMapObjectById(s32 id);
void deleteMapObjectByName(const char* name);
void deleteAllMapObjects();
u32 countMapObjects();

// The typed finders' common forms: the first object (newest first) with that exact name, or
// that id, whose kind includes the type number; null when none. The finders of each class
// pass their own class's number.
MapObject* findMapObjectByName(const char* name, s32 kindType);
MapObject* findMapObjectById(s32 id, s32 kindType);
// The object when it is of the type's kind (kindOf) or exactly of the type, else null.
MapObject* asMapObjectOf(MapObject* object, s32 type, bool kindOf);

}  // namespace object
