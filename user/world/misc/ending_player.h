// The closing credits: pages of text that fade in on one or both screens, stay, fade out, and
// give way to the next page. One step of the page machine runs per update.
#pragma once

#include "platform/base/types.h"
#include "user/world/misc/ending_page_file.h"

namespace world {

// What the page machine does to the two screens: brightness fades, the lower screen's
// blending of BG0 over the other planes, and the text of each screen's canvas.
class EndingScreens {
public:
    virtual ~EndingScreens() = default;
    // Brightness to black at once unless the screen is already faded out.
    virtual void setBlack(u32 screen) = 0;
    virtual void fadeIn(u32 screen, u32 frames) = 0;
    virtual void fadeOut(u32 screen, u32 frames) = 0;
    // Lower screen: BG0 over BG1|BG2|BG3|OBJ|backdrop with coefficients a and 16 - a.
    virtual void setBlend(s32 a) = 0;
    virtual void resetBlend() = 0;
    // The whole 480 × 320 text area of the screen's canvas.
    virtual void clearText(u32 screen) = 0;
    virtual void drawText(u32 screen, u32 message, u8 colour, u32 origin, s32 x, s32 y) = 0;
    // Length in characters of the message's line 0 with its tags expanded (0 when absent).
    virtual u32 textLength(u32 screen, u32 message) = 0;
};

class EndingPlayer {
public:
    static constexpr u32 kSkippedPage = 37;  // never shown: page 36 is followed by page 38
    static constexpr u32 kOriginCentre = 0x90;
    static constexpr u32 kOriginRight = 0xA0;
    static constexpr u32 kOriginLeft = 0x88;

    enum class Step { kStartPage, kWaitEntry, kWait, kFadeInEntry, kFadeIn, kShowEntry, kShow,
                      kFadeOutEntry, kFadeOut, kNextPage };

    // Plays a checked page file (the bytes stay with the caller) on the screens; page 0 first.
    void begin(const EndingPageFile* file, EndingScreens* screens);
    void setPage(u32 page) { page_ = page; }
    u32 page() const { return page_; }
    Step step() const { return step_; }
    // True once every page has played (nothing is run then); else one step of the machine.
    bool update();
    // Clears the text of the last page's screens and resets the blending; answers the page to
    // resume from (0 when every page played).
    u32 end();

private:
    void startPage();
    void drawPage();
    void drawRow(u32 screen, const EndingRow& row, u32 n, s32 y);
    bool drawLine(u32 screen, const EndingRow& row, u32 line, u32 origin, s32 x, s32 y);
    void drawSpread(u32 screen, const EndingRow& row, u32 n, s32 y);
    void drawSides(u32 screen, const EndingRow& row, s32 gap, u32 left, u32 right, s32 y);
    s32 lengthOf(u32 screen, const EndingRow& row, u32 line);
    u16 screensOf(u32 page) const;
    bool screenUsed(u32 screen) const { return (current_.screens >> screen) & 1; }

    const EndingPageFile* file_ = nullptr;
    EndingScreens* screens_ = nullptr;
    u32 page_ = 0;
    EndingPage current_{};
    Step step_ = Step::kStartPage;
    u16 counter_ = 0;
    u8 drawnLines_ = 0;
};

}  // namespace world
