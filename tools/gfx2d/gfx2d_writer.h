// Writers of the 2D data this platform reads: block files (NCGR, NCER, NANR, ... as converted
// for the PC), cell and animation banks, PNG images and the handheld's texture data. Used to
// build test fixtures.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/cell_data.h"
#include "platform/nitro/gfx2d/quad2d.h"
#include "tools/common/byte_writer.h"

namespace gfx2dtool {

// Put appends, Set stores at an offset (the buffer grows to hold it).
inline void PutU16(std::vector<u8>& out, u16 v) { orvtool::le::AppendU16(out, v); }
inline void PutU32(std::vector<u8>& out, u32 v) { orvtool::le::AppendU32(out, v); }
inline void SetU32(std::vector<u8>& out, std::size_t at, u32 v) { orvtool::le::PutU32(out, at, v); }

struct Block {
    std::string tag;  // 4 characters, written reversed as the files keep them
    std::vector<u8> data;
};

// Signature, total size at +8, blocks from +16.
std::vector<u8> WriteBlockFile(const char signature[4], const std::vector<Block>& blocks);

void PutQuad(std::vector<u8>& out, const Quad2d& q);

// Cell bank ("CEBK" data): header, cell table, then every cell's quads in order.
std::vector<u8> WriteCellBank(const std::vector<std::vector<Quad2d>>& cells);

struct AnimSequenceSpec {
    u16 kind = ANIM_FRAME_CELL;
    u16 loopStart = 0;
    std::vector<AnimFrame> frames;
};
// Animation bank ("ABNK" data): header, sequence table, frame table, frame data.
std::vector<u8> WriteAnimBank(const std::vector<AnimSequenceSpec>& sequences);

// PNG of width x height RGBA bytes (R, G, B, A per pixel).
std::vector<u8> WritePng(u32 width, u32 height, const std::vector<u8>& rgba);

// Texture data.
std::vector<u8> WritePalette(const std::vector<u16>& colours);
// Packs palette indices (one per texel, raster order) for formats 2 (2 bits), 3 (4 bits) or
// 4 (8 bits); formats 1 and 6 take (alpha, index) pairs through PackAlphaTexels.
std::vector<u8> PackIndexTexels(u32 format, const std::vector<u8>& indices);
std::vector<u8> PackAlphaTexels(u32 format, const std::vector<u8>& alphas, const std::vector<u8>& indices);
std::vector<u8> PackDirectTexels(const std::vector<u16>& colours);
// 4x4 compressed: per block, 16 colour numbers (0-3, row by row) and the palette-index word.
std::vector<u8> Pack4x4Texels(const std::vector<std::vector<u8>>& blockNumbers);
std::vector<u8> Pack4x4Indices(const std::vector<u16>& words);

}  // namespace gfx2dtool
