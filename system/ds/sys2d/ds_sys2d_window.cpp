/*
 * Holds a menu window as a centre point, a size and two state bits. Packed words are split on the
 * way in, and getRect() and setTopLeft() convert between centre and top-left corner.
 */
#include "system/ds/sys2d/ds_sys2d_window.h"

namespace sys2d {

void Window::initialize()
{
    state = 3;
    bgPriority = 0;
    priority = 0xF0000;
}

void Window::terminate() { kind = 0; }
void Window::reset() { kind = 0; }

void Window::getPosition(Point16* out) { *out = position; }

void Window::getRect(Point16* out)
{
    // Half sizes truncate: centre 100 and width 51 give 75. setTopLeft() adds the same 25, so the
    // corner survives a round trip.
    out->x = static_cast<s16>(position.x - size.w / 2);
    out->y = static_cast<s16>(position.y - size.h / 2);
}

void Window::getSize(Point16* out) { *out = Point16{size.w, size.h}; }
u8 Window::getBgPriority() { return bgPriority; }
s32 Window::getPriority() { return priority; }
bool Window::isShown() { return state == 3; }

void Window::setPosition(u32 packed) { position = Point16{PackedX(packed), PackedY(packed)}; }

void Window::setTopLeft(u32 packed)
{
    setPosition(PackXY(static_cast<s16>(PackedX(packed) + size.w / 2), static_cast<s16>(PackedY(packed) + size.h / 2)));
}

void Window::setSize(u32 packed, u32) { size = Size16{PackedX(packed), PackedY(packed)}; }

void Window::setStateBit(bool on, bool shownBit)
{
    const u8 bit = shownBit ? 2 : 1;
    // From state 3, clearing the shown bit leaves 1, and isShown() turns false.
    state = on ? static_cast<u8>(state | bit) : static_cast<u8>(state & ~bit);
}

bool Window::place(u32 pos, u32 sz)
{
    setPosition(pos);
    size = Size16{PackedX(sz), PackedY(sz)};
    state = 3;
    kind = 2;
    return true;
}

}  // namespace sys2d
