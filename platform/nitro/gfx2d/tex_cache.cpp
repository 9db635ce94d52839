/*
 * Keeps decoded textures in a fixed table whose slots pair RGBA pixels in memory with a GL texture
 * name. The PNG and handheld loaders fill an OS_Alloc block and pass it to TexCacheAdd; when that
 * returns 0 they still own the block and free it. TexCacheBind uploads the pixels on first use,
 * and dropping the GL textures just resets the names, so the next bind uploads again. Binding,
 * removing and dropping call GL, so they need a current context.
 */
#include "platform/nitro/gfx2d/tex_cache.h"

#include <GL/gl.h>

#include <cstring>

#include "platform/base/draw_stats.h"
#include "platform/base/panic.h"
#include "platform/glyph/image_decode.h"
#include "platform/port/alloc.h"

#ifndef GL_CLAMP_TO_EDGE
// Some platforms ship a gl.h that stops at OpenGL 1.1, which lacks this constant.
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

TexSlot g_slots[kTexCacheSlots];

// Number of slots holding each slot's pixels. Several slots may share one block; it is
// released with the last of them, so removing any one never frees pixels still in use.
u32 SlotsHolding(const void* pixels)
{
    u32 n = 0;
    for (u32 i = 1; i < kTexCacheSlots; ++i)
        if (g_slots[i].pixels == pixels) ++n;
    return n;
}

void DeleteGlTexture(TexSlot& s)
{
    if (s.textureName) {
        const GLuint name = s.textureName;
        glDeleteTextures(1, &name);
        // A zero name is what makes the next TexCacheBind upload the pixels again.
        s.textureName = 0;
    }
}

}  // namespace

u32 TexCacheAdd(u32 width, u32 height, void* pixels, s32 wrapS, s32 wrapT, s32 filter, u32 pixelType)
{
    for (u32 slot = 1; slot < kTexCacheSlots; ++slot) {
        TexSlot& s = g_slots[slot];
        // The lowest free slot wins. Pixels must not be null, because null is what marks a slot as
        // free.
        if (s.pixels) continue;
        bool shared = false;
        // Looks at lower slots alone: pixels already held by slot 3 do not set the flag on slot 2.
        // Releasing does not rely on this flag but on SlotsHolding.
        for (u32 lower = 1; lower < slot && pixels && !shared; ++lower) shared = g_slots[lower].pixels == pixels;
        s = TexSlot{width, height, static_cast<u8*>(pixels), 0, wrapS, wrapT, filter, pixelType, shared ? 1u : 0u};
        return slot;
    }
    return 0;
}

void TexCacheBind(u32 target, u32 slot)
{
    if (slot == 0 || slot >= kTexCacheSlots || !g_slots[slot].pixels) {
        glBindTexture(target, 0);
        drawstats::CountTextureBind();
        return;
    }
    TexSlot& s = g_slots[slot];
    if (s.textureName == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        drawstats::CountTextureBind();
        // GL's default minifying filter expects mipmaps, and just level 0 is uploaded, so without
        // this the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s.wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, s.wrapT);
        // Unpack alignment is global GL state, so it is set before the upload; rows of 4-byte
        // texels have no padding at this value.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(s.width), static_cast<GLsizei>(s.height), 0,
                     GL_RGBA, s.pixelType, s.pixels);
        s.textureName = name;
    }
    glBindTexture(target, s.textureName);
    drawstats::CountTextureBind();
}

void TexCacheRemove(u32 slot)
{
    if (slot == 0 || slot >= kTexCacheSlots) return;
    TexSlot& s = g_slots[slot];
    DeleteGlTexture(s);
    u8* pixels = s.pixels;
    // The slot is emptied before the count below, otherwise it would count itself and the block
    // would not be freed.
    s = TexSlot{};
    if (pixels && SlotsHolding(pixels) == 0) OS_Free(pixels);
}

void TexCacheDropGlTextures()
{
    for (u32 i = 1; i < kTexCacheSlots; ++i) DeleteGlTexture(g_slots[i]);
}

const TexSlot* TexCacheGetSlot(u32 slot)
{
    if (slot == 0 || slot >= kTexCacheSlots || !g_slots[slot].pixels) return nullptr;
    return &g_slots[slot];
}

u32 TexCacheLiveCount()
{
    u32 n = 0;
    for (u32 i = 1; i < kTexCacheSlots; ++i)
        if (g_slots[i].pixels) ++n;
    return n;
}

u32 TexCachePadSize(u32 size)
{
    // Doubles from 8, so 9 gives 16 and 100 gives 128. The upper limit stops the shift from
    // reaching 0, which would loop forever.
    u32 p = 8;
    while (p < size && p < 0x80000000u) p <<= 1;
    return p;
}

