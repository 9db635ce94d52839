// Writer of SAVE.BIN images for tests and fixtures: the 65,536-byte backup image with save
// slots (36-byte header + payload), the common block and the init marker, laid out byte by
// byte (little-endian) independently of the engine's reader.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace savetool {

inline constexpr u32 kImageSize = 65536;
inline constexpr u32 kHeaderSize = 36;
inline constexpr u32 kGameSlotSize = 15808;
inline constexpr u32 kCommonOffset = 63280;
inline constexpr u32 kCommonSize = 2096;
inline constexpr u32 kMarkerOffset = 65504;
inline constexpr const char* kInitMarker = "This card was initialized.";

struct Header {
    std::string systemCode = "cd1000";  // cut to 7 bytes
    std::string gameCode = "MORvo";     // cut to 7 bytes
    u8 date[6] = {};
    u16 version = 32;
    u16 unused = 0;
    u32 generation = 0;
    u32 checkSum = 0;
    u32 payloadSize = 0;
};

// A zero image, with the init marker in its last 32 bytes when `marker`.
std::vector<u8> EmptyImage(bool marker = true);
// The 36 header bytes at dst.
void PutHeader(u8* dst, const Header& header);
// The checksum the engine expects: wrapping sum of the little-endian words of the payload
// (whole words) plus the high and low halves of the user id.
u32 Checksum(const u8* payload, std::size_t size, u64 userId);
// Writes header + payload at address. The payload size and the checksum are filled in from
// the payload unless `keepHeaderSums`. False (nothing written) when it does not fit.
bool PutBlock(std::vector<u8>& image, u32 address, Header header, const std::vector<u8>& payload, u64 userId,
              bool keepHeaderSums = false);
// A payload of `size` bytes following a simple pattern seeded by `seed`.
std::vector<u8> PatternPayload(std::size_t size, u32 seed);

bool WriteFile(const std::string& path, const std::vector<u8>& bytes);
std::vector<u8> ReadFile(const std::string& path);

}  // namespace savetool
