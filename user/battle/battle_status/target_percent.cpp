/*
 * Passes the target list's questions on to one installed source, held but not owned; while none is
 * installed, both answers are -1.
 */
#include "user/battle/battle_status/target_percent.h"

namespace btl {

namespace {
TargetPercentSource* s_source = nullptr;
}

void setTargetPercentSource(TargetPercentSource* source) { s_source = source; }

s32 targetListCommand() { return s_source ? s_source->command() : -1; }

s32 calcTargetPercent(s32 command, s32 index, const s32* ids, s32 count)
{
    return s_source ? s_source->percent(command, index, ids, count) : -1;
}

}  // namespace btl
