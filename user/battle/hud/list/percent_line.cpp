/*
 * Walks a UTF-16 template once from left to right, copying plain units and replacing the two tags
 * as it meets them. Every unit goes through put, which keeps the last place free for the
 * terminator.
 */
#include "user/battle/hud/list/percent_line.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/battle/hud/window/battle_top_window.h"

namespace btl {

namespace {

bool StartsWith(const char16_t* p, const char* word)
{
    // A template that ends early mismatches here on its terminator, so the comparison does not
    // read past it.
    for (; *word; ++word, ++p) {
        if (*p != static_cast<char16_t>(*word)) return false;
    }
    return true;
}

}  // namespace

void expandPercentLine(const char16_t* templ, s32 percent, char16_t out[kPercentLineUnits])
{
    u32 n = 0;
    auto put = [&](char16_t c) {
        if (n + 1 >= kPercentLineUnits) ORV_PANIC(kHudSource, "percent line over.");
        out[n++] = c;
    };
    for (const char16_t* p = templ; *p;) {
        if (StartsWith(p, "%chr")) {
            // A tag without a closing percent sign swallows the rest of the template.
            const char16_t* end = p + 1;
            while (*end && *end != u'%') ++end;
            p = *end ? end + 1 : end;
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", percent);
            for (const char* d = digits; *d; ++d) put(static_cast<char16_t>(*d));
        } else if (StartsWith(p, "%percent%")) {
            p += 9;
            put(u'%');
        } else {
            put(*p++);
        }
    }
    out[n] = 0;
}

}  // namespace btl
