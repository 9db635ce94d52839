/*
 * Formats a number in a 32-byte buffer, cutting longer text, for the virtual setWordText.
 */
#include "user/battle/result/result_text.h"

#include <cstdio>

namespace btl {

void ResultText::setWordNumber(u32 slot, const char* format, s32 value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    setWordText(slot, text);
}

}  // namespace btl
