// The staging part of the sample tree: one character with motions and shadows, a small town
// stage and a 6 × 6-chip field map.
#pragma once

#include <string>

namespace orvtool {

// Writes under `files` (the tree's files/ folder, ending in '/'). False on a write failure.
bool WriteStagingSample(const std::string& files);

}  // namespace orvtool
