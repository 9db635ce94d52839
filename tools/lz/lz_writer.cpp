/*
 * Builds LZ77 streams in memory, through the platform's encoder or as literal groups, and moves
 * byte vectors to and from files.
 */
#include "tools/lz/lz_writer.h"

#include <cstdio>

#include "platform/nitro/lz/lz77.h"

namespace orvtool {

std::vector<u8> LzHeader(u32 size, u8 type)
{
    // The size has 24 bits, so it must stay below 0x1000000. Size 0x1234 with type 0x10 gives the
    // bytes 10 34 12 00.
    const u32 word = (size << 8) | type;
    return {static_cast<u8>(word), static_cast<u8>(word >> 8), static_cast<u8>(word >> 16),
            static_cast<u8>(word >> 24)};
}

std::vector<u8> LzCompress(const std::vector<u8>& data)
{
    std::vector<u8> out(Lz77CompressBound(data.size()));
    const u32 n = Lz77Compress(data.data(), static_cast<u32>(data.size()), out.data(), out.size());
    // Empty input yields just a header, whatever the encoder returned.
    if (data.empty()) return LzHeader(0);
    out.resize(n);
    // Sets the method in the upper four bits and keeps the encoder's lower four.
    out[0] = static_cast<u8>((out[0] & 0x0F) | LZ77_TYPE);
    return out;
}

std::vector<u8> LzLiteralsOnly(const std::vector<u8>& data)
{
    std::vector<u8> out = LzHeader(static_cast<u32>(data.size()));
    for (std::size_t i = 0; i < data.size(); i += 8) {
        // A zero flag byte marks the next eight items as literals. Nine bytes of data thus take 4
        // + 2 + 9 = 15 bytes.
        out.push_back(0);
        for (std::size_t j = i; j < i + 8 && j < data.size(); ++j) out.push_back(data[j]);
    }
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<u8>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first so that the file is closed even after a short write, and an error while
    // flushing still counts.
    return std::fclose(f) == 0 && ok;
}

bool ReadBytes(const std::string& path, std::vector<u8>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The old contents survive a failed open, but after a read error the vector holds what was
    // read so far.
    bytes.clear();
    u8 buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace orvtool
