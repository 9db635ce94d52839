// The overlay's strings from menu.txt: seven lines per language, in language order.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

inline constexpr int kMenuStringCount = 7;
inline constexpr std::size_t kMenuStringMaxChars = 255;

enum MenuString : int {
    kMenuPauseResume = 1,
    kMenuPauseQuit = 2,
    kMenuQuitButtonQuit = 3,
    kMenuQuitButtonStay = 4,
    kMenuEventText = 5,
    kMenuQuitQuestion = 6,
    kMenuNameEntryText = 7,
};

namespace overlay {
// Takes the language's seven lines of the text (line ends "\n" or "\r\n"; lines longer
// than 255 bytes are cut at a character boundary). Missing lines give empty strings.
void ParseMenuStrings(std::string_view text, s32 language);
// Empties all seven strings.
void ClearMenuStrings();
}  // namespace overlay

// Reads menu.txt beside the program for the language (a missing file leaves the strings
// empty). Returns whether the file was read.
bool OS_ReadMenuStrings(s32 language);
// String 1-7 (see MenuString); "" for other numbers.
const std::string& OS_GetMenuString(int number);

// String 5 and string 7 as new zero-terminated UTF-16 copies; the caller releases them
// with OS_Free. Null only when the copy cannot be allocated.
char16_t* OS_GetEventText();
char16_t* OS_GetNameEntryText();

namespace overlay {
// The conversion behind the two above: UTF-8 to a new UTF-16LE block of 2 * n + 2 bytes.
char16_t* ConvertToUtf16Block(const std::string& utf8);
}  // namespace overlay
