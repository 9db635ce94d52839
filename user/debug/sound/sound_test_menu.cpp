/*
 * Turns the pad words of a frame into a changed selection and at most one play action, and formats
 * the two rows. The caller must draw the rows and play the sound itself.
 */
#include "user/debug/sound/sound_test_menu.h"

#include <cstdio>

namespace debug {

SoundTestMenu::Action SoundTestMenu::update(u16 pressed, u16 repeat)
{
    Action action = kNone;
    // Left and Right together cancel out: 1 - 1 = 0.
    const s32 delta = ((repeat & kPadRight) ? 1 : 0) - ((repeat & kPadLeft) ? 1 : 0);
    if (row == kRowMusic) {
        music += delta;
        if (pressed & kPadA) action = kPlayMusic;
    } else {
        // The field is switched before the step, so a step in the same frame changes the new
        // field. With L and R together, R wins.
        if (pressed & kPadL) effectField = kFieldArchive;
        if (pressed & kPadR) effectField = kFieldIndex;
        (effectField == kFieldArchive ? archive : index) += delta;
        if (pressed & kPadA) action = kPlayEffect;
    }
    // Comes after the action is chosen, so A with Up plays from the row being left. Up and Down
    // together still switch once.
    if (pressed & (kPadUp | kPadDown)) row = row == kRowMusic ? kRowEffect : kRowMusic;
    if (pressed & kPadA) leaving = true;
    return action;
}

std::string SoundTestMenu::musicRow() const
{
    char text[64];
    // The precision is a minimum number of digits: 5 gives "05" and 123 gives "123".
    std::snprintf(text, sizeof text, "%c BGM :%.2d", row == kRowMusic ? '>' : ' ', music);
    return text;
}

std::string SoundTestMenu::effectRow() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%c SE  :%c%.3d  %c%.2d", row == kRowEffect ? '>' : ' ',
                  effectField == kFieldArchive ? '>' : ' ', archive, effectField == kFieldIndex ? '>' : ' ', index);
    return text;
}

}  // namespace debug
