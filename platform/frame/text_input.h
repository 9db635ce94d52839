// The platform's text input used by name entry: a 24-byte UTF-8 buffer filled from SDL's
// text events while active. Characters are whole UTF-8 sequences.
#pragma once

#include "platform/base/types.h"

inline constexpr int kTextInputBytes = 24;
inline constexpr int kTextInputMaxChars = 5;

// Flips text input; turning it on clears the buffer and copies `initial` into it.
void OS_ToggleTextInput(const char* initial);
// The buffer while text input is active, else null.
const char* OS_GetTextInput();
bool OS_IsTextInputActive();
// Characters (whole UTF-8 sequences) in the buffer.
s32 OS_CountTextInputChars();
// While set and text input is off, Return plays row 4 whatever key row 4 holds.
void OS_SetReturnKeyForced(bool forced);
bool OS_IsReturnKeyForced();

namespace frame {
// Appends an SDL text event's UTF-8 text (whole characters only, within the cap).
void TextInputAppend(const char* utf8);
// Deletes the last character.
void TextInputBackspace();
// Ends text input (Return).
void TextInputEnd();
// Clears everything (start-up).
void TextInputReset();
}  // namespace frame
