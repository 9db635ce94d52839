/*
 * Loads message files, finds a message's text by number, expands its '%' tags and draws or
 * measures the result. g_text holds the shared state: lists of loaded files, fonts and canvases,
 * and the current text context. A loader takes a record from NewRecord, fills its image and passes
 * it to FinishRecord, which checks it before use. A draw by number goes from the lookup through
 * the optional tag expansion to DrawText, which places the text by the context and draws it
 * cluster by cluster. DGSMessageInitialize has to come first, and DGSSetTextContext before
 * drawing.
 */
#include "system/dgs/message/dgs_message_text.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/base/do_nothing.h"
#include "platform/base/panic.h"
#include "platform/text/str16.h"
#include "system/dgs/message/dgs_scratch_pool.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"

// The engine's fatal stop: the failed condition, this source and the line.
#define DGS_BREAK_IF_NOT(expr, text)                                                                  \
    ((expr) ? (void)0                                                                                 \
            : OS_PanicHalt(kDGSMessageSource, __LINE__, "Failed break %s, %s, %d\n", (text), kDGSMessageSource, \
                           __LINE__))

namespace {

// The debug print channel prints nothing on this platform.
template <typename... Args>
void debugPrint(const char* fmt, Args... args)
{
    DoNothing(fmt, args...);
}

constexpr u32 kCellPixels = 8;

struct TextEngine {
    FndList msdList;
    FndList fontList;
    FndList canvasList;
    DGSTextContext context;
};
TextEngine g_text = {};

// Colour 1 and origin 9 are also what a new DGSMessage starts with. Font and canvas are null here,
// so drawing halts until DGSSetTextContext supplies them.
DGSTextContext DefaultContext()
{
    DGSTextContext c = {};
    c.colour = 1;
    c.origin = 9;
    return c;
}

char16_t g_allMarker;  // its address is the "any record" selector

// The caller passes its own __LINE__, so the panic names the check that failed. As this does not
// return, the code after a call can rely on the check.
[[noreturn]] void DamagedFile(int line, const char* name, const char* why)
{
    OS_PanicHalt(kDGSMessageSource, line, "Damaged message file %s: %s\n", name, why);
}

// One allocation holds the record and room for the file image. The record is at the head of the
// list before its image is filled, so the loader must fill it and call FinishRecord before any
// lookup. A long name is cut to fit; it serves the panic texts.
DGSMsd* NewRecord(u32 size, const char* name)
{
    auto* msd = static_cast<DGSMsd*>(ds::CHeap::alloc_app(static_cast<u32>(DGSMsdRecordSize(size))));
    DGS_BREAK_IF_NOT(msd != nullptr, "msd != NULL");
    msd->size = size;
    std::snprintf(msd->name, sizeof(msd->name), "%s", name);
    FndPrependListObject(&g_text.msdList, msd);
    return msd;
}

// The signature first (the engine's own check), then every count and offset of the file.
void FinishRecord(DGSMsd* msd)
{
    u32 type = 0;
    msd->bytes().readU32(0, type);
    if (type != MSD_TYPE)
        OS_PanicHalt(kDGSMessageSource, __LINE__, "Failed break %s, %s, %d\nDamaged message file %s: not a message file\n",
                     "dgsmText->type == MSD_TYPE", kDGSMessageSource, __LINE__, msd->name);
    if (const char* why = DGSMsdValidate(msd->bytes())) DamagedFile(__LINE__, msd->name, why);
    msd->bytes().readU32(8, msd->count);
}

void RequireCanvas()
{
    if (g_text.canvasList.numObjects == 0) debugPrint("Canvasが無い\n");
    DGS_BREAK_IF_NOT(g_text.canvasList.numObjects > 0, "dgsmCanvasList.numObjects > 0");
}

// Drawing needs a font and a canvas in the current context (both are dereferenced).
const DGSTextContext& DrawingContext()
{
    RequireCanvas();
    const DGSTextContext& c = g_text.context;
    DGS_BREAK_IF_NOT(c.font != nullptr, "dgstContext.font != NULL");
    DGS_BREAK_IF_NOT(c.canvas != nullptr, "ctx->canvas != NULL");
    return c;
}

// DrawText passes the list band bit of the origin on unchanged as a clip flag, so the two sets of
// values have to agree.
static_assert(u32{DGS_ORIGIN_PAGE_BAND} == u32{EMU2D_TEXT_CLIP_BAND_H} && u32{DGS_ORIGIN_LIST_BAND} == u32{EMU2D_TEXT_CLIP_BAND_V});

void DrawText(s32 x, s32 y, const char16_t* text, bool centreLinesOn128)
{
    const DGSTextContext& c = DrawingContext();
    const u8 lineHeight = Emu2dFontGetLineHeight(&c.font->font);
    const u8 priority = centreLinesOn128 ? 0 : static_cast<u8>(c.priority);
    const bool perLine = centreLinesOn128 && (c.origin & DGS_ORIGIN_HCENTER);
    s32 x0 = x;
    if ((c.origin & (DGS_ORIGIN_HCENTER | DGS_ORIGIN_RIGHT)) != 0) {
        DGSTextRect r = {};
        DGSGetTextRect(&r, text);
        const s32 w = static_cast<s32>(r.width);
        // The half is rounded up: x 128 and a width of 61 give 97.
        if ((c.origin & DGS_ORIGIN_HCENTER) && !perLine) x0 -= (w + 1) / 2;
        if (c.origin & DGS_ORIGIN_RIGHT) x0 -= w;
    }
    auto lineStartX = [&](const char16_t* line) {
        return perLine ? 128 - Emu2dFontGetTextWidth(&c.font->font, 0, line, 0) / 2 : x0;
    };
    // Texts of a scrolling list move and clip with its band. (The page band's flag is not
    // passed on: with it the monster view's name, inside its page band, was not drawn.)
    const u32 bandFlags = c.origin & DGS_ORIGIN_LIST_BAND;
    s32 cx = lineStartX(text);
    s32 cy = y;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p == 10) {
            cx = lineStartX(p + 1);
            cy += lineHeight + c.vSpace;
            continue;
        }
        if (*p == 13) continue;
        s32 gy = cy;
        // The vertical anchor shifts each line by one line height or half of it, not by the height
        // of the whole text: with centring and height 13 the first line starts 7 above y and the
        // rest follow below.
        if (c.origin & DGS_ORIGIN_VCENTER) gy -= (lineHeight + 1) / 2;
        else if (c.origin & DGS_ORIGIN_BOTTOM) gy -= lineHeight;
        cx += DGSDrawGlyph(&c.text, cx, gy, c.colour, priority, &p, bandFlags);
    }
}

}  // namespace

