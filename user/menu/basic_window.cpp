/*
 * Keeps a window's painted frame in step with its geometry. The setters store their value and then
 * go through setPosition, which drops the old draw item and adds a new one if the two low state
 * bits are set. The stored position is the window's centre, while the draw item takes a top-left
 * corner. Bit 0 of the state is cleared when a requested size is too small.
 */
#include "user/menu/basic_window.h"

#include "user/menu/window_system.h"

namespace menu {

using sys2d::PackedX;
using sys2d::PackedY;
using sys2d::PackXY;

BasicWindow::BasicWindow() { initialize(); }

BasicWindow::~BasicWindow()
{
    sys2d::Window::terminate();
    initialize();
}

void BasicWindow::releaseItem()
{
    Emu2dRemoveDrawCallback(item_);
    item_ = nullptr;
}

void BasicWindow::initialize()
{
    sys2d::Window::initialize();
    sizeLock_ = kBwInitialLock;
    state |= 1;
    setShown(true);
    // setShown above can add a draw item through setPosition. Dropping it last means a reset or
    // destroyed window leaves no frame behind.
    releaseItem();
}

void BasicWindow::release() { reset(); }

void BasicWindow::reset()
{
    sys2d::Window::terminate();
    initialize();
}

void BasicWindow::setPosition(u32 packed)
{
    position = sys2d::Point16{PackedX(packed), PackedY(packed)};
    // Released before the state test, so a window that may not be drawn loses its old frame too.
    releaseItem();
    if ((state & 3) != 3) return;
    // Centre (100, 60) with size 80 x 40 gives corner (60, 40).
    const s32 x = position.x - size.w / 2, y = position.y - size.h / 2;
    item_ = Emu2dAddDrawCallback(x, y, size.w, size.h, bgPriority, 0, 0, bwPaintFrameItem);
}

void BasicWindow::setTopLeft(u32 packed)
{
    // Uses the current size, so the size must be set first. A later resize keeps the centre, not
    // this corner.
    setPosition(PackXY(static_cast<s16>(PackedX(packed) + size.w / 2), static_cast<s16>(PackedY(packed) + size.h / 2)));
}

void BasicWindow::setSize(u32 packed, u32 force)
{
    s16 w = PackedX(packed), h = PackedY(packed);
    if (!force && w == size.w && h == size.h) return;
    if (w < kBwMinSide || h < kBwMinSide) {
        state &= static_cast<u8>(~1u);
        return;
    }
    state |= 1;
    if (w > kBwMaxWidth) w = kBwMaxWidth;
    // Only lock 0 lets a new size in, so 600 x 400 is stored as 480 x 320; with any other lock the
    // frame is rebuilt at the old size.
    if (sizeLock_ == 0) {
        if (h > kBwMaxHeight) h = kBwMaxHeight;
        size = sys2d::Size16{w, h};
    }
    setPosition(PackXY(position.x, position.y));
}

void BasicWindow::setBgPriority(u8 p)
{
    bgPriority = p;
    setPosition(PackXY(position.x, position.y));
}

void BasicWindow::setPriority(s32 p)
{
    priority = p;
    setPosition(PackXY(position.x, position.y));
}

void BasicWindow::setShown(bool on, bool)
{
    setStateBit(on, true);
    setPosition(PackXY(position.x, position.y));
}

bool BasicWindow::build(s32 lock, sys2d::Point16 centre, sys2d::Size16 sz, u32)
{
    initialize();
    place(PackXY(centre.x, centre.y), PackXY(-1, -1));
    // Set after initialize, which puts the lock back to 3, and before setSize, which needs it to
    // be 0 to store the size.
    sizeLock_ = lock;
    setSize(PackXY(sz.w, sz.h), 0);
    setPriority(kBwBuildPriority);
    return true;
}

bool BasicWindow::buildTopLeft(s32 lock, sys2d::Point16 topLeft, sys2d::Size16 sz, u32 unused)
{
    // Computed from the requested size, because the window does not have it yet.
    const sys2d::Point16 centre{static_cast<s16>(topLeft.x + sz.w / 2), static_cast<s16>(topLeft.y + sz.h / 2)};
    return build(lock, centre, sz, unused);
}

}  // namespace menu
