/*
 * Holds the victory windows' handles by place and picks the colour code for a changed value. reset
 * comes first, since it sets the origin and whether the item place may be used. A handle of -1
 * marks a free place.
 */
#include "user/battle/result/result_windows.h"

#include "platform/base/panic.h"
#include "user/battle/result/result_text.h"

namespace btl {

void ResultWindows::reset(s32 originY, bool itemWon)
{
    for (s32& w : m_window) w = -1;
    m_originY = originY;
    m_itemWon = itemWon;
}

u32 ResultWindows::open(ResultText& text, s32 message)
{
    for (u32 place = 0; place < kPlaces; ++place) {
        if (m_window[place] >= 0) continue;
        if (place == kItemPlace && !m_itemWon) continue;
        // If the window cannot be made, -1 is stored, so the place stays free for the next call.
        m_window[place] = text.openWindow(message, kPlaceX[place], m_originY + kPlaceY[place], kOriginFlags, true);
        return place;
    }
    ORV_PANIC(kEndingSource, "message index over.");
}

bool ResultWindows::allComplete(const ResultText& text) const
{
    for (s32 w : m_window) {
        if (w >= 0 && !text.isComplete(w)) return false;
    }
    return true;
}

void ResultWindows::closeAll(ResultText& text)
{
    for (s32& w : m_window) {
        if (w >= 0) text.closeWindow(w);
        w = -1;
    }
}

u32 levelUpColour(u32 oldValue, u32 newValue)
{
    if (newValue == oldValue) return kColourSame;
    return newValue > oldValue ? kColourRaised : kColourLowered;
}

}  // namespace btl
