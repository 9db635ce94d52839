// The one controller or joystick the frame keeps open (device index 0), with the last value
// of each of its axes.
#pragma once

#include "platform/base/types.h"

union SDL_Event;

namespace frame {

// Opens device 0 (as a game controller when SDL knows it as one); false when none opens.
bool OpenInputDevice();
void CloseInputDevice();
// Opens a device that was plugged in, closes one that was unplugged.
void PollDeviceHotPlug();
// Takes at most 20 pending events of the open device's kind and applies them.
void HandleDeviceEvents();
bool IsGameControllerOpen();
s32 OpenDeviceInstanceId();
// Stores an axis value; indices outside the device's axes are ignored.
void StoreAxisValue(int axis, s16 value);

}  // namespace frame
