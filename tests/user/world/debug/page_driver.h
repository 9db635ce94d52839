// A debug page shown alone in a debug menu and driven with the pad, frame by frame: the cursor
// walks to a line with DOWN, and each frame the menu hands the page that frame's buttons and
// draws it. The menu draws into the given text drawer (a recorder when none is given).
#pragma once

#include <initializer_list>

#include "system/debug/dg_menu_system.h"
#include "tests/system/debug/dg_test_doubles.h"

namespace dgtest {

class PagePad : public debug::IDGPad {
public:
    bool isButton(u32 button, u32 mode) const override
    {
        if (button >= kButtonCount) return false;
        const u32 bit = 1u << button;
        switch (mode) {
        case kHold: return ((held_ | pressed_) & bit) != 0;
        case kTrigger:
        case kRepeat: return (pressed_ & bit) != 0;
        default: return false;
        }
    }
    // `pressed` go down this frame (held, pressed and a repeat pulse); `held` were down already
    // (held only, no pulse).
    void set(std::initializer_list<u32> pressed, std::initializer_list<u32> held)
    {
        pressed_ = held_ = 0;
        for (u32 b : pressed) pressed_ |= 1u << b;
        for (u32 b : held) held_ |= 1u << b;
    }

private:
    u32 pressed_ = 0, held_ = 0;
};

class PageDriver {
public:
    explicit PageDriver(debug::IDGSubMenu& page, debug::IDGDrawObject* drawer = nullptr)
    {
        menu_.setup("PAGE", &pad_, drawer ? drawer : &recorder_);
        menu_.open();
        menu_.setCurrentMenu(&page);
    }
    ~PageDriver() { menu_.close(); }
    PageDriver(const PageDriver&) = delete;
    PageDriver& operator=(const PageDriver&) = delete;

    // One frame: the menu takes the frame's buttons, then draws.
    void frame(std::initializer_list<u32> pressed = {}, std::initializer_list<u32> held = {})
    {
        pad_.set(pressed, held);
        menu_.updateInput();
        menu_.draw();
        pad_.set({}, {});
    }
    // DOWN, a frame at a time, until the cursor stands on the page's line `line`.
    bool toLine(s32 line)
    {
        for (s32 i = 0; i < 64; ++i) {
            if (menu_.getCursorLine() == line) return true;
            frame({debug::IDGPad::kButtonDown});
        }
        return menu_.getCursorLine() == line;
    }
    debug::DGMenuSystem& menu() { return menu_; }
    const debug::DGMenuSystem& menu() const { return menu_; }

private:
    debug::DGMenuSystem menu_;
    PagePad pad_;
    RecordingDrawObject recorder_;
};

}  // namespace dgtest