// For comparing only: nothing behind this address is a DGSMsd, so code must test for it before it
// uses a record pointer.
DGSMsd* DGSMsdAll() { return reinterpret_cast<DGSMsd*>(&g_allMarker); }

// Each list is told where the link sits inside its objects, so this has to run before anything is
// loaded or created.
void DGSMessageInitialize()
{
    g_text.context = DefaultContext();
    FndInitList(&g_text.msdList, offsetof(DGSMsd, link));
    FndInitList(&g_text.fontList, offsetof(DGSFont, link));
    FndInitList(&g_text.canvasList, offsetof(DGSCanvas, link));
    dgs::GetScratchPool().fill();
}

FndList* DGSMsdList() { return &g_text.msdList; }
FndList* DGSFontList() { return &g_text.fontList; }
FndList* DGSCanvasList() { return &g_text.canvasList; }

DGSMsd* DGSMsdLoad(const char* path)
{
    const u32 size = ds::g_File.getFileSize(path);
    // A missing or empty message file: the engine's stop, naming the file so it can be found.
    if (size == 0)
        OS_PanicHalt(kDGSMessageSource, __LINE__, "Failed break %s, %s, %d\n[ %s ] not found!!", "fsize > 0",
                     kDGSMessageSource, __LINE__, path ? path : "");
    DGSMsd* msd = NewRecord(size, path);
    ds::g_File.load(msd->image(), path);
    FinishRecord(msd);
    return msd;
}

