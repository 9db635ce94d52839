/*
 * Caches the configured language number so that later reads need no new query.
 */
#include "platform/nitro/os/language.h"

#include "platform/port/language.h"

namespace {
u32 g_language = 0;
}

void OS_InitLanguage() { g_language = OS_GetLanguageCode(); }

u32 OS_GetLanguage() { return g_language; }
