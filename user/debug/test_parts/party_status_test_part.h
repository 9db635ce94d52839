// Part 36, the party status test: five names with their HP and MP figures laid out as the
// status screen would, on the main text canvas. A goes back to the lobby.
#pragma once

#include "user/framework/part/game_part.h"

namespace debug {

class PartyStatusTestPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 36;
    // Game content: any short names.
    static constexpr const char16_t* kNames[5] = {u"Arven", u"Brisa", u"Cormac", u"Delph", u"Ember"};
    static constexpr s32 kRows[5] = {9, 25, 41, 57, 73};
    static constexpr s32 kNameX = 12, kHpX = 80, kMpX = 132;
    static PartyStatusTestPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

private:
    PartyStatusTestPart() = default;
};

}  // namespace debug
