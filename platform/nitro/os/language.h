// The handheld's system language, chosen once at start-up from the configured language.
#pragma once

#include "platform/base/types.h"

// Stores the language number of OS_GetLanguageCode.
void OS_InitLanguage();
// 1 English, 2 French, 3 German, 4 Italian, 5 Spanish, 9 Brazilian Portuguese, 10 Russian;
// 0 until OS_InitLanguage has run.
u32 OS_GetLanguage();
