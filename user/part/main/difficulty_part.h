// The difficulty part (27): two touch buttons choose the difficulty before a new game; the
// cancel button goes back to the title.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/menu/basic_window.h"
#include "user/framework/part/game_part.h"
#include "user/part/main/front_text.h"

namespace part {

class DifficultyPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 27;
    enum Step : u32 { kFadingIn = 0, kOpening = 1, kChoosing = 2, kToField = 3, kToTitle = 4 };
    static constexpr s32 kNormalButton = 0x10000, kHardButton = 0x10001;
    static constexpr s32 kCancelWidget = 21;
    static constexpr u32 kSettingsByte = 1;
    static constexpr u8 kDifficultyBit = 0x10;
    static constexpr u32 kCancelFadeFrames = 15, kDecideFadeFrames = 30;
    static constexpr u32 kTitleMessage = 50765, kNormalLabel = 50766, kHardLabel = 50767, kHintMessage = 50768;
    // The question above the buttons and the hint below them, centred across the screen.
    static constexpr s32 kTextX = 240, kQuestionY = 112, kHintY = 224;
    static constexpr const char* kMenuCommon = "./MENU_Common.dat";

    static DifficultyPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    u32 step() const { return m_step; }

private:
    void leave(u32 step, u32 frames);

    u32 m_step = kFadingIn;
    menu::BWContainWindow* m_window = nullptr;
    sys2d::Sprite3d m_sprite;
    bool m_windowSystem = false;
    FrontText m_text;
    ds::fs::CMassFile m_menu;
};

}  // namespace part
