// The map and event jump records behind the field's "MAP JUMP" and "EVENT JUMP" pages.
#pragma once

namespace world {

// Hands the field's jump pages one map and one event jump record (kept for the program's run).
void debugInstallWorldJumpRecords();

}  // namespace world
