// Ground-attribute task commands: world tasks that watch the player (or a vehicle) and play
// sounds or show effects by the ground under it. The commands only build the parameters
// and link the tasks into the field's attribute lists.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum AttrTaskOpcode : u16 {
    kOpBootAlarmAttrSE = 371,
    kOpBootTrapInAttrSE = 372,
    kOpBootTrapOutAttrSE = 373,
    kOpBootActionMovingAttrSE = 374,
    kOpAttrSEPresetting = 375,
    kOpBootAlarmWalkingAttrEffect = 468,
    kOpBootAlarmRunningAttrEffect = 469,
    kOpBootAlarmWaitingAttrEffect = 470,
};

// The two preset bytes copied into every sound task made after them.
struct AttrSoundPreset {
    u8 high = 0;
    u8 low = 0;
};
AttrSoundPreset& morvoAttrSoundPreset();

void registerAttrTaskCommands(CommandTable& table);

}  // namespace evt
