/*
 * Stores drawn text as items in a global linked list instead of putting it on the screen at once.
 * The canvas functions measure the text, split it into lines and fill one item per line;
 * Emu2dDrawTextItems later walks the list for one priority and draws in list order. Items stay
 * until a clear removes them or a draw at the same position reuses them. The list has no locking,
 * so calls from different threads must not overlap.
 */
#include "platform/nitro/gfx2d/text_canvas.h"

#include <GL/gl.h>

#include <vector>

#include "platform/base/panic.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw2d_internal.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/text/str16.h"
#include "platform/text/utf.h"

namespace {

constexpr u32 kColours[16] = {
    0x00000000, 0xFFFFFFFF, 0x000000FF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x00FFFFFF, 0xFF00FFFF,
    0xFFFF00FF, 0xFFFF80FF, 0x8080FFFF, 0xFF8080FF, 0x808080FF, 0x808080FF, 0x808080FF, 0x808080FF,
};

// Both ends are null when the list is empty; otherwise the tail's next is null. Whatever adds or
// removes items must keep both up to date.
Emu2dTextItem* g_head = nullptr;
Emu2dTextItem* g_tail = nullptr;
u8 g_widths[3];

std::string ToUtf8(const char16_t* s, u32 units)
{
    // One UTF-16 unit takes at most 3 bytes in UTF-8, so this is ample room; the string is then
    // cut to the length returned.
    std::string out(static_cast<std::size_t>(units) * 4 + 1, '\0');
    const u32 n = Utf16ToUtf8(reinterpret_cast<u8*>(out.data()), static_cast<u32>(out.size()), s, units);
    out.resize(n);
    return out;
}

// The lines of a text, cut at every unit 10.
std::vector<std::string> Lines(const char16_t* text)
{
    std::vector<std::string> lines;
    // Null text counts as one empty line. The result thus has at least one line, which
    // Emu2dFontGetTextRect needs for its lines.size() - 1.
    if (!text) {
        lines.emplace_back();
        return lines;
    }
    const char16_t* start = text;
    for (const char16_t* p = text;; ++p) {
        if (*p == 10 || *p == 0) {
            // Pushed before the test for the end, so text ending in a line break yields a last
            // empty line.
            lines.push_back(ToUtf8(start, static_cast<u32>(p - start)));
            if (*p == 0) break;
            start = p + 1;
        }
    }
    return lines;
}

u32 FontSize(const Emu2dFont* font) { return font ? font->size : 0; }

s32 Measure(const std::string& s, u32 size) { return OS_MeasureText(s.c_str(), size); }

// prev must be the item directly before this one, or null when item is the head. Removing the tail
// makes prev the new tail.
void Unlink(Emu2dTextItem* prev, Emu2dTextItem* item)
{
    if (prev)
        prev->next = item->next;
    else
        g_head = item->next;
    if (g_tail == item) g_tail = prev;
    delete item;
}

template <typename Pred>
void DeleteWhere(Pred pred)
{
    Emu2dTextItem* prev = nullptr;
    for (Emu2dTextItem* it = g_head; it;) {
        // Read before Unlink deletes the item. After a deletion prev stays where it is, since it
        // now precedes next.
        Emu2dTextItem* next = it->next;
        if (pred(*it))
            Unlink(prev, it);
        else
            prev = it;
        it = next;
    }
}

// The item at exactly (x, y), reused, or a new one at the tail.
Emu2dTextItem* ItemAt(s32 x, s32 y)
{
    // Coordinates are cut to s16 before comparing, as that is how items store them. Position alone
    // decides, so a draw at the same point takes over the item whatever its engine or priority.
    for (Emu2dTextItem* it = g_head; it; it = it->next)
        if (it->x == static_cast<s16>(x) && it->y == static_cast<s16>(y)) return it;
    // The braces zero the fields, next included. The position is not set here; the caller fills it
    // in.
    auto* item = new Emu2dTextItem{};
    if (g_tail)
        g_tail->next = item;
    else
        g_head = item;
    g_tail = item;
    return item;
}

u8 EngineOf(const Emu2dCharCanvas* canvas) { return static_cast<u8>(canvas ? canvas->engine : 0); }

}  // namespace

u32 Emu2dTextColour(u32 index) { return index < 16 ? kColours[index] : kColours[0]; }

void Emu2dFontInit(Emu2dFont* font, u32 size) { font->size = size; }
u8 Emu2dFontGetLineHeight(const Emu2dFont* font) { return static_cast<u8>(FontSize(font) & 0xFF); }

int Emu2dFontGetCharWidth(const Emu2dFont* font, char16_t ch)
{
    return Measure(ToUtf8(&ch, 1), FontSize(font));
}

void Emu2dFontGetCharWidths(const u8** out, const Emu2dFont* font, char16_t ch)
{
    const int w = Emu2dFontGetCharWidth(font, ch);
    g_widths[0] = 0;
    // Just the low byte of the width is kept, so a width of 260 would be reported as 4.
    g_widths[1] = g_widths[2] = static_cast<u8>(w);
    *out = g_widths;
}

