// A record of what the ending's page machine does to the screens, for its tests and fuzz
// target.
#pragma once

#include <map>
#include <vector>

#include "user/world/misc/ending_player.h"

namespace endingtest {

// One drawText() call, with its arguments in call order. The defaulted equality lets a test
// compare a whole list of expected texts in one check.
struct DrawnText {
    u32 screen, message;
    u8 colour;
    u32 origin;
    s32 x, y;
    bool operator==(const DrawnText&) const = default;
};

class RecordingScreens : public world::EndingScreens {
public:
    void setBlack(u32 screen) override { blacks.push_back(screen); }
    // Screen and frame count share one number: screen 1 over 2 frames is stored as 1002. The two
    // can be told apart only while the frame count stays below 1000.
    void fadeIn(u32 screen, u32 frames) override { fadeIns.push_back(screen * 1000 + frames); }
    void fadeOut(u32 screen, u32 frames) override { fadeOuts.push_back(screen * 1000 + frames); }
    void setBlend(s32 a) override { blends.push_back(a); }
    void resetBlend() override { ++blendResets; }
    void clearText(u32 screen) override { clears.push_back(screen); }
    void drawText(u32 screen, u32 message, u8 colour, u32 origin, s32 x, s32 y) override
    {
        texts.push_back({screen, message, colour, origin, x, y});
    }
    u32 textLength(u32, u32 message) override
    {
        auto it = lengths.find(message);
        // A message without an entry in lengths counts as 4 characters; the screen is ignored.
        return it == lengths.end() ? 4 : it->second;
    }

    std::vector<u32> blacks, fadeIns, fadeOuts, clears;
    std::vector<s32> blends;
    std::vector<DrawnText> texts;
    std::map<u32, u32> lengths;
    int blendResets = 0;
};

}  // namespace endingtest
