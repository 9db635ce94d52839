// The display state the front-end parts start from.
#pragma once

namespace part {

// The display state every front-end part starts from: texture and palette managers, main
// BG priorities 3-2-1-0 with BG0 and BG3 shown, sub priorities 1-2-3-0 with every plane
// shown, blends reset and scroll offsets 0.
void SetupFrontDisplay();


}  // namespace part

namespace part {

// Whether a game data file (a name as the archives are opened with, "/X.dat" or "./X.dat")
// is in the data tree: the front end shows its pictures only when their archives exist.
bool FrontFileExists(const char* name);

}  // namespace part
