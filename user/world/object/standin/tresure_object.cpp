// STAND-IN: see tresure_object.h.
#include "user/world/object/standin/tresure_object.h"

namespace object {

TresureObject::TresureObject(const char* name, s32 id) : MapObject(name, id)
{
    touchSphere.radius = kTouchRadius;
    moSetActive(true);
}

// A pure virtual destructor still needs a body, because the derived destructors call it.
TresureObject::~TresureObject() = default;

void TresureObject::moSetPosition(const FixedVec3& p)
{
    MapObject::moSetPosition(p);
    // Raised by the radius, so the sphere's lowest point lies at p.
    touchSphere.center = {p.x, p.y + touchSphere.radius, p.z};
}

}  // namespace object
