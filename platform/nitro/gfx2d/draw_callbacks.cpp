#include "platform/nitro/gfx2d/draw_callbacks.h"

#include <GL/gl.h>

#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw2d_internal.h"
#include "platform/nitro/gfx2d/gx_state.h"

namespace {
Emu2dDrawCallback* g_head = nullptr;
Emu2dDrawCallback* g_tail = nullptr;
// The record the drawing walk visits next; a callback that removes it moves it on.
Emu2dDrawCallback* g_walkNext = nullptr;
}  // namespace

Emu2dDrawCallback* Emu2dAddDrawCallback(s32 x, s32 y, s32 width, s32 height, u32 priority, u32 flags,
                                        std::uintptr_t user, Emu2dDrawFunc func)
{
    auto* r = new Emu2dDrawCallback{x, y, width, height, priority, flags, user, nullptr, g_tail, func};
    if (g_tail)
        g_tail->next = r;
    else
        g_head = r;
    g_tail = r;
    return r;
}

void Emu2dRemoveDrawCallback(Emu2dDrawCallback* r)
{
    if (!r) return;
    if (r == g_walkNext) g_walkNext = r->next;
    if (r->prev)
        r->prev->next = r->next;
    else
        g_head = r->next;
    if (r->next)
        r->next->prev = r->prev;
    else
        g_tail = r->prev;
    delete r;
}

void Emu2dRemoveDrawCallbacks(bool groupOnly)
{
    for (Emu2dDrawCallback* r = g_head; r;) {
        Emu2dDrawCallback* next = r->next;
        if (!groupOnly || (r->flags & EMU2D_CB_GROUP)) Emu2dRemoveDrawCallback(r);
        r = next;
    }
}

void Emu2dDrawCallbacks(u32 priority)
{
    glDisable(GL_CULL_FACE);
    for (Emu2dDrawCallback* r = g_head; r; r = g_walkNext) {
        // A callback may remove itself or others; the walk's next record is kept up to date.
        g_walkNext = r->next;
        if (r->priority != priority || !r->func) continue;
        s32 y = r->y;
        Emu2dScissor scissor = Emu2dFrameScissor();
        if (r->flags & EMU2D_CB_CLIP_BAND_V) {
            const Emu2dBand& band = Emu2dGetClipBandV();
            y -= band.scroll;
            if (y + r->height < band.start || y > band.start + band.size) continue;
            Emu2dClipToBandV(scissor);
        }
        Emu2dClipToWindow0(scissor);
        Emu2dApplyScissor(scissor);
        // The callback draws inside the clip already set; window 0 must not clip it again.
        const u32 windows = GX_GetMainVisibleWindows();
        GX_SetMainVisibleWindows(windows & ~GX_WNDMASK_W0);
        r->func(r->x, y, r->width, r->height, r->user);
        GX_SetMainVisibleWindows(windows);
        if (scissor.enabled) glDisable(GL_SCISSOR_TEST);
    }
    g_walkNext = nullptr;
}

const Emu2dDrawCallback* Emu2dFirstDrawCallback() { return g_head; }
