// The platform's auto-save request byte: the field sets it once a map has been built, and
// the walking state writes the suspend save and clears it.
#pragma once

#include "platform/base/types.h"

u8 OS_GetAutoSaveRequest();
void OS_SetAutoSaveRequest(u8 request);
