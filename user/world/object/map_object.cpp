/*
 * Keeps the global list of map objects and runs the update and contact passes over it. The
 * constructor links an object and the destructor unlinks it, so creation and deletion are all the
 * list needs. Each pass holds a PassGuard, whose depth count lets the destructor stop the program
 * if an object is deleted meanwhile. The finders and delete functions walk the same list without a
 * guard.
 */
#include "user/world/object/map_object.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/world/object/strategy_pool.h"

namespace object {

namespace {
constexpr const char* kSrc = "user/world/object/map_object";
constexpr const char* kNoName = "no name";

// Nesting depth of the passes below; an object must not leave the list while one runs.
u32 g_passDepth = 0;

// A count rather than a flag, so a pass started inside another does not lift the protection when
// it ends.
struct PassGuard {
    PassGuard() { ++g_passDepth; }
    ~PassGuard() { --g_passDepth; }
};

MapObject* head() { return MapObject::dgsllHead(); }

StrategyPool g_strategyPool;
}  // namespace

StrategyPool& moStrategyPool() { return g_strategyPool; }

MapObject::MapObject(const char* name, s32 id) : m_id(id)
{
    if (!name) name = kNoName;
    // The last byte is never written and stays zero, so a cut name is still terminated.
    std::strncpy(m_name, name, kNameBytes - 1);
    dgsllLink();
}

MapObject::~MapObject()
{
    if (g_passDepth != 0) ORV_PANIC(kSrc, "map object deleted during a pass");
    dgsllUnlink();
}

void updateAllMapObjects()
{
    PassGuard guard;
    // The next pointer is read after moUpdate, so the object must still exist. Objects made during
    // the pass are linked at the head and wait for the next one.
    for (MapObject* o = head(); o; o = o->dgsllGetNext()) o->moUpdate();
}

void updateMapObjectsOfType(s32 type, bool withKinds)
{
    PassGuard guard;
    for (MapObject* o = head(); o; o = o->dgsllGetNext())
        if (withKinds ? o->moIsKindOf(type) : o->moIsType(type)) o->moUpdate();
}

void contactPassMapObjects()
{
    PassGuard guard;
    for (MapObject* actor = head(); actor; actor = actor->dgsllGetNext()) {
        // Only the actor has to be active; inactive objects still receive moContact.
        if (!actor->moIsActive()) continue;
        for (MapObject* other = head(); other; other = other->dgsllGetNext())
            if (other != actor) other->moContact(actor);
    }
}

void deleteMapObjectById(s32 id)
{
    for (MapObject* o = head(); o; o = o->dgsllGetNext()) {
        if (o->moGetId() == id) {
            // Returns at once, as the loop cannot step on from a deleted object. Ids may repeat,
            // and only the newest match goes.
            delete o;
            return;
        }
    }
}

void deleteMapObjectByName(const char* name)
{
    if (!name) return;
    for (MapObject* o = head(); o; o = o->dgsllGetNext()) {
        if (std::strcmp(o->moGetName(), name) == 0) {
            delete o;
            return;
        }
    }
}

void deleteAllMapObjects()
{
    while (MapObject* o = head()) delete o;
}

u32 countMapObjects()
{
    u32 n = 0;
    for (MapObject* o = head(); o; o = o->dgsllGetNext()) ++n;
    return n;
}

MapObject* findMapObjectByName(const char* name, s32 kindType)
{
    if (!name) return nullptr;
    for (MapObject* o = head(); o; o = o->dgsllGetNext())
        if (std::strcmp(o->moGetName(), name) == 0 && o->moIsKindOf(kindType)) return o;
    return nullptr;
}

MapObject* findMapObjectById(s32 id, s32 kindType)
{
    for (MapObject* o = head(); o; o = o->dgsllGetNext())
        if (o->moGetId() == id && o->moIsKindOf(kindType)) return o;
    return nullptr;
}

MapObject* asMapObjectOf(MapObject* object, s32 type, bool kindOf)
{
    if (!object) return nullptr;
    return (kindOf ? object->moIsKindOf(type) : object->moIsType(type)) ? object : nullptr;
}

}  // namespace object
