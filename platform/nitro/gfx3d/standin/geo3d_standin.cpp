// STAND-IN: see geo3d_standin.h.
#include "platform/nitro/gfx3d/standin/geo3d_standin.h"

#include "platform/base/panic.h"

namespace {
FixedMatrix43 g_current;
FixedMatrix43 g_stack[32];
// Also the index of the next free entry, so the top of the stack is g_sp - 1.
s32 g_sp = 0;  // entries stored
s32 g_mode = 0;
bool g_draw3d = false;
bool g_sceneFirst = false;

// In other modes identity, load, multiply and pop leave g_current alone, while scale and translate
// change it in every mode.
bool PositionMode() { return g_mode == 1 || g_mode == 2; }
}  // namespace

void Geo3dMatrixMode(s32 mode) { g_mode = mode; }
void Geo3dIdentity()
{
    if (PositionMode()) Matrix43Identity(&g_current);
}
void Geo3dLoadMatrix43(const FixedMatrix43* m)
{
    if (PositionMode()) g_current = *m;
}
void Geo3dMultMatrix43(const FixedMatrix43* m)
{
    // g_current is both input and output, so Matrix43Concat has to allow that overlap.
    if (PositionMode()) Matrix43Concat(m, &g_current, &g_current);
}
void Geo3dScale(Fixed32 x, Fixed32 y, Fixed32 z) { Matrix43Scale(&g_current, &g_current, x, y, z); }
void Geo3dTranslate(Fixed32 x, Fixed32 y, Fixed32 z) { Matrix43Translate(&g_current, &g_current, x, y, z); }

void Geo3dPushMatrix()
{
    // One entry stays unused, as on the handheld port: 31 pushes fit.
    if (!(g_sp + 1 < static_cast<s32>(LENGTH(g_stack))))
        OS_PanicHalt("geo3d", __LINE__, "Failed assertion pStack < &stack[LENGTH(stack)]");
    g_stack[g_sp++] = g_current;
}

void Geo3dPopMatrix(s32 n)
{
    // The second test bounds a negative n, which would move g_sp up.
    if (!(n <= g_sp && g_sp - n < static_cast<s32>(LENGTH(g_stack)))) OS_PanicHalt("geo3d", __LINE__, "Failed assertion pStack >= stack");
    g_sp -= n;
    // Popping several restores the deepest one: with g_sp 3 and n 2, g_stack[1] is loaded. In
    // other modes the entries are still dropped.
    if (PositionMode()) g_current = g_stack[g_sp];
}

// Only the count is reset; the current matrix stays.
void Geo3dResetMatrixStack() { g_sp = 0; }
FixedMatrix43* Geo3dCurrentMatrix() { return &g_current; }

void Set3dDrawEnabled(bool enabled) { g_draw3d = enabled; }
bool Get3dDrawEnabled() { return g_draw3d; }
void SetDrawSceneFirst(bool first) { g_sceneFirst = first; }
bool GetDrawSceneFirst() { return g_sceneFirst; }
