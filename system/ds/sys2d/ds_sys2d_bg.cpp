/*
 * Puts a screen file and its character data on one background of either 2D engine. The load calls
 * only fill the file objects; setup() then chooses the BG number, hands a cell-bank screen to the
 * platform as a layer or else keeps the screen's header and offsets, and switches the plane on.
 * Scrolling and visibility act on the BG number that setup() stored, so they belong after it.
 */
#include "system/ds/sys2d/ds_sys2d_bg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/gx_state.h"

namespace sys2d {

namespace {

constexpr const char* kSrc = "system/ds/sys2d/ds_sys2d_bg";

void DebugTrace(const char*, ...) {}  // the handheld's debug print channel: silent here

using OffsetFunc = void (*)(s32, s32);
// Indexed by BG number, so the order must stay main BG0-BG3, then sub BG0-BG3.
constexpr OffsetFunc kOffsetFuncs[8] = {Main2dSetBg0Offset, Main2dSetBg1Offset, Main2dSetBg2Offset,
                                        Main2dSetBg3Offset, Sub2dSetBg0Offset,  Sub2dSetBg1Offset,
                                        Sub2dSetBg2Offset,  Sub2dSetBg3Offset};

// Sets or clears the BG's bit in its engine's visible-plane mask; BG numbers above 7 change
// nothing.
void SetPlaneBit(u32 bg, bool on)
{
    if (bg > 7) return;
    // Each engine has its own mask with bits 0-3: BG 5 is bit 1 (value 2) of the sub engine's
    // mask.
    const PlaneMask bit = 1u << (bg & 3);
    if (bg < 4) {
        const PlaneMask m = GX_GetMainVisiblePlanes();
        GX_SetMainVisiblePlanes(on ? (m | bit) : (m & ~bit));
    } else {
        const PlaneMask m = GX_GetSubVisiblePlanes();
        GX_SetSubVisiblePlanes(on ? (m | bit) : (m & ~bit));
    }
}

}  // namespace

void getBgVramOffsets(u32, u32* charOffset, u32* screenOffset)
{
    if (charOffset) *charOffset = 0;
    if (screenOffset) *screenOffset = 0;
}

void BgScreen::load(const char* base)
{
    char nscr[256], ncgr[256];
    std::snprintf(nscr, sizeof nscr, "%s.%s", base, "NSCR");
    std::snprintf(ncgr, sizeof ncgr, "%s.%s", base, "NCGR");
    screen.loadFile(nscr, true);
    character.loadFile(ncgr);
}

// Each part is optional, and one whose index is 0xFFFFFFFF keeps what was loaded before.
void BgScreen::loadMass(const BgMassDesc* desc)
{
    ORV_ASSERT_PTR(kSrc, desc);
    if (desc->screenIndex != 0xFFFFFFFF) screen.load(desc->mass, desc->screenIndex, desc->screenCompressed != 0, true);
    if (desc->characterIndex != 0xFFFFFFFF) {
        character.load(desc->mass, desc->characterIndex, desc->characterCompressed != 0, false);
        character.unpackCharacter();
    }
}

// The third name, for the palette, is ignored. A null screen or character name skips that part.
void BgScreen::loadFiles(const char* nscr, const char* ncgr, const char*)
{
    if (nscr) screen.loadFile(nscr, true);
    if (ncgr) character.loadFile(ncgr);
}

void BgScreen::release()
{
    screen.release();
    character.release();
    palette.release();
}

void BgScreen::setScroll(s32 x, s32 y)
{
    // Callers pass 0-7 only; a larger number is refused rather than calling through garbage.
    ORV_ASSERT_INDEX(kSrc, bg < 8);
    // The offset calls take the negated scroll, while the fields keep the caller's values: a
    // scroll of 10 is sent as -10 and stored as 10.
    kOffsetFuncs[bg](-x, -y);
    scrollX = x;
    scrollY = y;
}

// Bit 0 of the flags means hidden. The plane mask is written only when the state changes.
void BgScreen::setVisible(bool visible)
{
    if (visible != isVisible()) SetPlaneBit(bg, visible);
    flags = visible ? (flags & ~1u) : (flags | 1u);
}

void BgScreen::setup(u32 bgArg, u32 charOffsetArg, u32 screenOffsetArg, bool verbose)
{
    if (const CellBank* bank = screen.cellBank()) {
        // On the PC a screen is a cell's quads over the character image.
        if (bgArg < 8) {
            layerSlot = Emu2dLoadBgScreen(static_cast<int>(bgArg), bank, bgArg);
            // The character data goes to the slot the screen was given, so the screen has to be
            // loaded first. A negative slot means there is no layer to attach it to.
            if (layerSlot >= 0) Emu2dLoadBgCharacter(layerSlot, character.character());
        }
        bg = bgArg;
    } else {
        // Cleared first because a screen shorter than 16 bytes fills only part of the header; the
        // rest then reads as zero.
        std::memset(screenHeader, 0, sizeof screenHeader);
        screen.screen().read(0, screenHeader, std::min<u64>(sizeof screenHeader, screen.screen().size));
        bg = bgArg;
        charOffset = charOffsetArg;
        screenOffset = screenOffsetArg;
    }
    if (verbose) DebugTrace("BgScreen::setup bg %u char %x screen %x", bgArg, charOffsetArg, screenOffsetArg);
    // Set directly rather than through setVisible(): a new object already counts as visible, so
    // setVisible(true) would see no change and leave the mask bit off.
    SetPlaneBit(bg, true);
    flags &= ~1u;
}

void BgScreen::setupDefault(u32 bgArg, bool verbose)
{
    u32 c = 0, s = 0;
    getBgVramOffsets(bgArg, &c, &s);
    setup(bgArg, c, s, verbose);
}

}  // namespace sys2d
