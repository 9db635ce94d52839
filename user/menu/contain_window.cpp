/*
 * Grows a framed window from nothing to its target size and shrinks it again, one step per update
 * call. open and close record the step count and the state, and update does the resizing and ends
 * each phase. Derived windows attach their contents through the hooks called when a phase starts
 * or ends.
 */
#include "platform/base/panic.h"
#include "user/menu/basic_window.h"

namespace menu {

namespace {
constexpr const char* kSrc = "user/menu/basic_window";
constexpr u8 kContainBgPriority = 3;
}  // namespace

using sys2d::PackXY;

BWContainWindow::BWContainWindow() { window_.initialize(); }

BWContainWindow::~BWContainWindow() { window_.reset(); }

void BWContainWindow::setStepSize(s16 w, s16 h, bool force) { window_.setSize(PackXY(w, h), force ? 1 : 0); }

void BWContainWindow::open(const sys2d::Point16* anchor, const sys2d::Size16* size, u16 steps, s32 createType)
{
    // A window that is opening or open ignores the call; one that is still closing starts again
    // from size 0.
    if (state_ != kBwcClosed && state_ != kBwcClosing) return;
    anchor_ = *anchor;
    target_ = *size;
    steps_ = static_cast<s16>(steps);
    startSize_ = 0;
    counter_ = 0;
    state_ = kBwcOpening;
    if (createType != kBwcCentre && createType != kBwcTopLeft) OS_PanicHalt(kSrc, __LINE__, "invalid create_type");
    createType_ = createType;
    const sys2d::Size16 start{static_cast<s16>(startSize_), static_cast<s16>(startSize_)};
    if (createType == kBwcCentre)
        window_.build(0, anchor_, start, 0);
    else
        window_.buildTopLeft(0, anchor_, start, 0);
    window_.setBgPriority(kContainBgPriority);
    window_.setShown(true);
    if (steps == 0) {
        setStepSize(target_.w, target_.h, true);
        if (createType_ == kBwcTopLeft)
            window_.setPosition(PackXY(static_cast<s16>(anchor_.x + target_.w / 2), static_cast<s16>(anchor_.y + target_.h / 2)));
        state_ = kBwcOpen;
    }
    onOpenStart();
}

void BWContainWindow::update()
{
    const s32 d = steps_ == 0 ? 1 : steps_;
    // Whole-number steps: 112 x 84 in 5 steps gives 22 x 16, so the window passes 22, 44, 66 and
    // 88 wide.
    const s32 stepW = target_.w / d, stepH = target_.h / d;
    // The frame is positioned by its centre, so a top-left window must shift by half its size at
    // every step to hold its corner: 100 x 60 at anchor (10, 20) has its centre at (60, 50).
    auto recentre = [this](s16 w, s16 h) {
        if (createType_ == kBwcTopLeft)
            window_.setPosition(PackXY(static_cast<s16>(anchor_.x + w / 2), static_cast<s16>(anchor_.y + h / 2)));
    };
    if (state_ == kBwcOpening) {
        ++counter_;
        if (counter_ >= steps_) {
            // The last step sets the exact target and so makes up what the division dropped, here
            // from 88 to 112 wide.
            setStepSize(target_.w, target_.h, true);
            recentre(target_.w, target_.h);
            state_ = kBwcOpen;
            onOpened();
        } else {
            const s16 w = static_cast<s16>(counter_ * stepW), h = static_cast<s16>(counter_ * stepH);
            setStepSize(w, h, true);
            recentre(w, h);
        }
    } else if (state_ == kBwcClosing) {
        ++counter_;
        if (counter_ < steps_) {
            // Counts down from the full target size, even if the close interrupted an opening.
            const s32 k = steps_ - counter_;
            const s16 w = static_cast<s16>(k * stepW), h = static_cast<s16>(k * stepH);
            setStepSize(w, h, false);
            if (!window_.isShown()) window_.setShown(false);
            recentre(w, h);
        } else {
            // Re-centred before the frame is hidden and dropped: moving a window re-registers
            // its frame, so a top-left window moved afterwards kept its last small frame.
            recentre(target_.w, target_.h);
            window_.setShown(false);
            window_.initialize();
            state_ = kBwcClosed;
            onClosed();
        }
    }
}

void BWContainWindow::close(s16 steps)
{
    if (state_ != kBwcOpen && state_ != kBwcOpening) return;
    if (steps < 1) {
        // Without steps both hooks run at once, with the state already closed and before the frame
        // is hidden.
        state_ = kBwcClosed;
        onCloseStart();
        onClosed();
        window_.setShown(false);
        window_.initialize();
        return;
    }
    steps_ = steps;
    counter_ = 0;
    state_ = kBwcClosing;
    onCloseStart();
}

void BWContainWindow::reset()
{
    window_.initialize();
    window_.setShown(false);
    state_ = kBwcClosed;
    createType_ = kBwcCentre;
    startSize_ = 0;
    target_ = {0, 0};
    anchor_ = {0, 0};
    steps_ = 0;
    counter_ = 0;
}

void BWContainWindow::releaseWindow() { window_.release(); }

// Drops the frame at once without calling the closing hooks, so a derived window's contents are
// left to that window.
void BWContainWindow::closeNow()
{
    window_.setSize(PackXY(0, 0), 1);
    window_.reset();
    state_ = kBwcClosed;
}

}  // namespace menu
