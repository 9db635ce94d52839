// Text on the PC: every piece of text drawn on a canvas becomes a text item (a UTF-8 line with
// a position, colour and pixel size) drawn each frame with the TrueType glyph atlas. Canvases
// only say which screen their text belongs to; a font is a pixel size.
#pragma once

#include <string>

#include "platform/base/types.h"

struct Emu2dFont {
    u32 size;  // pixel size; the line height reported is its low byte
};

struct Emu2dCharCanvas {
    void* chars;
    u32 width;
    u32 height;
    u32 unused[3];
    u32 engine;  // 0 main screen, 1 sub screen
};

struct Emu2dTextCanvas {
    Emu2dCharCanvas* canvas;
    const Emu2dFont* font;
    s32 hSpace;
    s32 vSpace;
};

struct Emu2dTextItem {
    s16 x, y;
    u32 colour;  // 0xRRGGBBAA
    u8 engine;
    u8 priority;
    s16 height;
    u32 width;
    u32 flags;
    std::string text;  // UTF-8
    Emu2dTextItem* next;
};

// Drawing flags.
enum : u32 {
    EMU2D_TEXT_VCENTER = 0x02,
    EMU2D_TEXT_BOTTOM = 0x100,
    EMU2D_TEXT_HCENTER = 0x10,
    EMU2D_TEXT_RIGHT = 0x20,
    EMU2D_TEXT_LINE_CENTER = 0x400,
    EMU2D_TEXT_LINE_RIGHT = 0x800,
    EMU2D_TEXT_CLIP_BAND_H = 0x1000,
    EMU2D_TEXT_CLIP_BAND_V = 0x2000,
    EMU2D_TEXT_SHADOW = 0x4000,
};

struct Emu2dTextSize {
    u32 width;
    u32 height;
};

// The 16-entry colour table as 0xRRGGBBAA; an index past the table gives transparent (entry 0).
u32 Emu2dTextColour(u32 index);

void Emu2dFontInit(Emu2dFont* font, u32 size);
u8 Emu2dFontGetLineHeight(const Emu2dFont* font);
int Emu2dFontGetCharWidth(const Emu2dFont* font, char16_t ch);
// *out points to a shared record {left 0, glyph width, character width}, overwritten by the next call.
void Emu2dFontGetCharWidths(const u8** out, const Emu2dFont* font, char16_t ch);
// Width of the first line.
int Emu2dFontGetTextWidth(const Emu2dFont* font, u32 unused1, const char16_t* text, u32 unused2);
Emu2dTextSize Emu2dFontGetTextRect(const Emu2dFont* font, s32 hSpace, s32 vSpace, const char16_t* text);

void Emu2dCharCanvasInit(Emu2dCharCanvas* canvas, void* chars, u32 width, u32 height, u32 colourMode, u32 engine);
// Deletes the text items of the canvas's engine, or all of them for a null canvas.
void Emu2dCharCanvasClear(const Emu2dCharCanvas* canvas, u32 colour);
void Emu2dCharCanvasClearArea(const Emu2dCharCanvas* canvas, u32 colour, s32 x, s32 y, s32 w, s32 h);
int Emu2dCharCanvasDrawChar(const Emu2dCharCanvas* canvas, const Emu2dFont* font, s32 x, s32 y, u32 colour,
                            u8 priority, char16_t ch);
// The same with drawing flags on the item (the band flags: a character of a scrolling list).
int Emu2dCharCanvasDrawCharFlags(const Emu2dCharCanvas* canvas, const Emu2dFont* font, s32 x, s32 y, u32 colour,
                                 u8 priority, char16_t ch, u32 flags);

void Emu2dTextCanvasInit(Emu2dTextCanvas* text, Emu2dCharCanvas* canvas, const Emu2dFont* font, s32 hSpace,
                         s32 vSpace);
u32 Emu2dTextCanvasDrawText(const Emu2dTextCanvas* text, s32 x, s32 y, u32 colour, u32 flags, u8 priority,
                            const char16_t* str);
int Emu2dTextCanvasGetTextWidth(const Emu2dTextCanvas* text, const char16_t* str, u32 unused);

void Emu2dDrawTextItems(u32 priority);
// Frees every text item.
void Emu2dFreeAllTextItems();
// Read access for tests and debug pages: the first item of the list.
const Emu2dTextItem* Emu2dFirstTextItem();
