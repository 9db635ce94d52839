// The field motions of the party's models, taken away while a menu page shows the menu
// models (they would compete for memory) and requested again on the way back.
#pragma once

namespace world {

class WorldStateContext;

inline constexpr const char* kFieldMotionFolder = "/MOTION/FIELD";

// The model name whose motions a member's field model plays: the frog's or the pig's in those
// forms, else the character's own.
void mssFieldMotionName(char* out, unsigned size, int characterId, bool frog, bool pig);
// The members' field motions and, when the context has a "vehicle" node, each present
// vehicle's motion (members first; released vehicles first).
void mssRequestFieldMotions(WorldStateContext* context);
void mssReleaseFieldMotions(WorldStateContext* context);

// The model of the vehicle the party rides, or -1.
int mssRiddenVehicleModel(WorldStateContext* context);
// The motion the ridden vehicle's model plays, or -1 when the party does not ride one.
int mssRiddenVehicleMotion(WorldStateContext* context);
// Starts motion again on the ridden vehicle (looping, no blend); nothing for -1 or on foot.
void mssRestartRiddenVehicleMotion(WorldStateContext* context, int motion);

}  // namespace world
