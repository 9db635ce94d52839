// Vehicle commands: the party boards a vehicle, vehicles are parked at given places, the moon
// ship's position is saved and restored, and scripts branch on the ridden vehicle.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum VehicleOpcode : u16 {
    kOpCheckRidingVehicleJump = 64,
    kOpAlterPlayerState = 65,
    kOpSetVehicleRotation = 112,
    kOpSetVehiclePosition = 179,
    kOpSetVehicleStayingField = 260,
    kOpSaveMoonShipPosition = 450,
    kOpRestoreMoonShipPosition = 451,
    kOpSetVehicleNodePosition = 453,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kVehicleOpcodes[] = {
    kOpCheckRidingVehicleJump, kOpAlterPlayerState,     kOpSetVehicleRotation,      kOpSetVehiclePosition,
    kOpSetVehicleStayingField, kOpSaveMoonShipPosition, kOpRestoreMoonShipPosition, kOpSetVehicleNodePosition};

// A Fixed32 degree operand taken modulo 360.0 (the remainder keeps the sign), then as an
// angle index of its whole degrees.
u16 morvoFixedDegreesModTurn(s32 fixedDegrees);
// The vehicle type a boarding kind names (1 -> 0, 2-4 -> 1, 5-6 -> 2, 7 -> 3, 8 -> 4,
// 9 -> 5); -1 for kinds that board nothing.
s32 morvoBoardingType(u32 kind);

void registerVehicleCommands(CommandTable& table);

}  // namespace evt