// An uncompressed entry goes to DGSMsdLoadFromMassEntry with its own size as the limit. A
// compressed one is first prepared to learn its unpacked size, which the record needs before
// anything can be extracted into it.
DGSMsd* DGSMsdLoadFromMass(u32 entry, ds::fs::CMassFile* mass, bool compressed)
{
    if (static_cast<s32>(entry) == -1) OS_PanicHalt(kDGSMessageSource, __LINE__, "Failed assertion -1 != file_index");
    if (mass == nullptr || !mass->isOpen())
        OS_PanicHalt(kDGSMessageSource, __LINE__, "Failed assertion true == massfile.isOpen()");
    if (!compressed) return DGSMsdLoadFromMassEntry(static_cast<int>(entry), mass, mass->getEntrySize(static_cast<int>(entry)));

    char name[64];
    std::snprintf(name, sizeof(name), "%s[%u]", mass->baseName(), entry);
    ds::CompressInfo info = {};
    ds::MassArchiver archiver;
    if (archiver.prepare(&info, mass, static_cast<int>(entry)) != ds::ARCHIVER_OK) DamagedFile(__LINE__, name, "unknown compression");
    DGS_BREAK_IF_NOT(info.size != 0, "compress_info.unExtractSize");
    DGSMsd* msd = NewRecord(info.size, name);
    if (archiver.extract(msd->image(), info.size) != ds::ARCHIVER_FINISHED) DamagedFile(__LINE__, name, "broken compressed data");
    archiver.close();
    FinishRecord(msd);
    return msd;
}

// size is the most the caller accepts, not what is read: an entry of 3000 bytes with a size of
// 4096 makes a record of 3000, and one of 5000 halts.
DGSMsd* DGSMsdLoadFromMassEntry(int entry, ds::fs::CMassFile* mass, u32 size)
{
    DGS_BREAK_IF_NOT(mass != nullptr && mass->isOpen(), "massfile.isOpen()");
    const u32 fileSize = mass->getEntrySize(entry);
    DGS_BREAK_IF_NOT(fileSize <= size, "filesize <= size");
    DGS_BREAK_IF_NOT(fileSize > 0, "size > 0");
    char name[64];
    std::snprintf(name, sizeof(name), "%s[%d]", mass->baseName(), entry);
    DGSMsd* msd = NewRecord(fileSize, name);
    u32 read = 0;
    if (!mass->readByIndex(msd->image(), entry, 0, static_cast<s32>(fileSize), &read)) DamagedFile(__LINE__, name, "short read");
    FinishRecord(msd);
    return msd;
}

DGSMsd* DGSMsdLoadFromMemory(const void* data, u32 size, const char* name)
{
    DGS_BREAK_IF_NOT(size > 0, "fsize > 0");
    DGSMsd* msd = NewRecord(size, name);
    std::memcpy(msd->image(), data, size);
    FinishRecord(msd);
    return msd;
}

// Null and the DGSMsdAll() marker are ignored. A DGSMessage keeps the record it found in
// selector_, so give it another message or release it before its record is freed.
void DGSMsdRelease(DGSMsd* msd)
{
    if (msd == nullptr || msd == DGSMsdAll()) return;
    FndRemoveListObject(&g_text.msdList, msd);
    ds::CHeap::free_app(msd);
}

DGSFont* DGSFontCreate(u32 size)
{
    auto* font = static_cast<DGSFont*>(ds::CHeap::alloc_app(sizeof(DGSFont)));
    Emu2dFontInit(&font->font, size);
    FndPrependListObject(&g_text.fontList, font);
    return font;
}

bool DGSFontDelete(DGSFont* font, u32 value)
{
    DGS_BREAK_IF_NOT(font != nullptr, "font");
    DoNothing(value);
    return true;
}

