// STAND-IN until the status display and the player command selector exist: no command is
// being chosen and no target shows a percent.
#include "user/battle/battle_status/target_percent.h"

namespace btl {

s32 targetListCommand() { return -1; }

s32 calcTargetPercent(s32, s32, const s32*, s32) { return -1; }

}  // namespace btl
