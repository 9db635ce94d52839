/*
 * Serialises 2D graphics data into byte vectors. WriteCellBank and WriteAnimBank return block
 * bodies, which WriteBlockFile wraps with tags and sizes. Tables come before the data they point
 * to, with offsets worked out from fixed record sizes or from the data gathered so far, so a
 * change to a record's layout must also change the size used for it. The texel packers stand apart
 * and turn plain values into packed bits, and WritePng encodes through SDL_image.
 */
#include "tools/gfx2d/gfx2d_writer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace gfx2dtool {

std::vector<u8> WriteBlockFile(const char signature[4], const std::vector<Block>& blocks)
{
    std::vector<u8> out(signature, signature + 4);
    PutU32(out, 0xFEFF0100);  // byte order mark and version, not read
    PutU32(out, 0);           // total size, set below
    PutU16(out, 16);
    PutU16(out, static_cast<u16>(blocks.size()));
    for (const Block& b : blocks) {
        // The tag goes out last character first, so "CEBK" is stored as K, B, E, C, unlike the
        // signature, which is copied as given. The size after it counts this 8-byte head too.
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<u8>(b.tag[i]));
        PutU32(out, static_cast<u32>(b.data.size() + 8));
        out.insert(out.end(), b.data.begin(), b.data.end());
    }
    SetU32(out, 8, static_cast<u32>(out.size()));
    return out;
}

void PutQuad(std::vector<u8>& out, const Quad2d& q)
{
    for (s16 v : {q.x, q.y, q.width, q.height, q.u, q.v}) PutU16(out, static_cast<u16>(v));
    PutU16(out, q.flags);
}

std::vector<u8> WriteCellBank(const std::vector<std::vector<Quad2d>>& cells)
{
    std::vector<u8> out;
    PutU16(out, static_cast<u16>(cells.size()));
    PutU16(out, 0);
    PutU32(out, 8);  // cell table right after the header
    u32 offset = 0;
    for (const auto& c : cells) {
        PutU16(out, static_cast<u16>(c.size()));
        PutU16(out, 0);
        PutU32(out, offset);
        // PutQuad writes seven 16-bit values, 14 bytes. Offsets count from the first quad, so the
        // cell after a 2-quad cell starts at 28.
        offset += static_cast<u32>(c.size() * 14);
    }
    for (const auto& c : cells)
        for (const Quad2d& q : c) PutQuad(out, q);
    return out;
}

std::vector<u8> WriteAnimBank(const std::vector<AnimSequenceSpec>& sequences)
{
    u32 totalFrames = 0;
    for (const auto& s : sequences) totalFrames += static_cast<u32>(s.frames.size());
    std::vector<u8> out;
    const u32 seqTable = 12;
    // A 12-byte header and 16 bytes per sequence: two sequences put the frame table at 44.
    const u32 frameTable = seqTable + static_cast<u32>(sequences.size()) * 16;
    PutU16(out, static_cast<u16>(sequences.size()));
    PutU16(out, static_cast<u16>(totalFrames));
    PutU32(out, seqTable);
    PutU32(out, frameTable);
    u32 first = 0;
    for (const auto& s : sequences) {
        PutU16(out, static_cast<u16>(s.frames.size()));
        PutU16(out, s.loopStart);
        PutU16(out, s.kind);
        PutU16(out, 0);
        PutU32(out, 0);
        // Byte offset of the sequence's first frame within the frame table, whose entries take 8
        // bytes.
        PutU32(out, first * 8);
        first += static_cast<u32>(s.frames.size());
    }
    // Frame values gather in their own buffer because they follow the complete frame table; the
    // offsets stored there count from the start of this buffer. A frame takes 16 bytes for
    // ANIM_FRAME_SRT, 8 for ANIM_FRAME_T and 2 otherwise.
    std::vector<u8> data;
    for (const auto& s : sequences) {
        for (const AnimFrame& f : s.frames) {
            PutU32(out, static_cast<u32>(data.size()));
            PutU16(out, f.duration);
            PutU16(out, 0);
            PutU16(data, f.cellIndex);
            if (s.kind == ANIM_FRAME_SRT) {
                PutU16(data, f.rotation);
                PutU32(data, static_cast<u32>(f.scaleX));
                PutU32(data, static_cast<u32>(f.scaleY));
                PutU16(data, static_cast<u16>(f.x));
                PutU16(data, static_cast<u16>(f.y));
            } else if (s.kind == ANIM_FRAME_T) {
                PutU16(data, 0);
                PutU16(data, static_cast<u16>(f.x));
                PutU16(data, static_cast<u16>(f.y));
            }
        }
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<u8> WritePng(u32 width, u32 height, const std::vector<u8>& rgba)
{
    std::vector<u8> pixels(rgba);
    // The surface borrows the pixel memory, so pixels must outlive it. On a little-endian machine
    // this format means the bytes lie in the order R, G, B, A.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(width),
                                                        static_cast<int>(height), 32, static_cast<int>(width * 4),
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) return {};
    std::vector<u8> out(static_cast<std::size_t>(width) * height * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The 0 keeps rw open after saving, so its position can still be read as the number of bytes
    // written.
    const int rc = IMG_SavePNG_RW(s, rw, 0);
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || size <= 0) return {};
    out.resize(static_cast<std::size_t>(size));
    return out;
}

std::vector<u8> WritePalette(const std::vector<u16>& colours)
{
    std::vector<u8> out;
    for (u16 c : colours) PutU16(out, c);
    return out;
}

std::vector<u8> PackIndexTexels(u32 format, const std::vector<u8>& indices)
{
    const u32 bits = format == 2 ? 2 : (format == 3 ? 4 : 8);
    const u32 perByte = 8 / bits;
    // Rounds up to whole bytes. The first index takes the lowest bits: format 3 packs {1, 2} into
    // 0x21.
    std::vector<u8> out((indices.size() + perByte - 1) / perByte, 0);
    for (std::size_t i = 0; i < indices.size(); ++i)
        out[i / perByte] |= static_cast<u8>((indices[i] & ((1u << bits) - 1)) << (bits * (i % perByte)));
    return out;
}

std::vector<u8> PackAlphaTexels(u32 format, const std::vector<u8>& alphas, const std::vector<u8>& indices)
{
    // The alpha takes the bits above the index: format 1 with alpha 5 and index 3 gives 0xA3.
    // alphas needs an element for each index.
    const u32 indexBits = format == 1 ? 5 : 3;
    std::vector<u8> out(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        out[i] = static_cast<u8>((alphas[i] << indexBits) | (indices[i] & ((1u << indexBits) - 1)));
    return out;
}

std::vector<u8> PackDirectTexels(const std::vector<u16>& colours) { return WritePalette(colours); }

std::vector<u8> Pack4x4Texels(const std::vector<std::vector<u8>>& blockNumbers)
{
    std::vector<u8> out;
    for (const auto& numbers : blockNumbers) {
        u32 word = 0;
        // Texel 0 sits in the lowest two bits, so {1, 2, 3} gives 0x39; texels not supplied count
        // as 0.
        for (u32 i = 0; i < 16 && i < numbers.size(); ++i) word |= static_cast<u32>(numbers[i] & 3) << (2 * i);
        PutU32(out, word);
    }
    return out;
}

std::vector<u8> Pack4x4Indices(const std::vector<u16>& words) { return WritePalette(words); }

}  // namespace gfx2dtool
