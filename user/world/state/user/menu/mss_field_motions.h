// The field motions of the party's models, taken away while a menu page shows the menu
// models (they would compete for memory) and requested again on the way back.
#pragma once

namespace world {

class WorldStateContext;

inline constexpr const char* kFieldMotionFolder = "/MOTION/FIELD";

// The model name whose motions a member's field model plays: the frog's or the pig's in those
// forms, else the character's own.
void mssFieldMotionName(char* out, unsigned size, int characterId, bool frog, bool pig);
void mssRequestFieldMotions(WorldStateContext* context);
void mssReleaseFieldMotions(WorldStateContext* context);

}  // namespace world
