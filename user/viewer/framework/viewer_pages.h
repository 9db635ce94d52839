// The viewer pages both viewers share: a colour page (red, green and blue, 0-31 each, that
// notifies its director on every change), the backdrop page built on it, and the lines page
// whose two switches the viewers read while drawing.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "user/viewer/framework/viewer_director.h"

namespace kgs::vs {

// The pages' shared input rules: decide is B pressed this frame; a fast step is 10 while Y
// is held, else 1.
bool PageDecide(const debug::IDGPad* pad);
u32 PageFastStep(const debug::IDGPad* pad);
// LEFT or RIGHT with a repeat pulse toggles a 0/1 byte; true when it changed.
bool PageToggle(const debug::IDGPad* pad, u8* value);
// RGB555 with red in the low bits.
u16 Rgb555(u32 red, u32 green, u32 blue);

class ColorPage : public debug::IDGSubMenu, public ViewerWidget {
public:
    static constexpr u32 kMaxComponent = 31;

    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 lineCount() const override { return 3; }

    void setColor(u32 red, u32 green, u32 blue);
    void getColor(u16 out[3]) const;
    u32 red() const { return m_rgb[0]; }
    u32 green() const { return m_rgb[1]; }
    u32 blue() const { return m_rgb[2]; }

private:
    u32 m_rgb[3] = {16, 16, 16};
};

class BGClearMenu : public ColorPage {
public:
    const char* name() const override { return "BG Color"; }
};

class LinesMenu : public debug::IDGSubMenu, public ViewerWidget {
public:
    const char* name() const override { return "Lines Setting"; }
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 lineCount() const override { return 2; }

    bool showAxis() const { return m_showAxis != 0; }
    bool showLattice() const { return m_showLattice != 0; }

private:
    u8 m_showAxis = 1;
    u8 m_showLattice = 1;
};

}  // namespace kgs::vs
