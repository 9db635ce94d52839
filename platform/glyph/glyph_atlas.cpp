/*
 * Draws and measures UTF-8 text from one glyph atlas per font size, each a texture cut into equal
 * square cells. RunText splits the text into clusters and looks each one up. On a miss it has
 * RenderGlyph build a bitmap from the symbol sheet or the TrueType font, and uploads it over the
 * least recently used cell. Drawing queues quads and sends them in batches; measuring takes the
 * same path without quads, so both advance the pen alike. GetAtlas creates an atlas on first use,
 * so even measuring needs a current GL context. Releasing drops only textures and cells, and
 * rebuilding starts from empty cells with the font and sheet kept.
 */
#include "platform/glyph/glyph_atlas.h"

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/draw_stats.h"
#include "platform/frame/view.h"
#include "platform/glyph/font_file.h"
#include "platform/glyph/glyph_cluster.h"
#include "platform/glyph/image_decode.h"
#include "platform/port/alloc.h"
#include "platform/port/data_tree.h"

namespace {

// Ends the bucket chains and the use list. The largest grid, at size 0, has 64 x 64 = 4096 cells,
// so no cell index reaches this value.
constexpr u16 kNone = 0xFFFF;
constexpr int kSheetSource = 24;  // sheet glyphs are 24x24 squares

// A cell's index fixes its place in the texture. It sits on the use list at all times, but on a
// bucket chain only once it holds a glyph.
struct GlyphCell {
    GlyphKey key;
    float xOffset, yOffset;
    float top, bottom;
    float advance;
    u16 bucketNext;
    u16 usePrev, useNext;
    u32 batch;  // the drawing batch that last used the cell
};

// Cells refer to each other by index, in two structures: chains of glyphs sharing a first byte,
// and one list ordered by last use, whose tail is the next cell to be overwritten.
struct Atlas {
    bool exists = false;
    GLuint texture = 0;
    s32 cellSize = 0;  // frame units
    s32 fontSize = 0;
    u32 perRow = 0;
    std::vector<GlyphCell> cells;
    u16 buckets[256];
    u16 mostRecent = kNone;
    u16 leastRecent = kNone;
    std::vector<u8> sheet;  // count squares of (fontSize * 2) pixels, RGBA
    u32 sheetCount = 0;
    TTF_Font* font = nullptr;  // opened on first need, kept while the atlas lives
    // Grows with each text and is not reset by a rebuild. New cells carry 0, so they do not look
    // as if the current text used them.
    u32 batch = 1;
};

Atlas g_atlases[kGlyphAtlasSizes];
u32 g_renderCount = 0;

bool EnsureTtf()
{
    if (TTF_WasInit()) return true;
    return TTF_Init() == 0;
}

// Forgets all glyphs and links the cells in index order, so an empty atlas fills from its last
// cell backwards. The texture is not touched, which is why callers pair this with SetUpTexture.
void SetUpCells(Atlas& a)
{
    const u32 n = a.perRow * a.perRow;
    a.cells.assign(n, GlyphCell{});
    for (u32 i = 0; i < n; ++i) {
        GlyphCell& c = a.cells[i];
        c.bucketNext = kNone;
        c.usePrev = i == 0 ? kNone : static_cast<u16>(i - 1);
        c.useNext = i + 1 == n ? kNone : static_cast<u16>(i + 1);
    }
    std::fill(std::begin(a.buckets), std::end(a.buckets), kNone);
    a.mostRecent = n ? 0 : kNone;
    a.leastRecent = n ? static_cast<u16>(n - 1) : kNone;
}

void SetUpTexture(Atlas& a)
{
    // Uploads transparent pixels, because a null pointer would leave the texture's contents
    // undefined.
    std::vector<u8> zero(static_cast<std::size_t>(kGlyphAtlasPixels) * kGlyphAtlasPixels * 4, 0);
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    drawstats::CountTextureBind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x812F /* clamp to edge */);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, 0x812F);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kGlyphAtlasPixels, kGlyphAtlasPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 zero.data());
}

// Leaves the font, the sheet and the exists flag in place, so SetUpCells and SetUpTexture suffice
// to bring the atlas back. Until then the old bucket heads are stale, and RunText's check for
// empty cells keeps them from being followed.
void ReleaseGl(Atlas& a)
{
    if (a.texture) glDeleteTextures(1, &a.texture);
    a.texture = 0;
    a.cells.clear();
    a.cells.shrink_to_fit();
}