int Emu2dFontGetTextWidth(const Emu2dFont* font, u32, const char16_t* text, u32)
{
    if (!text) return 0;
    u32 n = 0;
    while (text[n] != 0 && text[n] != 10) ++n;
    return Measure(ToUtf8(text, n), FontSize(font));
}

Emu2dTextSize Emu2dFontGetTextRect(const Emu2dFont* font, s32, s32 vSpace, const char16_t* text)
{
    const u32 size = FontSize(font);
    const std::vector<std::string> lines = Lines(text);
    s32 width = 0;
    for (const auto& l : lines) width = std::max(width, Measure(l, size));
    // Spacing goes between lines but not after the last: size 12, vSpace 2 and 3 lines give 12 + 2
    // * 14 = 40.
    const s32 height = static_cast<s32>(size) + static_cast<s32>(lines.size() - 1) * (static_cast<s32>(size) + vSpace);
    return Emu2dTextSize{static_cast<u32>(width), static_cast<u32>(height)};
}

void Emu2dCharCanvasInit(Emu2dCharCanvas* canvas, void* chars, u32 width, u32 height, u32, u32 engine)
{
    canvas->chars = chars;
    canvas->width = width;
    canvas->height = height;
    canvas->engine = engine;
    // Comes after engine is set, because the clear uses it. It removes all text items of that
    // engine, including those drawn through another canvas.
    Emu2dCharCanvasClear(canvas, 0);
}

void Emu2dCharCanvasClear(const Emu2dCharCanvas* canvas, u32)
{
    // Needs its own branch: EngineOf turns null into 0, which would clear just engine 0.
    if (!canvas) {
        Emu2dFreeAllTextItems();
        return;
    }
    const u8 engine = EngineOf(canvas);
    DeleteWhere([engine](const Emu2dTextItem& it) { return it.engine == engine; });
}

void Emu2dCharCanvasClearArea(const Emu2dCharCanvas* canvas, u32, s32 x, s32 y, s32 w, s32 h)
{
    const u8 engine = EngineOf(canvas);
    DeleteWhere([=](const Emu2dTextItem& it) {
        if (it.engine != engine) return false;
        // An item goes when its centre is inside the area, with the right and bottom edges
        // excluded. For x = 10 and width 20 the centre is 20, so an area from 0 with w = 20 spares
        // it and w = 21 removes it.
        const s32 cx = it.x + static_cast<s32>(it.width) / 2, cy = it.y + it.height / 2;
        return x <= cx && cx < x + w && y <= cy && cy < y + h;
    });
}

int Emu2dCharCanvasDrawChar(const Emu2dCharCanvas* canvas, const Emu2dFont* font, s32 x, s32 y, u32 colour,
                            u8 priority, char16_t ch)
{
    return Emu2dCharCanvasDrawCharFlags(canvas, font, x, y, colour, priority, ch, 0);
}

int Emu2dCharCanvasDrawCharFlags(const Emu2dCharCanvas* canvas, const Emu2dFont* font, s32 x, s32 y, u32 colour,
                                 u8 priority, char16_t ch, u32 flags)
{
    Emu2dTextItem* item = ItemAt(x, y);
    // Every field except next is set again, so a reused item keeps nothing from its earlier text.
    item->text = ToUtf8(&ch, 1);
    item->x = static_cast<s16>(x);
    item->y = static_cast<s16>(y);
    item->width = static_cast<u32>(Measure(item->text, FontSize(font)));
    item->colour = Emu2dTextColour(colour);
    item->engine = EngineOf(canvas);
    item->height = static_cast<s16>(FontSize(font));
    item->priority = priority;
    item->flags = flags;
    return static_cast<int>(item->width);
}

void Emu2dTextCanvasInit(Emu2dTextCanvas* text, Emu2dCharCanvas* canvas, const Emu2dFont* font, s32 hSpace,
                         s32 vSpace)
{
    // The canvas and font are kept as pointers and must outlive this text canvas.
    text->canvas = canvas;
    text->font = font;
    text->hSpace = hSpace;
    text->vSpace = vSpace;
}

