// The framed window: a 2D-layer window whose frame is a painter draw item (style 0), rebuilt
// whenever its position, size, priority or visibility changes, and the animated container that
// opens and closes one over a number of frames.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "system/ds/sys2d/ds_sys2d_window.h"

namespace menu {

inline constexpr s16 kBwMinSide = 8;
inline constexpr s16 kBwMaxWidth = 480;
inline constexpr s16 kBwMaxHeight = 320;
inline constexpr s32 kBwBuildPriority = 0xA000;
inline constexpr s32 kBwInitialLock = 3;

class BasicWindow : public sys2d::Window {
public:
    BasicWindow();
    ~BasicWindow() override;
    BasicWindow(const BasicWindow&) = delete;
    BasicWindow& operator=(const BasicWindow&) = delete;

    void initialize() override;
    virtual void release();
    void reset() override;
    void setPosition(u32 packed) override;
    void setTopLeft(u32 packed) override;
    // force: rebuild even when the size is unchanged.
    void setSize(u32 packed, u32 force) override;
    void setBgPriority(u8 priority) override;
    void setPriority(s32 priority) override;
    // The second argument is not used.
    virtual void setShown(bool on, bool unused = false);

    bool build(s32 lock, sys2d::Point16 centre, sys2d::Size16 size, u32 unused);
    bool buildTopLeft(s32 lock, sys2d::Point16 topLeft, sys2d::Size16 size, u32 unused);

    const Emu2dDrawCallback* drawItem() const { return item_; }

private:
    void releaseItem();

    s32 sizeLock_ = kBwInitialLock;
    Emu2dDrawCallback* item_ = nullptr;
};

// Container states.
enum : s32 {
    kBwcNone = 0,  // constructed, not reset yet: open and close are ignored
    kBwcClosed = 1,
    kBwcClosing = 2,
    kBwcOpen = 3,
    kBwcOpening = 4,
};
enum : s32 {
    kBwcCentre = 1,   // the anchor is the centre
    kBwcTopLeft = 2,  // the anchor is the top-left corner
};

class BWContainWindow {
public:
    BWContainWindow();
    virtual ~BWContainWindow();
    BWContainWindow(const BWContainWindow&) = delete;
    BWContainWindow& operator=(const BWContainWindow&) = delete;

    virtual void onOpened() {}
    virtual void onClosed() {}
    virtual void onOpenStart() {}
    virtual void onCloseStart() {}

    void open(const sys2d::Point16* anchor, const sys2d::Size16* size, u16 steps, s32 createType);
    void close(s16 steps);
    void update();
    void reset();
    void releaseWindow();

    s32 state() const { return state_; }
    BasicWindow& window() { return window_; }
    const sys2d::Size16& targetSize() const { return target_; }

protected:
    // Puts the container in the closed state at once, without hooks (the banner windows' "now").
    void closeNow();

    BasicWindow window_;
    u32 startSize_ = 0;
    sys2d::Size16 target_{0, 0};
    sys2d::Point16 anchor_{0, 0};
    s16 steps_ = -1;
    s16 counter_ = -1;
    s32 state_ = kBwcNone;
    s32 createType_ = 0;

private:
    void setStepSize(s16 w, s16 h, bool force);
};

}  // namespace menu
