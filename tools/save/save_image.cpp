/*
 * Builds backup images in memory and moves them to and from disk. An image starts in EmptyImage,
 * takes a header and payload with each PutBlock call and is saved by WriteFile. PutBlock settles
 * the size and checksum before PutHeader lays out the fields, and numbers go through Put16 and
 * Put32 low byte first, whatever the host's byte order.
 */
#include "tools/save/save_image.h"

#include <cstdio>
#include <cstring>

namespace savetool {

namespace {

void Put16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}

void Put32(u8* p, u32 v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// Longer codes are cut to 7 bytes (tests of broken headers build them on purpose).
void PutCode(u8* p, const std::string& code)
{
    // Zeroing first pads a short code; one of 7 characters fills the field with no terminating
    // zero.
    std::memset(p, 0, 7);
    std::memcpy(p, code.data(), code.size() < 7 ? code.size() : 7);
}

}  // namespace

std::vector<u8> EmptyImage(bool marker)
{
    std::vector<u8> image(kImageSize, 0);
    // The + 1 copies the closing zero as well: 27 bytes, which fit in the 32 after kMarkerOffset.
    if (marker) std::memcpy(image.data() + kMarkerOffset, kInitMarker, std::strlen(kInitMarker) + 1);
    return image;
}

void PutHeader(u8* dst, const Header& h)
{
    PutCode(dst, h.systemCode);
    PutCode(dst + 7, h.gameCode);
    std::memcpy(dst + 14, h.date, 6);
    Put16(dst + 20, h.version);
    Put16(dst + 22, h.unused);
    Put32(dst + 24, h.generation);
    Put32(dst + 28, h.checkSum);
    Put32(dst + 32, h.payloadSize);
}

u32 Checksum(const u8* payload, std::size_t size, u64 userId)
{
    u32 sum = 0;
    // Bytes after the last whole word are not summed: a size of 10 adds two words and skips 2
    // bytes.
    for (std::size_t i = 0; i + 4 <= size; i += 4)
        sum += static_cast<u32>(payload[i]) | static_cast<u32>(payload[i + 1]) << 8 |
               static_cast<u32>(payload[i + 2]) << 16 | static_cast<u32>(payload[i + 3]) << 24;
    return sum + static_cast<u32>(userId >> 32) + static_cast<u32>(userId & 0xFFFFFFFFu);
}

bool PutBlock(std::vector<u8>& image, u32 address, Header header, const std::vector<u8>& payload, u64 userId,
              bool keepHeaderSums)
{
    // Summed in 64 bits, so an address near the top of u32 cannot wrap and pass.
    if (u64{address} + kHeaderSize + payload.size() > image.size()) return false;
    if (!keepHeaderSums) {
        header.payloadSize = static_cast<u32>(payload.size());
        header.checkSum = Checksum(payload.data(), payload.size(), userId);
    }
    PutHeader(image.data() + address, header);
    if (!payload.empty()) std::memcpy(image.data() + address + kHeaderSize, payload.data(), payload.size());
    return true;
}

std::vector<u8> PatternPayload(std::size_t size, u32 seed)
{
    std::vector<u8> bytes(size);
    u32 x = seed * 2654435761u + 1;
    for (u8& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<u8>(x >> 16);
    }
    return bytes;
}

bool WriteFile(const std::string& path, const std::vector<u8>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

std::vector<u8> ReadFile(const std::string& path)
{
    std::vector<u8> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same result as an empty one.
    if (!f) return bytes;
    u8 chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

}  // namespace savetool
