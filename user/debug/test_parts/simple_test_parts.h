// The two smallest test parts: an empty part that returns to the lobby on X (28), and one
// that returns at its first update (29).
#pragma once

#include "user/framework/part/game_part.h"

namespace part {

inline constexpr s32 kLobbyPartId = 0;

class SamplePart : public sys::MorvoGamePart {
public:
    static constexpr u16 kPadX = 0x0400;
    static SamplePart& instance();
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    // X pressed: back to the lobby.
    void update() override;

private:
    SamplePart() = default;
};

class TestPartB : public sys::MorvoGamePart {
public:
    static TestPartB& instance();
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override;

private:
    TestPartB() = default;
};

}  // namespace part
