// STAND-INS: see field_states.h.
#include "user/world/state/user/standin/field_states.h"

#include "user/world/object/map_object.h"

namespace world {

u32 WSMove::wsProcess(WorldStateContext*)
{
    object::updateAllMapObjects();
    object::contactPassMapObjects();
    return 0;
}

}  // namespace world
