// Writer of LZ77-compressed data files: the 4-byte header with type 0x10 (as the engine's
// archiver expects) and the encoder's groups. Also hand-made streams for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

// The compressed image of data (header type 0x10).
std::vector<u8> LzCompress(const std::vector<u8>& data);

// A compressed image that stores every byte as a literal (header type 0x10).
std::vector<u8> LzLiteralsOnly(const std::vector<u8>& data);

// A header word for size and a type byte (bits 4-7 method, 0-3 parameter).
std::vector<u8> LzHeader(u32 size, u8 type = 0x10);

// Writes bytes to a file; false on failure.
bool WriteBytes(const std::string& path, const std::vector<u8>& bytes);
bool ReadBytes(const std::string& path, std::vector<u8>& bytes);

}  // namespace orvtool
