// The display state the parts start from.
#pragma once

#include "platform/base/types.h"

namespace part {

// What differs between the parts' starting displays: the texture and palette memory
// managers' sizes and the planes each screen shows.
struct SceneDisplay {
    u32 texVramSize;
    u32 tex4x4Size;
    u32 vramKeys;
    u32 plttVramSize;
    u32 mainPlanes;
    u32 subPlanes;
};

// A part's starting display: the texture and palette managers set up, main BG priorities
// 3-2-1-0 and sub priorities 1-2-3-0, both screens' blends reset, the planes shown.
void SetupSceneDisplay(const SceneDisplay& display);

// The display state every front-end part starts from: the scene display with 0x60000 bytes
// of texture memory (49152 for 4x4 textures), 32768 of palettes, 64 keys, main BG0 and BG3
// shown, every sub plane shown; and scroll offsets 0.
void SetupFrontDisplay();


}  // namespace part

namespace part {

// Whether a game data file (a name as the archives are opened with, "/X.dat" or "./X.dat")
// is in the data tree: the front end shows its pictures only when their archives exist.
bool FrontFileExists(const char* name);

}  // namespace part
