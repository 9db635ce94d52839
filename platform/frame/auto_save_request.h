// The auto-save request byte: set when a map has been built, cleared by the walking state
// once it has written the suspend save.
#pragma once

#include "platform/base/types.h"

u8 OS_GetAutoSaveRequest();
void OS_SetAutoSaveRequest(u8 request);
