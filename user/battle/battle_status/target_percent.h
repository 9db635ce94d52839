// The success percent the target list shows under a target: what the status display and the
// player command selector answer for the command being chosen. The HUD's list asks through
// these functions; the status display installs itself as their source while it exists.
#pragma once

#include "platform/base/types.h"

namespace btl {

class TargetPercentSource {
public:
    virtual ~TargetPercentSource() = default;
    virtual s32 command() const = 0;
    virtual s32 percent(s32 command, s32 index, const s32* ids, s32 count) const = 0;
};

// Null: no command is being chosen and no target shows a percent.
void setTargetPercentSource(TargetPercentSource* source);

// The command the player command selector chooses targets for; -1 outside a choice.
s32 targetListCommand();
// The success percent of the command on entry `index` of the target ids (100 is "all"),
// or -1 when the command shows none.
s32 calcTargetPercent(s32 command, s32 index, const s32* ids, s32 count);

}  // namespace btl