std::size_t TexPngLength(const void* data, std::size_t size)
{
    static const u8 kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const ByteSpan s(data, size);
    if (s.size < 8 || std::memcmp(s.data, kSignature, 4) != 0) return 0;
    u64 pos = 8;
    while (s.contains(pos, 8)) {
        const u8* c = s.data + pos;
        const u64 length = (static_cast<u64>(c[0]) << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
        // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, hence
        // 12 bytes on top of length. An empty IEND chunk therefore ends 12 bytes after pos.
        const u64 next = pos + 12 + length;
        if (next > s.size) return 0;  // chunk runs past the data
        if (std::memcmp(c + 4, "IEND", 4) == 0) return static_cast<std::size_t>(next);
        pos = next;
    }
    return 0;
}

u32 TexCacheLoadPng(const void* png, std::size_t size, u32* outWidth, u32* outHeight, bool nearest)
{
    const std::size_t length = TexPngLength(png, size);
    // The decoder takes the length as s32, so anything larger is refused before the cast.
    if (length == 0 || length > 0x7FFFFFFF) return 0;
    u32 w = 0, h = 0;
    u32* argb = OS_DecodeImage(png, static_cast<s32>(length), &w, &h);
    if (!argb) return 0;
    const u32 w2 = TexCachePadSize(w), h2 = TexCachePadSize(h);
    const u64 bytes = static_cast<u64>(w2) * h2 * 4;
    // OS_Alloc takes a 32-bit size; a larger product is handled like a failed allocation rather
    // than being cut short.
    u8* pixels = bytes <= 0xFFFFFFFFu ? static_cast<u8*>(OS_Alloc(static_cast<u32>(bytes))) : nullptr;
    if (!pixels) {
        OS_ReleaseImage(argb);
        return 0;
    }
    for (u32 y = 0; y < h; ++y) {
        u8* row = pixels + static_cast<std::size_t>(y) * w2 * 4;
        const u32* src = argb + static_cast<std::size_t>(y) * w;
        for (u32 x = 0; x < w; ++x) {
            const u32 p = src[x];
            // Turns an ARGB word into R, G, B, A bytes by shifting, whatever the host's byte
            // order: 0x80112233 becomes 11 22 33 80.
            row[x * 4 + 0] = static_cast<u8>(p >> 16);
            row[x * 4 + 1] = static_cast<u8>(p >> 8);
            row[x * 4 + 2] = static_cast<u8>(p);
            row[x * 4 + 3] = static_cast<u8>(p >> 24);
        }
    }
    OS_ReleaseImage(argb);
    const u32 slot = TexCacheAdd(w2, h2, pixels, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, nearest ? GL_NEAREST : GL_LINEAR,
                                 GL_UNSIGNED_BYTE);
    if (slot == 0) {
        OS_Free(pixels);
        return 0;
    }
    if (outWidth) *outWidth = w2;
    if (outHeight) *outHeight = h2;
    return slot;
}

u32 TexCacheDecodeImage(TexImageParam param, const TexSources& src)
{
    const std::size_t bytes = TexDecodedBytes(param);
    u8* pixels = static_cast<u8*>(OS_Alloc(static_cast<u32>(bytes)));
    if (!pixels) return 0;
    // The buffer has exactly the size the decoder asks for, so its size check passes and the
    // result needs no test. The largest picture is 2048 x 2048, 16 MiB, which fits the u32 cast
    // above.
    TexDecodeRgba(param, src, pixels, bytes);
    const u32 slot = TexCacheAdd(TexDecodedWidth(param), TexDecodedHeight(param), pixels,
                                 (param & TEXPARAM_REPEAT_S) ? GL_REPEAT : GL_CLAMP_TO_EDGE,
                                 (param & TEXPARAM_REPEAT_T) ? GL_REPEAT : GL_CLAMP_TO_EDGE, GL_NEAREST,
                                 GL_UNSIGNED_BYTE);
    if (slot == 0) OS_Free(pixels);
    return slot;
}

void TexCacheCreateOnce(TexRecord** holder, u32 format, u32 widthCode, u32 heightCode, bool color0Transparent,
                        const TexSources& src)
{
    ORV_ASSERT_PTR("tex_cache", holder);
    if (!*holder) *holder = new TexRecord{0, format, 1, nullptr, nullptr};
    TexRecord* record = *holder;
    // A decoded record is kept as it is, even if the other arguments differ. If decoding gave slot
    // 0, the next call tries again.
    if (record->slot != 0) return;
    record->format = format;
    record->slot = TexCacheDecodeImage(TexMakeParam(format, widthCode, heightCode, color0Transparent), src);
}