DGSCanvas* DGSCanvasCreate(u32 engine, u32 bg, u32 unused1, u32 unused2, u32 width, u32 height)
{
    DoNothing(bg, unused1, unused2);
    // Character data follows the canvases already on this engine (4 bytes a cell's worth).
    std::uintptr_t base = 0;
    // Sums the canvases already listed, which is why the new one is linked later. With one 32 by
    // 24 canvas on this engine the new base is 4 * 32 * 24 = 3072; the first on an engine gets 0.
    for (auto* c = static_cast<DGSCanvas*>(FndGetNextListObject(&g_text.canvasList, nullptr)); c;
         c = static_cast<DGSCanvas*>(FndGetNextListObject(&g_text.canvasList, c)))
        if (c->engine == engine) base += 4u * c->canvas.width * c->canvas.height;
    auto* canvas = static_cast<DGSCanvas*>(ds::CHeap::alloc_app(sizeof(DGSCanvas)));
    DGS_BREAK_IF_NOT(canvas != nullptr, "canvas != NULL");
    canvas->engine = engine;
    FndPrependListObject(&g_text.canvasList, canvas);
    Emu2dCharCanvasInit(&canvas->canvas, reinterpret_cast<void*>(base), width, height, 4, engine);
    Emu2dCharCanvasClear(&canvas->canvas, 0);
    return canvas;
}

void DGSCanvasDelete(DGSCanvas* canvas)
{
    if (canvas == nullptr) return;
    Emu2dCharCanvasClear(nullptr, 0);
    FndRemoveListObject(&g_text.canvasList, canvas);
    // The context would otherwise point at freed memory. Its font goes too, so DGSSetTextContext
    // is needed before the next draw.
    if (g_text.context.canvas == canvas) g_text.context = DefaultContext();
    ds::CHeap::free_app(canvas);
}

const MsdElement* DGSFindMessageElement(u32 number, DGSMsd** msd)
{
    DGS_BREAK_IF_NOT(g_text.msdList.numObjects > 0, "dgsmMsdList.numObjects > 0");
    if (*msd != DGSMsdAll()) return *msd ? DGSMsdFindElement(*msd, number) : nullptr;
    // New records are linked at the head, so the newest file is searched first and its message
    // hides one of the same number in older files.
    for (auto* m = static_cast<DGSMsd*>(FndGetNextListObject(&g_text.msdList, nullptr)); m;
         m = static_cast<DGSMsd*>(FndGetNextListObject(&g_text.msdList, m))) {
        if (const MsdElement* e = DGSMsdFindElement(m, number)) {
            *msd = m;
            return e;
        }
    }
    return nullptr;
}

// msd is this function's own copy: the search may replace it, and DGSMsdLineText then gets the
// record that holds the element.
const char16_t* DGSGetText(u32 number, u8 line, DGSMsd* msd)
{
    const MsdElement* element = DGSFindMessageElement(number, &msd);
    if (element == nullptr) {
        debugPrint("DGSTextDraw : not found number [ %d ]\n", number);
        return nullptr;
    }
    return DGSMsdLineText(msd, element, line);
}

// Without a dst the stored text comes back with its tags unexpanded. With one, dst is returned
// even when the message is not found, holding an empty text if there is room.
const char16_t* DGSGetFormattedText(char16_t* dst, u32 dstRoom, u32 number, u8 line, DGSMsd* msd)
{
    const char16_t* text = DGSGetText(number, line, msd);
    if (dst == nullptr) return text;
    if (dstRoom > 0) dst[0] = 0;
    if (text != nullptr) DGSExpandTags(text, dst, dstRoom);
    return dst;
}

// The result is cut to dstRoom - 1 units and terminated; with no room nothing is written. The
// return value is 1 either way, so it tells nothing about length.
u32 DGSExpandTags(const char16_t* src, char16_t* dst, u32 dstRoom)
{
    if (dstRoom == 0) return 1;
    char16_t* out = dst;
    char16_t* const last = dst + dstRoom - 1;  // room for the terminator
    while (*src != 0 && out < last) {
        if (*src != u'%') {
            *out++ = *src++;
        } else if (src[1] == u'%') {
            // A doubled '%' writes one; the second then opens a tag.
            *out++ = u'%';
            ++src;
        } else {
            // The room passed on counts the terminator's unit: with dstRoom 8 and 3 units written,
            // 7 - 3 + 1 = 5.
            DGSExpandTag(&src, &out, static_cast<u32>(last - out) + 1);
        }
    }
    *out = 0;
    return 1;
}

