/*
 * Opens and closes the input device, tracks its axes and turns its SDL events into button, menu
 * and movie actions. The functions work on g_device, which is filled when a device opens and reset
 * to its defaults when it closes. The main loop calls HandleDeviceEvents once per iteration,
 * before it polls the rest of the queue, and PollDeviceHotPlug near the end, so a device plugged
 * in later is picked up without a restart.
 */
#include "program/device.h"

#include <SDL.h>

#include <vector>

#include "platform/frame/config.h"
#include "platform/frame/frame_state.h"
#include "platform/frame/input.h"
#include "platform/movie/movie_player.h"
#include "platform/overlay/pause_menu.h"

namespace frame {
namespace {

constexpr int kMaxDeviceEventsPerIteration = 20;

// When controller is set, joystick is borrowed from it and must not be closed by itself; otherwise
// joystick was opened directly and is owned here.
struct DeviceState {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    bool isController = false;
    bool attached = false;
    std::vector<s32> axes;
};

DeviceState g_device;

// A release is always passed on, even when its press was spent on a movie or the menu. A press
// first stops a playing movie, then is tried as the menu button, and only otherwise reaches
// OS_OnJoystickButton.
void OnButton(u8 button, bool down)
{
    if (!down) {
        OS_OnJoystickButton(button, true);
        return;
    }
    if (MoviePlayerIsPlaying()) {
        MoviePlayerStop();
    } else if (button == OS_Config().menuButton) {
        OS_TogglePauseMenu(!State().overlayOpen);
    } else {
        OS_OnJoystickButton(button, false);
    }
}

}  // namespace

bool OpenInputDevice()
{
    DeviceState& d = g_device;
    d.controller = SDL_GameControllerOpen(0);
    if (d.controller) {
        d.joystick = SDL_GameControllerGetJoystick(d.controller);
        d.isController = true;
        SDL_GameControllerEventState(SDL_ENABLE);
    } else {
        d.joystick = SDL_JoystickOpen(0);
        d.isController = false;
    }
    if (!d.joystick) {
        d.controller = nullptr;
        return false;
    }
    d.attached = true;
    SDL_JoystickEventState(SDL_ENABLE);
    const int axes = SDL_JoystickNumAxes(d.joystick);
    // SDL returns a negative count on error, which becomes an empty vector here. The size stays
    // fixed until the device closes, so the pointer handed over next remains valid.
    d.axes.assign(axes > 0 ? static_cast<std::size_t>(axes) : 0, 0);
    SetAxisValues(d.axes.data(), static_cast<int>(d.axes.size()));
    SetDeviceOpen(true);
    ClearButtonPressed();
    return true;
}

void CloseInputDevice()
{
    DeviceState& d = g_device;
    if (d.controller) {
        SDL_GameControllerClose(d.controller);
    } else if (d.joystick) {
        SDL_JoystickClose(d.joystick);
    }
    d = DeviceState();
    SetAxisValues(nullptr, 0);
    SetDeviceOpen(false);
    ClearButtonPressed();
}

void PollDeviceHotPlug()
{
    DeviceState& d = g_device;
    if (!d.joystick) {
        if (SDL_NumJoysticks() != 0) {
            OpenInputDevice();
        }
    } else if (d.attached && !SDL_JoystickGetAttached(d.joystick)) {
        CloseInputDevice();
    }
}

bool IsGameControllerOpen() { return g_device.isController; }

s32 OpenDeviceInstanceId() { return g_device.joystick ? SDL_JoystickInstanceID(g_device.joystick) : -1; }

void StoreAxisValue(int axis, s16 value)
{
    // Controller axis numbers can exceed the raw device's axis count.
    if (axis >= 0 && static_cast<std::size_t>(axis) < g_device.axes.size()) {
        g_device.axes[axis] = value;
    }
}

void HandleDeviceEvents()
{
    SDL_Event events[kMaxDeviceEventsPerIteration];
    const bool controller = g_device.isController;
    // Each range relies on SDL numbering a kind's axis, down and up events in that order. An error
    // gives -1, and the loop then does nothing.
    const int count =
        SDL_PeepEvents(events, kMaxDeviceEventsPerIteration, SDL_GETEVENT,
                       controller ? SDL_CONTROLLERAXISMOTION : SDL_JOYAXISMOTION,
                       controller ? SDL_CONTROLLERBUTTONUP : SDL_JOYBUTTONUP);
    // Matching the instance id drops events still queued from another device.
    const s32 id = OpenDeviceInstanceId();
    for (int i = 0; i < count; ++i) {
        const SDL_Event& e = events[i];
        switch (e.type) {
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which == id) {
                StoreAxisValue(e.caxis.axis, e.caxis.value);
            }
            break;
        case SDL_JOYAXISMOTION:
            if (e.jaxis.which == id) {
                StoreAxisValue(e.jaxis.axis, e.jaxis.value);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which == id) {
                OnButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (e.jbutton.which == id) {
                OnButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
            }
            break;
        default:  // ball and hat motion
            break;
        }
    }
}

}  // namespace frame
