// The engine's 2D block files (NCGR, NCLR, NSCR, NCER, NANR, NCBR, converted for the PC:
// character data is a PNG, screens and cells are Quad2d lists): block lookup, and the cell and
// animation banks. The banks are checked once when they are read and kept as decoded views, so
// offsets from the file never become pointers and nothing is read outside the file.
#pragma once

#include <type_traits>
#include <vector>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx2d/quad2d.h"

// File header: u32 total size at +8, blocks from +16. A block: 4-byte tag stored reversed,
// u32 size including the 8-byte header, then its data.
inline constexpr u32 kBlockFileHeaderSize = 16;

// Finds the block with this tag ("CHAR", "PLTT", "SCRN", "CEBK", "ABNK"); out = its data.
// False (out unchanged) when the block is absent or the chain of blocks is broken.
bool Emu2dFindBlock(ByteSpan file, const char tag[4], ByteSpan* out);
// True when the bytes start with the PNG signature.
bool Emu2dIsPng(ByteSpan data);
// A file that is itself a PNG is its own character data; otherwise the "CHAR" block.
bool Emu2dGetCharacterData(ByteSpan file, ByteSpan* out);
bool Emu2dGetPaletteData(ByteSpan file, ByteSpan* out);
bool Emu2dGetScreenData(ByteSpan file, ByteSpan* out);

struct Cell {
    u16 quadCount;
    u16 attributes;
    const Quad2d* quads;  // quadCount quads, held by the bank
};

// Cells point into the bank's own quads: a bank can be moved but not copied.
struct CellBank {
    CellBank() = default;
    CellBank(const CellBank&) = delete;
    CellBank& operator=(const CellBank&) = delete;
    CellBank(CellBank&&) = default;
    CellBank& operator=(CellBank&&) = default;
    u16 cellCount = 0;
    u16 attributes = 0;
    std::vector<Cell> cells;
    std::vector<Quad2d> quads;
};

// Frame data kinds of a sequence.
enum : u16 { ANIM_FRAME_CELL = 0, ANIM_FRAME_SRT = 1, ANIM_FRAME_T = 2 };

struct AnimFrame {
    u16 duration;  // in frames
    u16 cellIndex;
    u16 rotation;  // AngleIndex (kind 1)
    s32 scaleX;    // Fixed32 (kind 1)
    s32 scaleY;
    s16 x, y;      // kinds 1 and 2
};

struct AnimSequence {
    u16 frameCount;
    u16 loopStart;
    u16 kind;
    u32 playMode;             // kept, not read
    const AnimFrame* frames;  // frameCount frames, held by the bank
};

// Sequences point into the bank's decoded frames (one array per frame-data kind, since the
// kind belongs to the sequence): a bank can be moved but not copied.
struct AnimBank {
    AnimBank() = default;
    AnimBank(const AnimBank&) = delete;
    AnimBank& operator=(const AnimBank&) = delete;
    AnimBank(AnimBank&&) = default;
    AnimBank& operator=(AnimBank&&) = default;
    u16 sequenceCount = 0;
    u16 totalFrames = 0;
    std::vector<AnimSequence> sequences;
    std::vector<AnimFrame> frames[3];
};

// Reads a cell bank from the block data of "CEBK" (Emu2dParseCellBank) or from a file
// (Emu2dGetCellBank). False when the block is absent or any offset or count does not fit.
bool Emu2dParseCellBank(ByteSpan block, CellBank* out);
bool Emu2dGetCellBank(ByteSpan file, CellBank* out);
// The same for "ABNK". A sequence whose frames lie outside the frame table, an unknown frame
// kind or frame data that does not fit rejects the bank. Cell quad lists must start on a quad
// boundary of the quad area.
bool Emu2dParseAnimBank(ByteSpan block, AnimBank* out);
bool Emu2dGetAnimBank(ByteSpan file, AnimBank* out);

// Null for a null bank or an index past the bank's count.
const Cell* Emu2dGetCell(const CellBank* bank, u16 index);
const AnimSequence* Emu2dGetSequence(const AnimBank* bank, u16 index);

// Returns p; a null p is a fatal stop.
void* Emu2dRequire(void* p);
template <typename T>
T* Emu2dRequire(T* p)
{
    return static_cast<T*>(Emu2dRequire(static_cast<void*>(const_cast<std::remove_const_t<T>*>(p))));
}
