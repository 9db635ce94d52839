#include "platform/frame/text_input.h"

#include <SDL.h>

#include <cstring>

namespace {

struct TextInputState {
    u8 active = 0;
    u8 returnForced = 0;
    char buffer[kTextInputBytes + 1] = {};
};

TextInputState g_text;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// Copies whole characters of `text` onto the buffer while they fit in its bytes and the
// character count stays within `maxChars`.
void AppendCharacters(const char* text, int maxChars)
{
    std::size_t used = std::strlen(g_text.buffer);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0 && OS_CountTextInputChars() < maxChars) {
        int length = SequenceLength(*p);
        bool whole = length > 0;
        for (int i = 1; whole && i < length; ++i) {
            whole = p[i] != 0 && IsContinuation(p[i]);
        }
        if (!whole) {
            ++p;  // a stray byte is dropped rather than stored
            continue;
        }
        if (used + length > static_cast<std::size_t>(kTextInputBytes)) {
            return;
        }
        std::memcpy(g_text.buffer + used, p, length);
        used += length;
        g_text.buffer[used] = '\0';
        p += length;
    }
}

}  // namespace

void OS_ToggleTextInput(const char* initial)
{
    g_text.active = !g_text.active;
    if (!g_text.active) {
        return;  // text events are ignored from now on; SDL keeps delivering them
    }
    std::memset(g_text.buffer, 0, sizeof g_text.buffer);
    if (initial) {
        AppendCharacters(initial, kTextInputBytes);
    }
    SDL_StartTextInput();
}

const char* OS_GetTextInput() { return g_text.active ? g_text.buffer : nullptr; }

bool OS_IsTextInputActive() { return g_text.active != 0; }

s32 OS_CountTextInputChars()
{
    s32 count = 0;
    for (const char* p = g_text.buffer; *p; ++p) {
        if (!IsContinuation(static_cast<unsigned char>(*p))) {
            ++count;
        }
    }
    return count;
}

void OS_SetReturnKeyForced(bool forced) { g_text.returnForced = forced ? 1 : 0; }
bool OS_IsReturnKeyForced() { return g_text.returnForced != 0; }

namespace frame {

void TextInputAppend(const char* utf8)
{
    if (g_text.active && utf8) {
        AppendCharacters(utf8, kTextInputMaxChars);
    }
}

void TextInputBackspace()
{
    std::size_t length = std::strlen(g_text.buffer);
    while (length > 0 && IsContinuation(static_cast<unsigned char>(g_text.buffer[length - 1]))) {
        g_text.buffer[--length] = '\0';
    }
    if (length > 0) {
        g_text.buffer[--length] = '\0';
    }
}

void TextInputEnd()
{
    g_text.active = 0;
    SDL_StopTextInput();
}

void TextInputReset()
{
    g_text = TextInputState();
}

}  // namespace frame
