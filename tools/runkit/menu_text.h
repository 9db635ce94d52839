// The text of menu.txt: seven lines per language, in the order of the configured language
// numbers (0 English, 1 French, 2 Italian, 3 German, 4 Spanish, 5 Brazilian Portuguese,
// 6 Russian). The lines are: pause "resume", pause "quit", quit-dialog "quit", quit-dialog
// "stay", the cut-scene skip question, the quit question, the name-entry hint.
#pragma once

#include <array>
#include <string>

namespace runkit {

inline constexpr int kMenuLanguages = 7;
inline constexpr int kMenuLinesPerLanguage = 7;

using MenuLines = std::array<const char*, kMenuLinesPerLanguage>;

// The lines of one language (0-6).
const MenuLines& MenuLinesOf(int language);
// The whole file: every line ends in "\n", UTF-8 without a byte-order mark.
std::string MenuText();

}  // namespace runkit
