// STAND-IN: see field_event_flags.h.
#include "user/event/standin/field_event_flags.h"

namespace evt {

FieldEventFlags& evtFieldFlags()
{
    static FieldEventFlags flags;
    return flags;
}

}  // namespace evt
