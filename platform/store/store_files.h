// Small file helpers of the store client: bounded whole-file reads and atomic whole-file
// replacement (OS_WriteUserFileAtomic), so that an interrupted write never leaves half a file.
#pragma once

#include <string>

namespace store {

// Reads at most maxBytes; false when the file is missing, unreadable or larger.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out);
// Replaces the file with the text atomically; false (old file kept) on any failure.
bool ReplaceFile(const std::string& path, const std::string& text);

}  // namespace store