// The size must be below kGlyphAtlasSizes; callers check it.
Atlas& GetAtlas(u32 size)
{
    Atlas& a = g_atlases[size];
    if (!a.exists) {
        a.exists = true;
        a.fontSize = static_cast<s32>(size);
        // Four frame units of room around the font size. Size 12 gives cells of 16, so 16 per row
        // and 256 in all.
        a.cellSize = a.fontSize + 4;
        a.perRow = static_cast<u32>(256 / a.cellSize);
        SetUpCells(a);
        SetUpTexture(a);
    }
    return a;
}

// A missing neighbour means the cell was at that end of the list, so the list's own head or tail
// moves instead.
void Unlink(Atlas& a, u16 i)
{
    GlyphCell& c = a.cells[i];
    if (c.usePrev != kNone)
        a.cells[c.usePrev].useNext = c.useNext;
    else
        a.mostRecent = c.useNext;
    if (c.useNext != kNone)
        a.cells[c.useNext].usePrev = c.usePrev;
    else
        a.leastRecent = c.usePrev;
    c.usePrev = c.useNext = kNone;
}

void MakeMostRecent(Atlas& a, u16 i)
{
    if (a.mostRecent == i) return;
    Unlink(a, i);
    GlyphCell& c = a.cells[i];
    c.useNext = a.mostRecent;
    if (a.mostRecent != kNone) a.cells[a.mostRecent].usePrev = i;
    a.mostRecent = i;
    if (a.leastRecent == kNone) a.leastRecent = i;
}

u16 Find(const Atlas& a, const GlyphKey& key, u8 first)
{
    for (u16 i = a.buckets[first]; i != kNone; i = a.cells[i].bucketNext)
        if (a.cells[i].key == key) return i;
    return kNone;
}

// Finds the chain through the low byte of the key's first word. That has to be the cluster's first
// byte, since RunText files cells under it.
void RemoveFromBucket(Atlas& a, u16 i)
{
    const u8 first = static_cast<u8>(a.cells[i].key.words[0] & 0xFF);
    u16* link = &a.buckets[first];
    while (*link != kNone) {
        // The link pointer addresses either the bucket head or a cell's next field, so removal is
        // the same for both. A cell that never held a glyph is on no chain, and the walk simply
        // ends.
        if (*link == i) {
            *link = a.cells[i].bucketNext;
            break;
        }
        link = &a.cells[*link].bucketNext;
    }
    a.cells[i].bucketNext = kNone;
}

// Code point of a 3-byte cluster start, or 0.
u32 PrivateUseIndex(const GlyphCluster& c)
{
    // Only the lead byte 0xEE counts, which covers U+E000 to U+EFFF. The bytes EE 81 80 give
    // 0xE000 + (1 << 6) + 0 = 0xE040, the first sheet symbol.
    if (c.length != 3 || c.bytes[0] != 0xEE) return 0;
    return ((c.bytes[0] & 0x0F) << 12) | ((c.bytes[1] & 0x3F) << 6) | (c.bytes[2] & 0x3F);
}

struct Rendered {
    float top = 0, bottom = 0, advance = 0;
};

