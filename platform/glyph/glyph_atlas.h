// TrueType text drawing through one least-recently-used glyph atlas (a 512x512 GL texture) per
// font size 0-31. Positions and sizes are in frame units; glyph bitmaps are rendered at twice
// that (the asset scale).
#pragma once

#include "platform/base/types.h"

inline constexpr int kGlyphAssetScale = 2;
inline constexpr int kGlyphAtlasSizes = 32;
inline constexpr int kGlyphAtlasPixels = 256 * kGlyphAssetScale;

// Draws the text with its top-left at (x, y), colour 0xRRGGBBAA. Returns the final pen x, or
// -1 when TrueType failed. Nothing is drawn while the frame skips drawing.
s32 OS_DrawTextEx(const char* utf8, s32 x, s32 y, u32 rgba, u32 size);
void OS_DrawText(const char* utf8, s32 x, s32 y, u32 rgba, u32 size);
// Width of the text at that size (glyphs are cached, nothing is drawn).
s32 OS_MeasureText(const char* utf8, u32 size);
// Loads the picture-glyph sheet (24x24 squares of a PNG) of that size; reached as U+E040 + k.
void OS_LoadGlyphSheet(const char* path, u32 size);
// Suspend: every atlas's texture and cells are released (sheets stay).
void OS_ReleaseGlyphAtlases();
// Resume: every existing atlas gets fresh cells and an empty texture.
void OS_RebuildGlyphAtlases();
// Releases everything, sheets and fonts too (shut-down and tests).
void OS_ShutdownGlyphAtlases();

// Glyphs rendered so far (TrueType or sheet), for the debug pages and tests.
u32 OS_GlyphRenderCount();

// The font file: "arial.ttf" in the current folder when present, else Liberation Sans
// (metric-compatible with Arial) from the system's fonts.
const char* OS_GlyphFontPath();
