/*
 * Keeps the one shared record of a requested cut-scene and controls the lifetime of the manager
 * object it owns.
 */
#include "user/event/main/cont_event_request.h"

#include <new>

#include "user/event/main/cont_event_manager.h"
#include "user/framework/part/part_api.h"

namespace evt {

ContEventRequest& ContEventRequest::instance()
{
    static ContEventRequest request;
    return request;
}

void ContEventRequest::setReturnMapName(const char* name)
{
    u32 i = 0;
    // The bound ends the copy at index 30 at the latest, so the second loop writes at least one
    // zero; a null name clears the whole field.
    for (; name && name[i] != 0 && i + 1 < kMapNameBytes; ++i) returnMap[i] = name[i];
    for (; i < kMapNameBytes; ++i) returnMap[i] = 0;
}

ContEventManager* ContEventRequest::createContEventManager()
{
    if (manager == nullptr) manager = new (std::nothrow) ContEventManager();
    return manager;
}

void ContEventRequest::destroyContEventManager()
{
    delete manager;
    manager = nullptr;
}

bool ContEventRequest::isContEventActive() const
{
    if (manager == nullptr) return false;
    if (manager->skipAllowed) return true;
    return gmGetCurrentPartId() == kCutscenePart;
}

}  // namespace evt
