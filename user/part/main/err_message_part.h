// The error message part (25): shows one text of the menu messages and, for texts that
// allow it, continues with a given part when the player presses the first face button.
// Other parts set it up with part message 0 before they request it.
#pragma once

#include "user/egs/message/msg_setup.h"
#include "user/framework/part/game_part.h"
#include "user/part/main/front_text.h"

namespace part {

class ErrMessagePart : public sys::MorvoGamePart {
public:
    static constexpr u32 kMessageSetText = 0;
    static constexpr u32 kNoNextPart = 0xFFFF;
    static constexpr u16 kContinueButton = 0x0001;
    // The length of the screen fade before the next part is requested.
    static constexpr u32 kFadeFrames = 15;
    // The text stands centred on the screen.
    static constexpr s32 kTextX = 240, kTextY = 152;

    static ErrMessagePart& instance();

    // Prints the heap report and fades the main screen in.
    void doInitialize() override;
    // Forgets the next part and prints the heap report.
    void doUninitialize() override;
    // Updates the message windows, then composes the 2D layers, where the text stands.
    void draw() override;
    // The three permanent texts stay on the screen for good (the button does nothing); once
    // the main screen has faded in, one console line names the text. Other texts continue when allowed and the button is
    // pressed: the screen fades out, then the next part is requested and this part finishes.
    void update() override;
    // Message 0: (text number, next part or 0xFFFF); other messages are ignored. Answers 0.
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override;

    // Texts 50825, 50833 and 50834 stay on screen for good.
    static bool isPermanentText(u32 text);
    // The continuation decision for one frame's pressed buttons.
    bool wantsToContinue(u16 trigger) const;

    u32 textNumber() const { return m_text; }
    u32 nextPart() const { return m_next; }

private:
    u32 m_text = 0;
    u32 m_next = kNoNextPart;
    bool m_toldConsole = false;  // the permanent text's console line was printed
    u32 m_fadeLeft = 0;  // frames of the fade still to run; 0 while not fading
    u32 m_appFreeAtStart = 0;
    FrontText m_screen;
};

}  // namespace part
