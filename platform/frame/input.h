// The two 13-row input tables (keyboard keys and controller buttons) that play the
// handheld's buttons, the analog stick, and the pad words built from them once per
// main-loop iteration.
#pragma once

#include "platform/base/types.h"
#include "platform/frame/config.h"

namespace frame {

struct InputRow {
    s32 code;
    u32 padBit;
};

// Pad bits of the handheld.
enum PadBit : u32 {
    kPadA = 0x0001,
    kPadB = 0x0002,
    kPadSelect = 0x0004,
    kPadStart = 0x0008,
    kPadRight = 0x0010,
    kPadLeft = 0x0020,
    kPadUp = 0x0040,
    kPadDown = 0x0080,
    kPadR = 0x0100,
    kPadL = 0x0200,
    kPadX = 0x0400,
    kPadY = 0x0800,
    kPadDebug = 0x2000,
};

// Key rows (code = SDL key code, -1 none) and button rows (low byte = controller button,
// 255 none); row i of both tables plays the same pad bit.
InputRow* KeyTable();
InputRow* ButtonTable();
u8* KeyPressed();
u8* ButtonPressed();

// Puts the configured codes into rows 0-9 of both tables; rows 10-12 keep none.
void ApplyConfigToTables(const Config& config);
// Restores the default tables and clears every pressed flag and pad word.
void ResetInput();
void ClearKeyPressed();
void ClearButtonPressed();

// Key press and release (the main loop's own keys are handled before these).
void OnKeyDown(s32 key);
void OnKeyUp(s32 key);

// Axis values of the open device, set by the main loop; null/0 while no device is open.
void SetAxisValues(const s32* values, int count);
bool IsDeviceOpen();
void SetDeviceOpen(bool open);

// Pad words.
u32 OS_GetPadWord();
void OS_SetPadWord(u32 word);
u32 OS_GetPresentedPadWord();
void OS_SetPresentedPadWord(u32 word);
u32 OS_GetTriggerAccumulator();
void OS_SetTriggerAccumulator(u32 word);

// Rebuilds the pad word from the pressed rows and the stick; returns the buttons released
// since the previous rebuild.
u32 RebuildPadWord();

// Shows the pad word to the game for one handheld frame: a button pressed again since the
// game last saw it held reads released for this frame.
void PresentPadWord();

}  // namespace frame

// The key code of rows 0-9; any other row prints "No Key Code" and gives -1.
s32 OS_GetKeyCode(u32 row);
// Picture number of the key in the key-hint sheet; 0 for keys without one.
u32 OS_GetKeyIconIndex(s32 keyCode);
// Controller button pressed (released = false) or released.
void OS_OnJoystickButton(u8 button, bool released);
// Adds the stick's directions (axes 0 and 1) to the pad word.
void OS_ApplyAnalogStick();
