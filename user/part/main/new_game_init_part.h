// The new-game part (4): prepares the game state for a new game in one frame, names the
// field's start point (the first town, at the origin, facing 0) and asks for the difficulty.
#pragma once

#include "platform/base/types.h"
#include "user/framework/part/game_part.h"

namespace part {

class NewGameInitPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 4;
    static constexpr s32 kDifficultyPart = 27;
    static constexpr const char* kStartMap = "t00_00";
    // Bank 0: set by a finished game whose flags carry over into the new one.
    static constexpr s32 kCarryOverFlag = 987;
    // Bank 0: set when the new game was started from the opening demo.
    static constexpr s32 kFromOpeningFlag = 6;

    static NewGameInitPart& instance();

    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override;
};

// Whether bank 0 flag `index` survives a carried-over new game (bank 1 keeps 615 and above).
bool KeepsBank0FlagOnCarryOver(s32 index);

// The byte the opening demo sets when it hands over to the new-game part.
void SetNewGameMarker(bool on);
bool NewGameMarker();

}  // namespace part
