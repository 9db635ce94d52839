// The one place where the command families are plugged into the command table. Each family
// is a library of its own (user/event/cast) with a registration function; a family that
// lands replaces its operand-only line in command_families.cpp with its own.
#pragma once

#include "user/script/command_table.h"

namespace evt {

// Every one of the 500 rows filled.
void buildCommandTable(CommandTable& table);
// The program's table, built once.
const CommandTable& morvoCommandTable();
// Builds the program's table and hands it to the event manager's machine.
void installCommands();

}  // namespace evt
