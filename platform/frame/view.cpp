/*
 * Keeps the window size, its letterbox and the viewport that scissor boxes are mapped through, all
 * in g_view. OS_SetupViewport fits a fixed proportion into the window, applies it to GL and leaves
 * the resulting aspect behind. After a resize, SetWindowSize followed by UpdateWindowLetterbox
 * derives a new rectangle from that aspect, which the caller then applies. OS_SetScissor maps
 * through whichever rectangle was recorded last, so it has to follow those calls. The flags at the
 * end are plain storage, but OS_FillRect obeys skip-draw and OS_ApplyScreenFlip reads the flip.
 */
#include "platform/frame/view.h"

#include <GL/gl.h>

#include "platform/base/draw_stats.h"

namespace {

struct ViewState {
    s32 windowWidth = 800;
    s32 windowHeight = 480;
    ViewportRect letterbox = {0, 0, 800, 480};
    // Zero until OS_SetViewportRect records one; LetterboxRect takes zero as 1.5.
    f32 aspect = 0.0f;
    // Starts as the frame itself, so scissor boxes map one to one until a viewport is recorded.
    ViewportRect record = {0, 0, kFrameWidth, kFrameHeight};
    u32 skipDraw = 0;
    s32 glyphLost = 0;
    u32 controlMode = 0;
    ControlModeHook controlModeHook = nullptr;
    bool screenFlip = false;
    u8 fieldFlag = 0;
};

ViewState g_view;

// An odd margin loses its half pixel: 533 rows in a 600-row window start at 33.
ViewportRect Centred(s32 windowWidth, s32 windowHeight, s32 width, s32 height)
{
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

}  // namespace

namespace frame {

ViewportRect LetterboxRect(s32 windowWidth, s32 windowHeight, f32 aspect)
{
    if (aspect == 0.0f) {
        aspect = 1.5f;
    }
    // Single precision throughout, each step rounded to float: 1920x1080 at 800/480 gives
    // 1800 wide, as the fixed-proportion viewport does.
    const f32 window = static_cast<f32>(windowWidth) / static_cast<f32>(windowHeight);
    s32 width = windowWidth;
    s32 height = windowHeight;
    if (window > aspect) {
        const f32 scaled = static_cast<f32>(windowWidth) * aspect;
        width = static_cast<s32>(scaled / window);
    } else if (aspect > window) {
        // The window is too narrow, so the height shrinks: 800x600 at 1.5 gives 800 / 1.5,
        // truncated to 533.
        const f32 scaled = static_cast<f32>(windowHeight) * window;
        height = static_cast<s32>(scaled / aspect);
    }
    return Centred(windowWidth, windowHeight, width, height);
}

ViewportRect SetupViewportRect(s32 windowWidth, s32 windowHeight, bool wide)
{
    const s64 tw = wide ? 800 : 960;
    const s64 th = wide ? 480 : 640;
    const s64 w = windowWidth;
    const s64 h = windowHeight;
    // Compares the two proportions by cross-multiplying, which needs no division and no rounding;
    // 64 bits keep the products from overflowing. For 1920x1080 and wide, 921600 is not below
    // 864000, so the full height is kept and the width becomes 1080 * 800 / 480 = 1800.
    if (w * th < h * tw) {
        return Centred(windowWidth, windowHeight, windowWidth, static_cast<s32>(w * th / tw));
    }
    return Centred(windowWidth, windowHeight, static_cast<s32>(h * tw / th), windowHeight);
}

// Position and size are scaled separately and truncated, so with a viewport 1800 wide at x 60, a
// box at x 10 starts at 37 + 60 = 97. The y is not flipped: it counts from the same edge as the
// viewport's y, which for glScissor is the bottom.
ViewportRect ScissorRect(const ViewportRect& v, s32 x, s32 y, s32 width, s32 height)
{
    const s64 vw = v.width;
    const s64 vh = v.height;
    return {static_cast<s32>(x * vw / kFrameWidth + v.x), static_cast<s32>(y * vh / kFrameHeight + v.y),
            static_cast<s32>(width * vw / kFrameWidth), static_cast<s32>(height * vh / kFrameHeight)};
}

void SetWindowSize(s32 width, s32 height)
{
    g_view.windowWidth = width;
    g_view.windowHeight = height;
}

ViewportRect WindowLetterbox() { return g_view.letterbox; }
f32 LetterboxAspect() { return g_view.aspect; }

ViewportRect UpdateWindowLetterbox()
{
    g_view.letterbox = LetterboxRect(g_view.windowWidth, g_view.windowHeight, g_view.aspect);
    // The scissor base follows the viewport actually set, so clipped 2D drawing stays in
    // place after window changes.
    g_view.record = g_view.letterbox;
    return g_view.letterbox;
}

ViewportRect ViewportRecord() { return g_view.record; }
void SetViewportRecord(const ViewportRect& rect) { g_view.record = rect; }

}  // namespace frame

s32 OS_GetWindowWidth() { return g_view.windowWidth; }
s32 OS_GetWindowHeight() { return g_view.windowHeight; }
s32 OS_GetFrameWidth() { return kFrameWidth; }
s32 OS_GetFrameHeight() { return kFrameHeight; }

void OS_SetViewportRect(s32 x, s32 y, s32 width, s32 height, bool wide)
{
    // Leaves the scissor record alone; OS_SetupViewport sets that itself.
    g_view.letterbox = {x, y, width, height};
    // An empty rectangle keeps the proportions it was asked for.
    g_view.aspect = width > 0 && height > 0 ? static_cast<f32>(width) / static_cast<f32>(height)
                                            : (wide ? 800.0f / 480.0f : 1.5f);
}

void OS_SetupViewport(bool wide)
{
    const ViewportRect r = frame::SetupViewportRect(g_view.windowWidth, g_view.windowHeight, wide);
    glViewport(r.x, r.y, r.width, r.height);
    // The record must match what glViewport was just given, or clipped drawing would shift against
    // the picture.
    g_view.record = r;
    OS_SetViewportRect(r.x, r.y, r.width, r.height, wide);
}

void OS_SetScissor(s32 x, s32 y, s32 width, s32 height)
{
    const ViewportRect r = frame::ScissorRect(g_view.record, x, y, width, height);
    glScissor(r.x, r.y, r.width, r.height);
}

void OS_FillRect(s32 x, s32 y, s32 width, s32 height, u32 rgba)
{
    if (g_view.skipDraw) {
        return;
    }
    // Red is the top byte and alpha the lowest, so 0xFF000080 is red at alpha 128.
    const GLubyte r = static_cast<GLubyte>(rgba >> 24);
    const GLubyte g = static_cast<GLubyte>(rgba >> 16);
    const GLubyte b = static_cast<GLubyte>(rgba >> 8);
    const GLubyte a = static_cast<GLubyte>(rgba);
    // Strip order: both corners of the left edge, then both of the right, so the four vertices
    // form two triangles.
    const GLfloat positions[8] = {
        static_cast<GLfloat>(x),         static_cast<GLfloat>(y),
        static_cast<GLfloat>(x),         static_cast<GLfloat>(y + height),
        static_cast<GLfloat>(x + width), static_cast<GLfloat>(y),
        static_cast<GLfloat>(x + width), static_cast<GLfloat>(y + height),
    };
    const GLubyte colours[16] = {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    // The arrays are locals, which is enough because GL reads client arrays during this call.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    drawstats::CountDrawCall();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

u32 OS_GetSkipDraw() { return g_view.skipDraw; }
void OS_SetSkipDraw(u32 skip) { g_view.skipDraw = skip; }
s32 OS_GetGlyphLost() { return g_view.glyphLost; }
void OS_SetGlyphLost(s32 error) { g_view.glyphLost = error; }

void OS_SetControlMode(u32 mode) { g_view.controlMode = mode; }
u32 OS_GetControlMode() { return g_view.controlMode; }
// Only stored: OS_SetControlMode does not call the hook.
void OS_SetControlModeHook(ControlModeHook hook) { g_view.controlModeHook = hook; }
ControlModeHook OS_GetControlModeHook() { return g_view.controlModeHook; }

void OS_SetScreenFlip(bool flip) { g_view.screenFlip = flip; }
bool OS_GetScreenFlip() { return g_view.screenFlip; }

void OS_ApplyScreenFlip()
{
    // Replaces the current matrix, so this comes before the projection is multiplied on. The flip
    // then acts on already projected coordinates and turns the picture about the viewport's
    // centre.
    glLoadIdentity();
    if (g_view.screenFlip) {
        const GLfloat flip[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glMultMatrixf(flip);
    }
}

void OS_SetFieldFlag(u8 flag) { g_view.fieldFlag = flag; }
u8 OS_GetFieldFlag() { return g_view.fieldFlag; }