// Renders the cluster into a square bitmap of (font size + 4) x 2 pixels. False when
// TrueType failed.
bool RenderGlyph(Atlas& a, const GlyphCluster& cluster, std::vector<u8>& bitmap, Rendered& out)
{
    const s32 S = a.cellSize * kGlyphAssetScale;
    bitmap.assign(static_cast<std::size_t>(S) * S * 4, 0);
    out = Rendered{};
    ++g_renderCount;
    const u32 cp = PrivateUseIndex(cluster);
    // A code past the end of the sheet falls through to the font.
    if (cp >= 0xE040 && cp - 0xE040 < a.sheetCount) {
        const s32 s = a.fontSize * kGlyphAssetScale;
        const u8* src = a.sheet.data() + static_cast<std::size_t>(cp - 0xE040) * s * s * 4;
        // Sheet symbols start at the left edge, kGlyphAssetScale rows down, which is one frame
        // unit.
        for (s32 y = 0; y < s && y + kGlyphAssetScale < S; ++y)
            std::memcpy(&bitmap[(static_cast<std::size_t>(y + kGlyphAssetScale) * S) * 4],
                        src + static_cast<std::size_t>(y) * s * 4, static_cast<std::size_t>(std::min(s, S)) * 4);
        out.advance = static_cast<float>(a.fontSize);
        return true;
    }
    // These two codes are blank spacers that move the pen by 1 or 3 frame units.
    if (cp == 0xE03E || cp == 0xE03F) {
        out.advance = cp == 0xE03E ? 1.0f : 3.0f;
        return true;
    }
    if (!a.font) {
        if (!EnsureTtf()) return false;
        // Opened at kGlyphAssetScale times the size, so the metrics below are divided by it to get
        // frame units. A failed open is not remembered; the next missing glyph tries again.
        a.font = OS_OpenFontFile(OS_GlyphFontPath(), a.fontSize * kGlyphAssetScale);
        if (!a.font) return false;
    }
    char text[kGlyphClusterMaxBytes + 1] = {};
    std::memcpy(text, cluster.bytes, cluster.length);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(a.font, text, &w, &h) != 0) return false;
    const s32 ascent = TTF_FontAscent(a.font), descent = TTF_FontDescent(a.font);
    // Centres the font's whole height in the cell, so these values are equal for all TrueType
    // glyphs of a size. With S = 32, a scale of 2, ascent 22 and descent -5, c is 15 and m is 8,
    // giving top 14 and bottom 1.
    const s32 c = S / 2 - 1, m = (ascent + descent) / 2;
    out.top = static_cast<float>((ascent + c - m) / kGlyphAssetScale);
    out.bottom = static_cast<float>((descent + c - m) / kGlyphAssetScale);
    // Integer division keeps the advance whole, so the pen does not gather fractions.
    out.advance = static_cast<float>(w / kGlyphAssetScale);
    // A cluster TrueType gives no width (a lone combining mark) has nothing to render; it is
    // kept as an empty glyph instead of ending the text.
    if (w <= 0) return true;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(a.font, text, SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return false;
    SDL_LockSurface(argb);
    // Anything larger than the cell is cut off at the right and the bottom rather than written
    // past the bitmap.
    const s32 rows = std::min(argb->h, S), cols = std::min(argb->w, S);
    const s32 top = (S - rows) / 2;
    for (s32 y = 0; y < rows; ++y) {
        // Surface rows lie pitch bytes apart, which may be more than their width needs.
        const u32* src = reinterpret_cast<const u32*>(static_cast<const u8*>(argb->pixels) + y * argb->pitch);
        u8* dst = &bitmap[(static_cast<std::size_t>(top + y) * S) * 4];
        for (s32 x = 0; x < cols; ++x) {
            // Only the alpha comes from the font; the colour is white so that the vertex colour
            // tints it, and one cell serves text of any colour.
            dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
            dst[x * 4 + 3] = static_cast<u8>(src[x] >> 24);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    // The bottom row stays clear so linear filtering never bleeds into the cell below.
    std::memset(&bitmap[(static_cast<std::size_t>(S - 1) * S) * 4], 0, static_cast<std::size_t>(S) * 4);
    return true;
}

struct Vertex {
    float x, y, s, t;
    u8 rgba[4];
};

// Draws with whatever texture is bound, so RunText binds the atlas first. GL reads the vertices
// during the draw call, so the list can be emptied right after.
void Flush(std::vector<Vertex>& quads)
{
    if (quads.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &quads[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &quads[0].s);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), quads[0].rgba);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
    drawstats::CountDrawCall();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    quads.clear();
}

// Draws (or only measures) the text; returns the final pen, or -1 when TrueType failed.
s32 RunText(const char* utf8, s32 x, s32 y, u32 rgba, u32 size, bool draw)
{
    if (!utf8 || size >= kGlyphAtlasSizes) return x;
    Atlas& a = GetAtlas(size);
    // Clears older errors, so that the check after the bind sees only what the bind caused.
    while (glGetError() != GL_NO_ERROR) {
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    drawstats::CountTextureBind();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        // The texture could not be bound, so the atlas is rebuilt empty and the error recorded for
        // the frame. This text is skipped, and its glyphs are rendered again when next needed.
        ReleaseGl(a);
        SetUpCells(a);
        SetUpTexture(a);
        OS_SetGlyphLost(static_cast<s32>(error));
        return x;
    }
    // The atlases were released and not yet rebuilt; the pen stays where it was.
    if (a.cells.empty()) {
        if (!draw) glDisable(GL_TEXTURE_2D);
        return x;
    }

    const u32 batch = ++a.batch;
    u32 currentBatch = batch;
    const u8 colour[4] = {static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
                          static_cast<u8>(rgba)};
    // A cell's share of a texture taken as 256 frame units wide. It agrees with the upload offsets
    // only while kGlyphAtlasPixels is 256 * kGlyphAssetScale.
    const float uv = static_cast<float>(a.cellSize) / 256.0f;
    const s32 S = a.cellSize * kGlyphAssetScale;
    // Static to keep their memory between calls, so RunText must not run on two threads at once.
    static std::vector<Vertex> quads;
    static std::vector<u8> bitmap;
    quads.clear();
    float pen = static_cast<float>(x);
    float previousTop = 0;
    std::size_t pos = 0;
    GlyphCluster cluster;
    s32 result = 0;
    bool failed = false;
    while (GlyphNextCluster(utf8, &pos, &cluster)) {
        const GlyphKey key = GlyphMakeKey(cluster);
        u16 i = Find(a, key, cluster.bytes[0]);
        if (i == kNone) {
            i = a.leastRecent;
            // Every cell holds a glyph of this text: draw what is queued before reusing one.
            if (a.cells[i].batch == currentBatch) {
                if (draw) Flush(quads);
                // A new number marks the cells of the flushed quads as reusable; without it, each
                // further miss in this text would flush again.
                currentBatch = ++a.batch;
            }
            Rendered r;
            // Rendering comes before any change to the cell, so a failure leaves the cell's old
            // glyph valid. The quads queued so far are still drawn after the loop.
            if (!RenderGlyph(a, cluster, bitmap, r)) {
                std::printf("TTF_RenderText: %s\n", SDL_GetError());
                failed = true;
                break;
            }
            // With 16 cells per row, cell 17 lies in column 1 of row 1.
            const s32 px = static_cast<s32>(i % a.perRow) * S, py = static_cast<s32>(i / a.perRow) * S;
            glTexSubImage2D(GL_TEXTURE_2D, 0, px, py, S, S, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.data());
            // Has to run before the key is replaced, because the old key tells which chain the
            // cell is on.
            RemoveFromBucket(a, i);
            GlyphCell& c = a.cells[i];
            c.key = key;
            c.xOffset = c.yOffset = 0;
            c.top = r.top;
            c.bottom = r.bottom;
            c.advance = r.advance;
            c.bucketNext = a.buckets[cluster.bytes[0]];
            a.buckets[cluster.bytes[0]] = i;
        }
        MakeMostRecent(a, i);
        GlyphCell& c = a.cells[i];
        c.batch = currentBatch;
        if (draw) {
            float top = static_cast<float>(y) - 1.0f - c.yOffset;
            if (GlyphIsStackingMark(cluster.bytes, cluster.length)) {
                // A mark on its own is stacked on the glyph before it.
                const float raised = std::trunc(previousTop - (c.bottom - c.top));
                top = raised - c.top + top;
                previousTop = raised;
            } else if (!GlyphIsBelowMark(cluster.bytes, cluster.length)) {
                // Marks that go below do not get here, so a stacking mark after one still measures
                // from the glyph before both.
                previousTop = std::trunc(c.top);
            }
            const float left = pen - c.xOffset, size = static_cast<float>(a.cellSize);
            const float s0 = (i % a.perRow) * uv, t0 = (i / a.perRow) * uv;
            const Vertex v00{left, top, s0, t0, {colour[0], colour[1], colour[2], colour[3]}};
            const Vertex v10{left + size, top, s0 + uv, t0, {colour[0], colour[1], colour[2], colour[3]}};
            const Vertex v01{left, top + size, s0, t0 + uv, {colour[0], colour[1], colour[2], colour[3]}};
            const Vertex v11{left + size, top + size, s0 + uv, t0 + uv, {colour[0], colour[1], colour[2], colour[3]}};
            quads.insert(quads.end(), {v00, v01, v11, v11, v10, v00});
        }
        pen += c.advance;
    }
    if (draw) Flush(quads);
    glDisable(GL_TEXTURE_2D);
    result = failed ? -1 : static_cast<s32>(pen);
    return result;
}

void ConvertSheet(Atlas& a, const u32* argb, u32 w, u32 h)
{
    // Cells are numbered row by row, and cell k is drawn for U+E040 + k. A partial cell at the
    // right or bottom edge is ignored; a picture under 24 pixels either way gives a count of 0, so
    // the loop does not run.
    const u32 across = w / kSheetSource, down = h / kSheetSource;
    a.sheetCount = across * down;
    const s32 s = a.fontSize * kGlyphAssetScale;
    a.sheet.assign(static_cast<std::size_t>(a.sheetCount) * s * s * 4, 0);
    for (u32 k = 0; k < a.sheetCount; ++k) {
        const u32 ox = (k % across) * kSheetSource, oy = (k / across) * kSheetSource;
        u8* dst = a.sheet.data() + static_cast<std::size_t>(k) * s * s * 4;
        for (s32 y = 0; y < s; ++y) {
            for (s32 x = 0; x < s; ++x) {
                // Aligns the centres of source and target without scaling. At s = 24 pixels map
                // one to one, at s = 20 two pixels are cropped from each side, and at s = 32 a
                // border of 4 stays transparent.
                const s32 sx = x + 12 - s / 2, sy = y + 12 - s / 2;
                if (sx < 0 || sy < 0 || sx >= kSheetSource || sy >= kSheetSource) continue;
                const u32 p = argb[static_cast<std::size_t>(oy + sy) * w + ox + sx];
                u8* o = dst + (static_cast<std::size_t>(y) * s + x) * 4;
                // Reorders an ARGB word into the R, G, B, A bytes that the texture upload expects.
                o[0] = static_cast<u8>(p >> 16);
                o[1] = static_cast<u8>(p >> 8);
                o[2] = static_cast<u8>(p);
                o[3] = static_cast<u8>(p >> 24);
            }
        }
    }
}

}  // namespace

