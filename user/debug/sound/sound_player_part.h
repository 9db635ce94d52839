// Part 33, the sound test ("SOUND TEST"): pick a music number or a sound-effect archive and
// index and play it with A; A also fades out and returns to the lobby.
#pragma once

#include "user/debug/sound/sound_test_menu.h"
#include "user/framework/part/game_part.h"

namespace part {

class SoundPlayerPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 33;
    static constexpr s32 kVolume = 127;
    static constexpr u32 kFadeFrames = 15;
    static SoundPlayerPart& instance();

    void doInitialize() override;
    void doUninitialize() override {}
    void draw() override {}
    void update() override;

private:
    SoundPlayerPart() = default;
    debug::SoundTestMenu m_menu;
};

}  // namespace part
