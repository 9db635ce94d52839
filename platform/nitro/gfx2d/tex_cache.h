// The process-wide table of decoded textures. Every texture the system shows, 2D or 3D, is one
// slot here; renderers refer to textures by slot number. Slot 0 means "no texture", so at most
// 255 textures exist at once. The GL texture object of a slot is made on its first bind.
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx2d/tex_decode.h"

inline constexpr u32 kTexCacheSlots = 256;

struct TexSlot {
    u32 width;
    u32 height;
    u8* pixels;  // RGBA, rows top to bottom; null marks a free slot
    u32 textureName;
    s32 wrapS;
    s32 wrapT;
    s32 filter;
    u32 pixelType;
    u32 shared;  // 1 when a lower slot already held the same pixels when this one was added
};

// Takes ownership of pixels (a block from OS_Alloc). Several slots may hold the same pixels;
// the block is released when the last slot holding it is removed. Returns the slot, or 0 when
// all 255 are in use (the caller keeps the pixels then).
u32 TexCacheAdd(u32 width, u32 height, void* pixels, s32 wrapS, s32 wrapT, s32 filter, u32 pixelType);
// Binds the slot's texture to target (texture 0 for slot 0 or a free slot).
void TexCacheBind(u32 target, u32 slot);
// Deletes the GL texture and releases the slot (slot 0 does nothing).
void TexCacheRemove(u32 slot);
// Deletes every slot's GL texture but keeps the pixels; the next bind recreates it (suspend).
void TexCacheDropGlTextures();
// Read access (null for slot 0, a free slot or a slot number out of range).
const TexSlot* TexCacheGetSlot(u32 slot);
u32 TexCacheLiveCount();

// Loads a PNG held in memory, pads it to 8 x 2^k on each side with transparent black, and adds
// it with clamped wraps. size bounds the chunk walk. Returns the slot (0 on failure) and the
// padded size.
u32 TexCacheLoadPng(const void* png, std::size_t size, u32* outWidth, u32* outHeight, bool nearest);
// The padded size of one side: 8 while the image is at most 8, else the smallest 8 x 2^k not below it.
u32 TexCachePadSize(u32 size);
// Length of the PNG that starts at data: the bytes up to the end of its "IEND" chunk, or 0 when
// the signature is missing or the chunks run past size before "IEND".
std::size_t TexPngLength(const void* data, std::size_t size);

// Decodes a handheld texture and adds it (nearest filtering, wraps from the repeat bits).
// Returns the slot, or 0 when the table is full.
u32 TexCacheDecodeImage(TexImageParam param, const TexSources& src);

// The texture record that the 3D resource layer shares between the materials bound to one
// texture.
struct TexRecord {
    u32 slot;            // 0 = not decoded yet
    u32 format;          // bits 26-28 of the parameter word
    u32 refCount;        // 1 at creation
    const void* texBlock;
    const u32* paramWord;
};
// On first use gives *holder a new record (slot 0, format, count 1); then, while the record's
// slot is 0, decodes the texture with no repeat or flip bits and keeps the slot.
void TexCacheCreateOnce(TexRecord** holder, u32 format, u32 widthCode, u32 heightCode, bool color0Transparent,
                        const TexSources& src);
