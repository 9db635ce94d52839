// STAND-IN: see cont_event_request.h.
#include "user/event/standin/cont_event_request.h"

namespace evt {

ContEventRequest& ContEventRequest::instance()
{
    static ContEventRequest request;
    return request;
}

void ContEventRequest::setReturnMapName(const char* name)
{
    u32 i = 0;
    for (; name && name[i] != 0 && i + 1 < kMapNameBytes; ++i) returnMap[i] = name[i];
    // Zeroing the whole rest ends the string and removes what a longer earlier name left; a null
    // name clears the field.
    for (; i < kMapNameBytes; ++i) returnMap[i] = 0;
}

}  // namespace evt
