// The dispatch table of the script machine: one handler per opcode 0-499. Each command
// family fills its own rows through a registration function (see
// user/main/command_families.h for the one place where families are plugged in).
#pragma once

#include "platform/base/types.h"

namespace evt {

class VMContext;
using CommandHandler = void (*)(VMContext& context);

struct CommandTable {
    static constexpr u32 kRowCount = 500;
    CommandHandler rows[kRowCount] = {};
};

}  // namespace evt
