/*
 * Holds the one MsgSetup record and fills it in steps: fonts, common messages and canvases, with
 * the tag handlers registered beside them. msgCreateWindow takes its handles, origin and spacing
 * from that record, so the font and canvas a window is to use must be made before it. Updating and
 * ticking are passed on to the dgs message layer for all windows at once.
 */
#include "user/egs/message/msg_setup.h"

#include <new>

#include "platform/base/panic.h"
#include "platform/glyph/glyph_atlas.h"
#include "system/dgs/word/dgs_word.h"

namespace {
MsgSetup g_setup = {};
constexpr u32 kCanvasBg = 3;
constexpr u32 kCanvasWidth = 60;
constexpr u32 kCanvasHeight = 40;
constexpr u32 kFontOption = 63;
constexpr u8 kShadowOffset = 1;
}  // namespace

MsgSetup& msgSetup() { return g_setup; }

void msgSetupClear()
{
    // Forgets the handles without deleting anything, so live canvases have to go through
    // msgReleaseCanvases first.
    for (DGSFont*& f : g_setup.fonts) f = nullptr;
    for (DGSCanvas*& c : g_setup.canvases) c = nullptr;
    g_setup.common = nullptr;
}

void msgLoadFonts()
{
    for (u32 i = 0; i < kMsgFontCount; ++i) g_setup.fonts[i] = DGSFontCreate(kMsgFontSizes[i]);
    OS_LoadGlyphSheet(kMsgSymbolSheet, 12);
    OS_LoadGlyphSheet(kMsgSymbolSheet, 16);
    // The option call only checks its font here.
    DGSFontDelete(g_setup.fonts[0], kFontOption);
    DGSFontDelete(g_setup.fonts[1], kFontOption);
}

void msgLoadCommonMessages() { g_setup.common = DGSMsdLoad(kMsgCommonFile); }

void msgRegisterTagHandlers()
{
    DGSAddTagHandler(msgTagCharacterName);
    DGSAddTagHandler(msgTagItem);
    DGSAddTagHandler(msgTagMoney);
    DGSAddTagHandler(msgTagOneDotSpace);
    DGSAddTagHandler(msgTagThreeDotSpace);
    DGSAddTagHandler(msgTagDash);
    DGSAddTagHandler(msgTagPercent);
    DGSAddTagHandler(msgTagMinigameItem);
    DGSAddTagHandler(msgTagKey);
}

void msgCreateCanvases()
{
    g_setup.canvases[0] = DGSCanvasCreate(0, kCanvasBg, 0, 0, kCanvasWidth, kCanvasHeight);
    g_setup.canvases[1] = DGSCanvasCreate(1, kCanvasBg, 0, 0, kCanvasWidth, kCanvasHeight);
}

void msgReleaseCanvases()
{
    // The handles are cleared too: a window released after its part's canvases must not
    // reach the freed records.
    for (DGSCanvas*& c : g_setup.canvases) {
        // A null handle is skipped, so a second release does nothing.
        if (c) DGSCanvasDelete(c);
        c = nullptr;
    }
}

dgs::DGSMessage* msgCreateWindow(u32 number, s32 x, s32 y, u32 canvas, u32 font)
{
    if (canvas >= kMsgCanvasCount || font >= kMsgFontCount) return nullptr;
    // The nothrow form gives null when memory runs out, and the caller gets that null.
    auto* m = new (std::nothrow) dgs::DGSMessage(g_setup.canvases[canvas], g_setup.fonts[font]);
    if (!m) return nullptr;
    m->dgsmSetMessage(number, DGSMsdAll());
    m->dgsmSetOrigin(g_setup.origin);
    m->dgsmSetLineSpace(g_setup.lineSpace);
    m->dgsmSetCharSpace(g_setup.charSpace);
    // The cast keeps the low 16 bits, so an x of -1 is passed on as 65535.
    m->dgsmSetPosition(static_cast<u16>(x), static_cast<u16>(y));
    m->dgsmSetShadowOffset(kShadowOffset, kShadowOffset);
    return m;
}

void msgUpdateAllWindows() { DGSMessageUpdateAll(); }
void msgTickAllWindows() { DGSMessageTickAll(); }
