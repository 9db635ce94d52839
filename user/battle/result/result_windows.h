// The victory's result windows: up to four message windows at fixed places from the result
// origin. The third place is used only when an item was won.
#pragma once

#include "platform/base/types.h"

namespace btl {

class ResultText;

inline constexpr const char* kEndingSource = "user/battle/battle_ending";

class ResultWindows {
public:
    static constexpr u32 kPlaces = 4;
    static constexpr s32 kPlaceX[kPlaces] = {136, 136, 136, 296};
    static constexpr s32 kPlaceY[kPlaces] = {16, 32, 56, 16};
    static constexpr u32 kItemPlace = 2;
    static constexpr u32 kOriginFlags = 10;
    // The origin moves up by this much while the HUD's layout flag is set.
    static constexpr s32 kRaisedOrigin = -32;

    void reset(s32 originY, bool itemWon);
    // Opens a running window with the message at the first free place; no free place is
    // fatal "message index over.". Returns the place used.
    u32 open(ResultText& text, s32 message);
    // Every open window has shown its whole line.
    bool allComplete(const ResultText& text) const;
    void closeAll(ResultText& text);
    s32 originY() const { return m_originY; }

private:
    s32 m_window[kPlaces] = {-1, -1, -1, -1};
    s32 m_originY = 0;
    bool m_itemWon = false;
};

// The colour code of a new value beside its old one: 1 equal, 4 raised, 3 lowered (unsigned).
inline constexpr u32 kColourSame = 1;
inline constexpr u32 kColourLowered = 3;
inline constexpr u32 kColourRaised = 4;
u32 levelUpColour(u32 oldValue, u32 newValue);

}  // namespace btl