u32 Emu2dTextCanvasDrawText(const Emu2dTextCanvas* tc, s32 x, s32 y, u32 colour, u32 flags, u8 priority,
                            const char16_t* str)
{
    const u32 size = FontSize(tc->font);
    const Emu2dTextSize rect = Emu2dFontGetTextRect(tc->font, tc->hSpace, tc->vSpace, str);
    const s32 W = static_cast<s32>(rect.width), H = static_cast<s32>(rect.height);
    s32 x0 = x, y0 = y;
    // Moves the whole block relative to (x, y). With x = 128 and W = 50, HCENTER starts at 103 and
    // RIGHT at 78; the shifts add up if both flags are set.
    if (flags & EMU2D_TEXT_HCENTER) x0 -= W / 2;
    if (flags & EMU2D_TEXT_RIGHT) x0 -= W;
    if (flags & EMU2D_TEXT_VCENTER) y0 -= H / 2;
    if (flags & EMU2D_TEXT_BOTTOM) y0 -= H;
    for (const std::string& line : Lines(str)) {
        Emu2dTextItem* item = ItemAt(x0, y0);
        item->text = line;
        const s32 width = Measure(line, size);
        s32 ix = x0;
        // Aligns a line within the block: with W = 50 and a 20-pixel line, centring adds 15 and
        // right alignment 30.
        if (flags & EMU2D_TEXT_LINE_CENTER) ix += (W - width) / 2;
        if (flags & EMU2D_TEXT_LINE_RIGHT) ix += W - width;
        item->x = static_cast<s16>(ix);
        item->y = static_cast<s16>(y0);
        item->width = static_cast<u32>(width);
        item->colour = Emu2dTextColour(colour);
        item->engine = EngineOf(tc->canvas);
        item->height = static_cast<s16>(size);
        item->priority = priority;
        item->flags = flags;
        // The same step as in Emu2dFontGetTextRect, so the lines fill the height used for the
        // vertical alignment.
        y0 += static_cast<s32>(size) + tc->vSpace;
    }
    return flags;
}

int Emu2dTextCanvasGetTextWidth(const Emu2dTextCanvas* text, const char16_t* str, u32)
{
    return Emu2dFontGetTextWidth(text->font, 0, str, 0);
}

void Emu2dDrawTextItems(u32 priority)
{
    for (Emu2dTextItem* it = g_head; it; it = it->next) {
        if (it->priority != priority) continue;
        const GxEngineState& e = GxGetEngineState(it->engine < 2 ? it->engine : 0);
        u8 c[4] = {static_cast<u8>(it->colour >> 24), static_cast<u8>(it->colour >> 16),
                   static_cast<u8>(it->colour >> 8), static_cast<u8>(it->colour)};
        if (e.brightnessPlanes & GX_PLANEMASK_BG0) {
            // Limited to -16..16 so that the mix below stays within 0-255.
            const s32 b = e.brightnessLevel < -16 ? -16 : (e.brightnessLevel > 16 ? 16 : e.brightnessLevel);
            for (int i = 0; i < 3; ++i)
                c[i] = static_cast<u8>(b < 0 ? c[i] * (16 + b) / 16 : (c[i] * (16 - b) + 255 * b) / 16);
        }
        // Text is treated as part of plane BG0. The blend alpha, scaled from 31 to 255, replaces
        // the item's own alpha: 16 gives 131.
        if (e.blendFirstPlanes & GX_PLANEMASK_BG0) c[3] = static_cast<u8>(e.blendAlpha * 255 / 31);
        const u32 colour = (static_cast<u32>(c[0]) << 24) | (c[1] << 16) | (c[2] << 8) | c[3];

        s32 x = it->x - Emu2dGetGlobalOffsetX();
        s32 y = it->y - Emu2dGetGlobalOffsetY();
        Emu2dScissor scissor = Emu2dFrameScissor();
        if (it->flags & EMU2D_TEXT_CLIP_BAND_V) {
            const Emu2dBand& band = Emu2dGetClipBandV();
            y -= band.scroll;
            // Skips items wholly outside the band before any scissor is applied, so there is no GL
            // state to undo. Partly visible ones are cut by the scissor.
            if (y + it->height < band.start || y > band.start + band.size) continue;
            Emu2dClipToBandV(scissor);
        }
        if (it->flags & EMU2D_TEXT_CLIP_BAND_H) {
            x += Emu2dGetClipBandH().scroll;
            Emu2dClipToBandH(scissor);
        }
        Emu2dClipToWindow0(scissor);
        Emu2dApplyScissor(scissor);
        const u32 size = static_cast<u32>(it->height < 0 ? 0 : it->height);
        // Drawn first so that the text covers it. The shadow is opaque black whatever the
        // brightness and blend settings.
        if (it->flags & EMU2D_TEXT_SHADOW) OS_DrawText(it->text.c_str(), x + 1, y + 1, 0x000000FF, size);
        OS_DrawText(it->text.c_str(), x, y, colour, size);
        // Switched off after each item so that its clip does not affect later drawing.
        if (scissor.enabled) glDisable(GL_SCISSOR_TEST);
    }
}

void Emu2dFreeAllTextItems()
{
    for (Emu2dTextItem* it = g_head; it;) {
        Emu2dTextItem* next = it->next;
        delete it;
        it = next;
    }
    // Both ends are reset; a stale tail would make ItemAt append to a deleted item.
    g_head = g_tail = nullptr;
}

// The pointer is valid until that item is deleted by a clear.
const Emu2dTextItem* Emu2dFirstTextItem() { return g_head; }
