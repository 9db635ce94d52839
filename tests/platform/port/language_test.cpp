/*
 * Checks that a configured language number selects the matching folder code and handheld number,
 * with English for numbers outside the table.
 */
#include "platform/port/language.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageCode, ConfiguredLanguageSelectsFolderCodeAndHandheldNumber)
{
    struct Case {
        s32 configured;
        const char* code;
        u32 number;
    };
    // The numbers do not follow the index: 2 gives 4, while 3 gives 3.
    const Case cases[] = {
        {0, "en", 1}, {1, "fr", 2},     {2, "it", 4},  {3, "de", 3},  {4, "es", 5},
        {5, "pt_BR", 9}, {6, "ru", 10}, {7, "en", 1}, {-1, "en", 1}, {1000, "en", 1},
    };
    for (const Case& c : cases) {
        OS_SetConfiguredLanguage(c.configured);
        EXPECT_EQ(OS_GetLanguageCode(), c.number) << c.configured;
        EXPECT_STREQ(OS_GetLanguageFolderCode(), c.code) << c.configured;
    }
    OS_SetConfiguredLanguage(0);
    OS_GetLanguageCode();
}

}  // namespace
