// The handheld's LZ77 format (type 0x10 with a 4-byte header): a streaming decoder fed piece
// by piece, a one-call decoder and the encoder used for save data.
//
// Stream layout: u32 header (bits 8-31 uncompressed size, bits 4-7 type), then groups of one
// flag byte (read from bit 7 down, 1 = reference) and up to eight items. A literal is one
// byte; a reference is two bytes b0 b1 with length (b0 >> 4) + 3 and distance
// ((b0 & 0x0F) << 8 | b1) + 1, copied byte by byte so it may overlap its own output.
//
// Compressed data is outside input. The decoders are given the size of their destination
// and never write outside it: a header size above the destination's, a reference reaching
// before the output start or past the expected size end the stream with LZ77_STREAM_ERROR.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Returned by the decoders for a malformed stream (the state stays failed).
constexpr s32 LZ77_STREAM_ERROR = -1;

// The header's type for this format as the engine's archiver expects it.
constexpr u32 LZ77_TYPE = 0x10;
constexpr u32 LZ77_HEADER_SIZE = 4;
// Largest size the 24-bit header field can hold.
constexpr u32 LZ77_MAX_SIZE = 0x00FFFFFF;

// Decoder state kept by the caller; cleared whole by Lz77StreamInit.
struct Lz77StreamState {
    u8* dst;          // next byte to write
    s32 remaining;    // bytes still to produce; LZ77_STREAM_ERROR once malformed
    u16 pendingByte;  // first byte of a reference whose second byte has not arrived
    u8 split;         // 1 while pendingByte is held
    u8 flags;         // current flag byte
    u8 flagBits;      // flag bits left in it (0-8)
    u8 failed;        // 1 once the stream was found malformed
    u8* dstBegin;     // output start: references may not reach before it
};

// The header word of a compressed image (little-endian, any alignment).
u32 Lz77ReadHeader(const void* header);

// Uncompressed size from the header (header word >> 8).
u32 Lz77UncompressedSize(const void* header);

// The header's type field (header word & 0xF0).
u32 CompressionType(const void* header);

// Clears the state and sets it to produce header >> 8 bytes into dst. Returns the bytes to
// produce, or LZ77_STREAM_ERROR (state failed) when they do not fit dstSize.
s32 Lz77StreamInit(Lz77StreamState* state, void* dst, std::size_t dstSize, const void* header);

// Decodes as far as the piece goes; the caller feeds the bytes after the header in pieces
// of any size. Returns the bytes still to produce (0 when complete) or LZ77_STREAM_ERROR.
s32 Lz77StreamFeed(Lz77StreamState* state, const void* data, std::size_t size);

// Decodes a whole image (header included, srcSize bytes) into dst of dstSize bytes. Returns
// 0 on success, the bytes still missing when the source ends early, or LZ77_STREAM_ERROR.
s32 Lz77Uncompress(const void* src, std::size_t srcSize, void* dst, std::size_t dstSize);

// Destination size that Lz77Compress needs at worst for `size` source bytes (all literals).
constexpr std::size_t Lz77CompressBound(std::size_t size) { return size + size / 8 + 8; }

// Encodes size bytes into dst (dstSize bytes). The header is written as size << 8 with the
// type field 0 (the save code reads it with Lz77Uncompress, which ignores the type). Returns
// the bytes written including the header; 0 for an empty source (a zero header word is still
// written), and 0 when dst is too small or size exceeds LZ77_MAX_SIZE.
u32 Lz77Compress(const void* src, u32 size, void* dst, std::size_t dstSize);

// The body of the save code's compression thread; the same as Lz77Compress.
u32 Lz77CompressBuffer(const void* src, u32 size, void* dst, std::size_t dstSize);

// The encoder's process-wide search tree (one encoding at a time, main thread only).
// Exposed for tests; Lz77Compress resets it on every call.
void Lz77TreeInsert(int r);
void Lz77TreeDelete(int p);
