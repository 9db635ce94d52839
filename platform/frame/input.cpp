/*
 * Turns key, button and stick input into pad words. Key and button events set or clear per-row
 * pressed flags; RebuildPadWord then folds the flags and the stick into the pad word and notes new
 * presses in the trigger accumulator, and PresentPadWord derives the presented word from both and
 * empties the accumulator. All of it works on one InputState without locks, so the calls belong on
 * one thread. While text input is on, presses edit the text instead of setting flags.
 */
#include "platform/frame/input.h"

#include <cstdio>
#include <cstring>

#include "platform/frame/text_input.h"

namespace frame {
namespace {

constexpr s32 kKeyNone = -1;
constexpr s32 kButtonNone = 255;
constexpr s32 kKeyReturn = 13;
constexpr int kReturnRow = 4;
// SELECT has a fixed key, F1 (not configurable), so that the debug menu's chords (UP or DOWN
// with SELECT) can be played; START and the debug button have none.
constexpr int kSelectRow = 11;
constexpr s32 kKeySelect = 0x4000003A;

// Rows 0 to 9 take the configured codes by index, so reordering these bits would change what each
// saved assignment plays. Row 4 must stay B, the row a forced Return presses.
constexpr u32 kRowBits[kInputRows] = {kPadLeft, kPadRight, kPadUp, kPadDown, kPadB, kPadA, kPadX,
                                      kPadY,    kPadL,     kPadR,  kPadDebug, kPadSelect, kPadStart};

struct InputState {
    InputRow keys[kInputRows];
    InputRow buttons[kInputRows];
    u8 keyPressed[kInputRows];
    u8 buttonPressed[kInputRows];
    // Borrowed from the caller of SetAxisValues, which must keep the array alive while it is set.
    const s32* axes = nullptr;
    int axisCount = 0;
    bool deviceOpen = false;
    u32 padWord = 0;
    u32 presentedPadWord = 0;
    u32 triggerAccumulator = 0;
};

InputState& Input()
{
    static InputState state = [] {
        InputState s;
        const Config defaults;
        for (int row = 0; row < kInputRows; ++row) {
            s.keys[row] = {kKeyNone, kRowBits[row]};
            s.buttons[row] = {kButtonNone, kRowBits[row]};
        }
        for (int row = 0; row < kConfigurableRows; ++row) {
            s.keys[row].code = defaults.keyCodes[row];
            s.buttons[row].code = defaults.buttons[row];
        }
        s.keys[kSelectRow].code = kKeySelect;
        std::memset(s.keyPressed, 0, sizeof s.keyPressed);
        std::memset(s.buttonPressed, 0, sizeof s.buttonPressed);
        return s;
    }();
    return state;
}

void SetKeyRows(s32 key, u8 pressed)
{
    InputState& in = Input();
    // Rows without a key also hold -1, so an event with that code would otherwise press them.
    if (key == kKeyNone) {
        return;
    }
    for (int row = 0; row < kInputRows; ++row) {
        if (in.keys[row].code == key) {
            in.keyPressed[row] = pressed;
        }
    }
}

// The button code's low byte is what is compared; 255 marks a row without a button.
bool ButtonMatches(const InputRow& row, u8 button)
{
    // A code of 259 (0x103) matches button 3; -1 becomes 255 and so counts as no button.
    u8 code = static_cast<u8>(row.code & 0xFF);
    return code != kButtonNone && code == button;
}

}  // namespace

InputRow* KeyTable() { return Input().keys; }
InputRow* ButtonTable() { return Input().buttons; }
u8* KeyPressed() { return Input().keyPressed; }
u8* ButtonPressed() { return Input().buttonPressed; }

void ApplyConfigToTables(const Config& config)
{
    InputState& in = Input();
    for (int row = 0; row < kConfigurableRows; ++row) {
        in.keys[row].code = config.keyCodes[row];
        in.buttons[row].code = config.buttons[row];
    }
}

void ResetInput()
{
    InputState& in = Input();
    // Rows 10 to 12 are not written, so SELECT keeps the key it holds.
    ApplyConfigToTables(Config());
    ClearKeyPressed();
    ClearButtonPressed();
    in.axes = nullptr;
    in.axisCount = 0;
    in.deviceOpen = false;
    in.padWord = in.presentedPadWord = in.triggerAccumulator = 0;
}

void ClearKeyPressed() { std::memset(Input().keyPressed, 0, kInputRows); }
void ClearButtonPressed() { std::memset(Input().buttonPressed, 0, kInputRows); }

void OnKeyDown(s32 key)
{
    InputState& in = Input();
    if (!OS_IsTextInputActive()) {
        // Forced Return plays row 4 alone, even when another key is configured there or Return is
        // set for other rows.
        if (OS_IsReturnKeyForced() && key == kKeyReturn) {
            in.keyPressed[kReturnRow] = 1;
        } else {
            SetKeyRows(key, 1);
        }
        return;
    }
    if (key == 8) {
        TextInputBackspace();
    } else if (key == kKeyReturn) {
        TextInputEnd();
    }
    // While text input is on, typing releases the key's rows, so a name typed with the
    // arrow or action keys never moves the game.
    OnKeyUp(key);
}

void OnKeyUp(s32 key)
{
    if (OS_IsReturnKeyForced() && !OS_IsTextInputActive() && key == kKeyReturn) {
        Input().keyPressed[kReturnRow] = 0;
        return;
    }
    SetKeyRows(key, 0);
}

void SetAxisValues(const s32* values, int count)
{
    Input().axes = count > 0 ? values : nullptr;
    Input().axisCount = count > 0 ? count : 0;
}

bool IsDeviceOpen() { return Input().deviceOpen; }
void SetDeviceOpen(bool open) { Input().deviceOpen = open; }

u32 OS_GetPadWord() { return Input().padWord; }
void OS_SetPadWord(u32 word) { Input().padWord = word; }
u32 OS_GetPresentedPadWord() { return Input().presentedPadWord; }
void OS_SetPresentedPadWord(u32 word) { Input().presentedPadWord = word; }
u32 OS_GetTriggerAccumulator() { return Input().triggerAccumulator; }
void OS_SetTriggerAccumulator(u32 word) { Input().triggerAccumulator = word; }

u32 RebuildPadWord()
{
    InputState& in = Input();
    const u32 previous = in.padWord;
    // The clear must come before the stick, which ORs its directions in. Going from 0x11 to 0x30
    // adds 0x20 to the accumulator and returns 0x01.
    in.padWord = 0;
    OS_ApplyAnalogStick();
    for (int row = 0; row < kInputRows; ++row) {
        if (in.keyPressed[row] || in.buttonPressed[row]) {
            in.padWord |= in.keys[row].padBit;
        }
    }
    in.triggerAccumulator |= in.padWord & ~previous;
    return previous & ~in.padWord;
}

void PresentPadWord()
{
    InputState& in = Input();
    // If A (0x01) was shown held, then released and pressed again in separate rebuilds before this
    // call, the accumulator holds 0x01 and the game sees A up once. The next call shows it held
    // again if it has stayed down.
    const u32 repressed = in.triggerAccumulator & in.presentedPadWord;
    in.presentedPadWord = in.padWord & ~repressed;
    in.triggerAccumulator = 0;
}

}  // namespace frame

