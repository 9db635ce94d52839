// Event camera commands: linear moves of the event camera's position and target, following
// and panning around a character, shaking, the lens, handing the view back to the field
// camera, and the field camera's own follow offsets. None of them waits.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/script/command_table.h"

namespace evt {

enum CameraOpcode : u16 {
    kOpMoveCameraAbsolute = 72,
    kOpMoveCameraRelative = 73,
    kOpSetCameraAbsoluteGaze = 85,
    kOpSetCameraRelativeGaze = 86,
    kOpEndCameraFollow = 87,
    kOpSetCameraVibration = 94,
    kOpMoveCameraLookPlayer2 = 126,
    kOpSetCameraPositionOffset = 127,
    kOpSetCameraTargetOffset = 128,
    kOpSetCameraBeforeEvent = 135,
    kOpSetCameraFov = 217,
    kOpSetCameraNearFar = 241,
    kOpSetFieldCameraOffsets = 344,
    kOpCancelCameraControl = 379,
    kOpMoveCameraFollowOffset = 382,
    kOpSetCameraFovMove = 480,
    kOpSetCameraPolarPanParam = 498,
    kOpStartCameraPolarPan = 499,
};

// The lens angle of the field-of-view command: 4 x ((degrees x 65536) / 360), as an angle
// index (so 15 gives the half-angle of a 60-degree view).
u16 morvoFovAngle(u16 degrees);

// The pan parameters of opcode 498, kept for the next pan.
struct PolarPanParams {
    Fixed32 distance = 0;
    u32 words[4] = {};
};
PolarPanParams& morvoPolarPanParams();

void registerCameraCommands(CommandTable& table);

}  // namespace evt
