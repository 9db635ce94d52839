// Small file helpers of the store client: bounded whole-file reads and replace-by-rename
// writes, so that an interrupted write never leaves half a file.
#pragma once

#include <string>

namespace store {

// Reads at most maxBytes; false when the file is missing, unreadable or larger.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out);
// Writes the text to path + ".tmp" and renames it over path.
bool ReplaceFile(const std::string& path, const std::string& text);

}  // namespace store