using namespace frame;

s32 OS_GetKeyCode(u32 row)
{
    // A negative row converts to a large u32 and fails this same test.
    if (row >= static_cast<u32>(kConfigurableRows)) {
        std::printf("No Key Code");
        return -1;
    }
    return KeyTable()[row].code;
}

void OS_OnJoystickButton(u8 button, bool released)
{
    for (int row = 0; row < kInputRows; ++row) {
        InputRow& entry = ButtonTable()[row];
        if (!ButtonMatches(entry, button)) {
            continue;
        }
        // Releases are taken even during text input, so a button held when it began does not stay
        // pressed.
        if (released) {
            ButtonPressed()[row] = 0;
        } else if (!OS_IsTextInputActive()) {
            ButtonPressed()[row] = 1;
        } else if (entry.padBit == kPadA) {
            TextInputBackspace();
        } else if (entry.padBit == kPadB) {
            TextInputEnd();
        }
    }
}

void OS_ApplyAnalogStick()
{
    InputState& in = Input();
    if (!in.deviceOpen) {
        return;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const s32 raw = axis < in.axisCount && in.axes ? in.axes[axis] : 0;
        // Only readings beyond 20000 either way count: 25000 gives 2500 and sets a direction,
        // 15000 gives 1500 and does not.
        const f32 v = static_cast<f32>(raw) * 0.1f;
        if (v > 2000.0f || v < -2000.0f) {
            if (axis == 0) {
                in.padWord |= v > 0 ? kPadRight : kPadLeft;
            } else {
                in.padWord |= v > 0 ? kPadDown : kPadUp;
            }
        }
    }
}
