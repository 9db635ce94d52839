#include "user/state/battle/battle_debug_switches.h"

namespace btl {

FlagBits32& FlagBits32::instance()
{
    static FlagBits32 switches;
    return switches;
}

}  // namespace btl