u32 DGSGetFormattedLength(char16_t* buffer, u32 bufferRoom, u32 number)
{
    const char16_t* text = DGSGetText(number, 0, DGSMsdAll());
    if (text == nullptr) return 0;
    if (buffer == nullptr || bufferRoom == 0) return Str16Len(text);
    DGSExpandTags(text, buffer, bufferRoom);
    return Str16Len(buffer);
}

void DGSGetTextContext(DGSTextContext* out) { *out = g_text.context; }

void DGSSetTextContext(const DGSTextContext* context)
{
    if (context == nullptr) {
        g_text.context = DefaultContext();
        return;
    }
    DGS_BREAK_IF_NOT(g_text.fontList.numObjects != 0, "dgsmFontList.numObjects != 0");
    DGS_BREAK_IF_NOT(g_text.canvasList.numObjects != 0, "dgsmCanvasList.numObjects != 0");
    DGS_BREAK_IF_NOT(context->canvas != nullptr, "context->canvas != NULL");
    DGS_BREAK_IF_NOT(context->font != nullptr, "context->font != NULL");
    g_text.context = *context;
    // The text canvas is rebuilt from the stored copy, so whatever the caller had in text is
    // ignored. Canvas and font are kept as pointers and must outlive the context.
    Emu2dTextCanvasInit(&g_text.context.text, &g_text.context.canvas->canvas, &g_text.context.font->font,
                        g_text.context.hSpace, g_text.context.vSpace);
}

const DGSTextContext& DGSCurrentTextContext() { return g_text.context; }

// With no buffer there is nowhere to expand, so the tags are drawn as written.
void DGSTextDraw(s32 x, s32 y, u32 number, u8 line, DGSMsd* msd) { DGSTextDrawBuf(x, y, nullptr, 0, number, line, msd); }

void DGSTextDrawBuf(s32 x, s32 y, char16_t* buffer, u32 bufferRoom, u32 number, u8 line, DGSMsd* msd)
{
    if (g_text.msdList.numObjects == 0) debugPrint("\nMSDが登録されていない\n");
    DGS_BREAK_IF_NOT(g_text.msdList.numObjects > 0, "dgsmMsdList.numObjects > 0");
    const char16_t* text = DGSGetText(number, line, msd);
    if (text != nullptr) DGSTextDrawExpand(x, y, buffer, bufferRoom, text);
}

void DGSTextDrawExpand(s32 x, s32 y, char16_t* buffer, u32 bufferRoom, const char16_t* text)
{
    if (buffer != nullptr && bufferRoom > 0) {
        DGSExpandTags(text, buffer, bufferRoom);
        text = buffer;
    }
    DGSTextDrawString(x, y, text);
}

void DGSTextDrawString(s32 x, s32 y, const char16_t* text) { DrawText(x, y, text, false); }

void DGSTextDrawGlyphs(s32 x, s32 y, const char16_t* text) { DrawText(x, y, text, true); }

void DGSTextPrintf(s32 x, s32 y, const char16_t* format, ...)
{
    char16_t buffer[kDGSPrintfUnits + 1] = {};
    va_list args;
    va_start(args, format);
    Str16VPrintf(buffer, kDGSPrintfUnits, format, args);
    va_end(args);
    DGSTextDrawString(x, y, buffer);
}

// Both ranges lie in Unicode's Thai block. 0 is outside them, so loops that count marks stop at
// the end of a text.
bool DGSIsCombiningMark(char16_t ch) { return (ch >= 0x0E31 && ch <= 0x0E3A) || (ch >= 0x0E47 && ch <= 0x0E4E); }