u32 OS_GlyphRenderCount() { return g_renderCount; }

const char* OS_GlyphFontPath()
{
    static const char* const kLocal = "arial.ttf";
    static const char* const kSystem = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    std::error_code ec;
    // A font in the working directory wins. The error code overload reports a failed lookup as
    // false instead of throwing.
    return std::filesystem::is_regular_file(kLocal, ec) ? kLocal : kSystem;
}

s32 OS_DrawTextEx(const char* utf8, s32 x, s32 y, u32 rgba, u32 size)
{
    // The pen does not advance while skip-draw is set; OS_MeasureText ignores the flag and still
    // gives the width.
    if (OS_GetSkipDraw()) return x;
    return RunText(utf8, x, y, rgba, size, true);
}

void OS_DrawText(const char* utf8, s32 x, s32 y, u32 rgba, u32 size) { OS_DrawTextEx(utf8, x, y, rgba, size); }

s32 OS_MeasureText(const char* utf8, u32 size)
{
    const s32 pen = RunText(utf8, 0, 0, 0, size, false);
    // Starting from 0, a negative pen can only be the failure value, which callers see as zero
    // width.
    return pen < 0 ? 0 : pen;
}

void OS_LoadGlyphSheet(const char* path, u32 size)
{
    if (size >= kGlyphAtlasSizes) return;
    Atlas& a = GetAtlas(size);
    // The old sheet goes first, so when loading fails its symbols count as absent. Cells already
    // filled are not redrawn, so a sheet is best loaded before its symbols are used.
    a.sheet.clear();
    a.sheetCount = 0;
    // Looked up by its base name, as the handheld's file system does.
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    s32 bytes = 0;
    void* data = OS_LoadDataFile(slash ? slash + 1 : (path ? path : ""), &bytes);
    if (!data) return;
    u32 w = 0, h = 0;
    u32* argb = bytes > 0 ? OS_DecodeImage(data, bytes, &w, &h) : nullptr;
    // The file's bytes are needed only for decoding and are freed whether or not it worked; the
    // decoded picture is released after conversion.
    OS_Free(data);
    if (!argb) {
        // The symbols are then drawn as missing glyphs; the damage is named once per sheet load.
        std::fprintf(stderr, "%s: the glyph sheet's picture cannot be decoded; its symbols are not shown\n",
                     path ? path : "(null)");
        return;
    }
    if (w < static_cast<u32>(kSheetSource) || h < static_cast<u32>(kSheetSource))
        std::fprintf(stderr, "%s: the glyph sheet's picture (%ux%u) holds no %d-pixel cell; its symbols are not shown\n",
                     path ? path : "(null)", w, h, kSheetSource);
    ConvertSheet(a, argb, w, h);
    OS_ReleaseImage(argb);
}

// Text draws nothing and measures as 0 from here until OS_RebuildGlyphAtlases.
void OS_ReleaseGlyphAtlases()
{
    for (auto& a : g_atlases)
        if (a.exists) ReleaseGl(a);
}

void OS_RebuildGlyphAtlases()
{
    for (auto& a : g_atlases) {
        if (!a.exists) continue;
        // After a release the texture name is already 0 and nothing is deleted twice.
        ReleaseGl(a);
        SetUpCells(a);
        SetUpTexture(a);
    }
}

void OS_ShutdownGlyphAtlases()
{
    for (auto& a : g_atlases) {
        if (!a.exists) continue;
        ReleaseGl(a);
        // Closed before the reset below, which would drop the only pointer to it. The next use of
        // this size then builds the atlas from nothing, and its sheet has to be loaded again.
        if (a.font) TTF_CloseFont(a.font);
        a = Atlas{};
    }
}
