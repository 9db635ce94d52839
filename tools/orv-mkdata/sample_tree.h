// The small sample data tree that the run script uses when no real data tree is given.
#pragma once

#include <string>

namespace orvtool {

// Writes the sample tree under dir (files/, sound/, en.lproj/). False on a write failure.
bool MakeSampleTree(const std::string& dir);

}  // namespace orvtool
