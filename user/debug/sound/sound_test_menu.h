// The sound test's menu: a music number row and a sound-effect row (archive and index), the
// values stepped with Left and Right without bounds, A playing the chosen sound, which also
// starts the return to the lobby.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace debug {

class SoundTestMenu {
public:
    enum Row : s32 { kRowMusic = 0, kRowEffect = 1 };
    enum EffectField : s32 { kFieldArchive = 0, kFieldIndex = 1 };
    enum Action : u32 { kNone = 0, kPlayMusic = 1, kPlayEffect = 2 };
    static constexpr u16 kPadA = 0x0001;
    static constexpr u16 kPadRight = 0x0010;
    static constexpr u16 kPadLeft = 0x0020;
    static constexpr u16 kPadUp = 0x0040;
    static constexpr u16 kPadDown = 0x0080;
    static constexpr u16 kPadR = 0x0100;
    static constexpr u16 kPadL = 0x0200;

    // One frame with the pressed and repeat words; what to play.
    Action update(u16 pressed, u16 repeat);

    // Rows 2 and 3 of the screen.
    std::string musicRow() const;
    std::string effectRow() const;

    s32 row = kRowMusic;
    s32 effectField = kFieldArchive;
    s32 music = 0;
    s32 archive = 0;
    s32 index = 0;
    // A pressed: the screens fade out and the part goes back to the lobby.
    bool leaving = false;
};

}  // namespace debug
