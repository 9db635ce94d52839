// The configured language and the language folder's code.
#pragma once

#include "platform/base/types.h"

// The language number read from the configuration ([Language] of ORV.ini); 0 by default.
// The configuration reader sets it.
void OS_SetConfiguredLanguage(s32 language);
s32 OS_GetConfiguredLanguage();

// Sets the language code from the configured language and returns the handheld language
// number: 1 -> "fr", 2; 2 -> "it", 4; 3 -> "de", 3; 4 -> "es", 5; 5 -> "pt_BR", 9;
// 6 -> "ru", 10; anything else -> "en", 1.
u32 OS_GetLanguageCode();

// The language folder's code as last set by OS_GetLanguageCode ("" until it first runs).
const char* OS_GetLanguageFolderCode();
