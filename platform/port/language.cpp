/*
 * Maps the configured language number to a folder code and a handheld number through one table.
 * OS_GetLanguageCode also stores the folder code, so call it after OS_SetConfiguredLanguage and
 * before OS_GetLanguageFolderCode.
 */
#include "platform/port/language.h"

namespace {

struct LanguageEntry {
    const char* code;
    u32 handheldNumber;
};

// Indexed by the configured language number; anything outside is English.
constexpr LanguageEntry kLanguages[] = {
    {"en", 1}, {"fr", 2}, {"it", 4}, {"de", 3}, {"es", 5}, {"pt_BR", 9}, {"ru", 10},
};

s32 g_configuredLanguage = 0;
const char* g_languageCode = "";

}  // namespace

void OS_SetConfiguredLanguage(s32 language) { g_configuredLanguage = language; }

s32 OS_GetConfiguredLanguage() { return g_configuredLanguage; }

u32 OS_GetLanguageCode()
{
    const s32 n = g_configuredLanguage;
    // The sign is tested before the cast: 3 selects "de", while -1 and 7 fall back to "en".
    const LanguageEntry& entry =
        (n >= 0 && static_cast<std::size_t>(n) < LENGTH(kLanguages)) ? kLanguages[n] : kLanguages[0];
    g_languageCode = entry.code;
    return entry.handheldNumber;
}

const char* OS_GetLanguageFolderCode() { return g_languageCode; }
