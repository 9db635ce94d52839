// The game-system text engine: the loaded message files, fonts and text canvases in three
// lists (newest first), a current text context for one-shot drawing of messages and strings,
// and tag expansion on the way (word slots and tag handlers, DGSExpandTag). Text goes to the
// text canvases of the 2D layer as text items.
//
// Every operation that writes into a caller's buffer takes its room in units (terminator
// included) and never writes past it.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/mem/fnd_list.h"
#include "system/dgs/message/dgs_msd.h"

namespace ds::fs {
class CMassFile;
}

struct DGSFont {
    FndLink link;
    Emu2dFont font;
};

struct DGSCanvas {
    FndLink link;
    Emu2dCharCanvas canvas;
    u32 engine;  // 0 main, 1 sub
};

// Origin flags of the context and of messages.
enum : u32 {
    DGS_ORIGIN_VCENTER = 0x02,
    DGS_ORIGIN_BOTTOM = 0x04,
    DGS_ORIGIN_HCENTER = 0x10,
    DGS_ORIGIN_RIGHT = 0x20,
    DGS_ORIGIN_LINE_CENTER = 0x400,
    // The text moves and clips with the page band or the list band (Emu2dSetClipBandH/V).
    DGS_ORIGIN_PAGE_BAND = 0x1000,
    DGS_ORIGIN_LIST_BAND = 0x2000,
};

struct DGSTextContext {
    s16 hSpace;
    s16 vSpace;
    u32 colour;  // index into the text colour table
    u32 origin;
    DGSFont* font;
    DGSCanvas* canvas;
    Emu2dTextCanvas text;
    u32 priority;  // BG priority of the text items
};

struct DGSTextRect {
    u32 width;
    u32 height;
};

// The "any loaded file" selector of the lookups (pointer-sized, never a real record).
DGSMsd* DGSMsdAll();

// The source name the fatal checks of this engine report.
inline constexpr const char* kDGSMessageSource = "system/dgs/dgs_message";

// Units of the formatting buffers of DGSTextPrintf and DGSSetWordFormat.
inline constexpr u32 kDGSPrintfUnits = 256;

// Lists and set-up.
void DGSMessageInitialize();
FndList* DGSMsdList();
FndList* DGSFontList();
FndList* DGSCanvasList();

DGSMsd* DGSMsdLoad(const char* path);
DGSMsd* DGSMsdLoadFromMass(u32 entry, ds::fs::CMassFile* mass, bool compressed);
DGSMsd* DGSMsdLoadFromMassEntry(int entry, ds::fs::CMassFile* mass, u32 size);
// Takes an image already in memory (copied); name is for the fatal checks.
DGSMsd* DGSMsdLoadFromMemory(const void* data, u32 size, const char* name);
void DGSMsdRelease(DGSMsd* msd);

DGSFont* DGSFontCreate(u32 size);
// A font set-up call; a null font is fatal. Nothing else happens on this platform: the font is
// neither removed nor freed. Returns true.
bool DGSFontDelete(DGSFont* font, u32 value);

DGSCanvas* DGSCanvasCreate(u32 engine, u32 bg, u32 unused1, u32 unused2, u32 width, u32 height);
void DGSCanvasDelete(DGSCanvas* canvas);

// Lookup. *msd == DGSMsdAll(): every record from the newest, the one found stored in *msd.
const MsdElement* DGSFindMessageElement(u32 number, DGSMsd** msd);
const char16_t* DGSGetText(u32 number, u8 line, DGSMsd* msd);
// dst null: the raw text. Otherwise the text with tags expanded into dst (room units).
const char16_t* DGSGetFormattedText(char16_t* dst, u32 dstRoom, u32 number, u8 line, DGSMsd* msd);
// Copies src into dst (room units, terminator included) expanding tags; returns 1.
u32 DGSExpandTags(const char16_t* src, char16_t* dst, u32 dstRoom);
// The first line of the message (any record) expanded into buffer and measured; raw without one.
u32 DGSGetFormattedLength(char16_t* buffer, u32 bufferRoom, u32 number);

// The current context.
void DGSGetTextContext(DGSTextContext* out);
void DGSSetTextContext(const DGSTextContext* context);
const DGSTextContext& DGSCurrentTextContext();

// Drawing with the current context.
void DGSTextDraw(s32 x, s32 y, u32 number, u8 line, DGSMsd* msd);
void DGSTextDrawBuf(s32 x, s32 y, char16_t* buffer, u32 bufferRoom, u32 number, u8 line, DGSMsd* msd);
void DGSTextDrawExpand(s32 x, s32 y, char16_t* buffer, u32 bufferRoom, const char16_t* text);
void DGSTextDrawString(s32 x, s32 y, const char16_t* text);
void DGSTextDrawGlyphs(s32 x, s32 y, const char16_t* text);
void DGSTextPrintf(s32 x, s32 y, const char16_t* format, ...);
// Draws the cluster at *cursor (a character and its Thai combining marks) and returns its
// width; *cursor is left on the cluster's last unit.
int DGSDrawGlyph(const Emu2dTextCanvas* canvas, s32 x, s32 y, u32 colour, u8 priority, const char16_t** cursor,
                 u32 bandFlags = 0);
void DGSClearArea(s32 x, s32 y, s32 w, s32 h);
void DGSClearAreaCtx(const DGSTextContext* context, s32 x, s32 y, s32 w, s32 h);
void DGSGetTextRect(DGSTextRect* out, const char16_t* text);
void DGSGetTextRectCtx(const DGSTextContext* context, DGSTextRect* out, const char16_t* text);
void DGSGetTextRectExpandCtx(const DGSTextContext* context, DGSTextRect* out, const char16_t* text,
                             char16_t* buffer, u32 bufferRoom);
void DGSGetMessageRect(DGSTextRect* out, u32 number, char16_t* buffer, u32 bufferRoom);

// True for the Thai combining marks that join the character before them.
bool DGSIsCombiningMark(char16_t ch);