// Returns the width to advance by and leaves *cursor on the last unit drawn, so callers add one
// more: a letter with two marks moves it by 2, a plain letter not at all.
int DGSDrawGlyph(const Emu2dTextCanvas* canvas, s32 x, s32 y, u32 colour, u8 priority, const char16_t** cursor,
                 u32 bandFlags)
{
    const char16_t* p = *cursor;
    constexpr u32 kClusterUnits = 256;
    u32 n = 1;
    while (n < kClusterUnits - 1 && DGSIsCombiningMark(p[n])) ++n;
    if (n == 1) {
        const int width = Emu2dCharCanvasDrawCharFlags(canvas->canvas, canvas->font, x, y, colour, priority, p[0], bandFlags);
        return width;
    }
    // A longer run of marks than the buffer holds goes on as clusters of its own.
    char16_t cluster[kClusterUnits] = {};
    std::memcpy(cluster, p, n * sizeof(char16_t));
    Emu2dTextCanvasDrawText(canvas, x, y, colour, bandFlags, priority, cluster);
    *cursor = p + n - 1;
    return Emu2dTextCanvasGetTextWidth(canvas, cluster, 0);
}

void DGSClearArea(s32 x, s32 y, s32 w, s32 h) { DGSClearAreaCtx(&g_text.context, x, y, w, h); }

void DGSClearAreaCtx(const DGSTextContext* ctx, s32 x, s32 y, s32 w, s32 h)
{
    DGS_BREAK_IF_NOT(ctx->canvas != nullptr, "ctx->canvas != NULL");
    // Takes the same kind of anchor as drawing does: with centring, x 128 and a width of 60 clear
    // from 98.
    if (ctx->origin & DGS_ORIGIN_HCENTER) x -= w / 2;
    else if (ctx->origin & DGS_ORIGIN_RIGHT) x -= w;
    if (ctx->origin & DGS_ORIGIN_VCENTER) y -= h / 2;
    else if (ctx->origin & DGS_ORIGIN_BOTTOM) y -= h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    const s32 maxW = static_cast<s32>(ctx->canvas->canvas.width * kCellPixels);
    const s32 maxH = static_cast<s32>(ctx->canvas->canvas.height * kCellPixels);
    if (w > maxW) w = maxW;
    if (h > maxH) h = maxH;
    Emu2dCharCanvasClearArea(&ctx->canvas->canvas, 0, x, y, w, h);
}

// Tags in text are measured as written, so expand them first.
void DGSGetTextRect(DGSTextRect* out, const char16_t* text)
{
    DGS_BREAK_IF_NOT(g_text.context.font != nullptr, "dgstContext.font != NULL");
    const Emu2dTextSize s = Emu2dFontGetTextRect(&g_text.context.font->font, g_text.context.hSpace,
                                                 g_text.context.vSpace, text);
    *out = {s.width, s.height};
}

void DGSGetTextRectCtx(const DGSTextContext* context, DGSTextRect* out, const char16_t* text)
{
    DGS_BREAK_IF_NOT(context->font != nullptr, "ctx->font != NULL");
    const Emu2dTextSize s = Emu2dFontGetTextRect(&context->font->font, context->hSpace, context->vSpace, text);
    *out = {s.width, s.height};
}

void DGSGetTextRectExpandCtx(const DGSTextContext* context, DGSTextRect* out, const char16_t* text,
                             char16_t* buffer, u32 bufferRoom)
{
    DGS_BREAK_IF_NOT(buffer != nullptr && bufferRoom > 0, "buffer != NULL");
    DGSExpandTags(text, buffer, bufferRoom);
    DGSGetTextRectCtx(context, out, buffer);
}

void DGSGetMessageRect(DGSTextRect* out, u32 number, char16_t* buffer, u32 bufferRoom)
{
    // *out is left as it was here, while an unknown number below sets it to 0 by 0.
    if (buffer == nullptr || bufferRoom == 0) return;
    const char16_t* text = DGSGetText(number, 0, DGSMsdAll());
    if (text == nullptr) {
        *out = {0, 0};
        return;
    }
    DGSExpandTags(text, buffer, bufferRoom);
    DGSGetTextRect(out, buffer);
}
