// The event scripts' part of the sample data tree.
#pragma once

#include <string>

namespace orvtool {

// Flags the town's scripts set when the town loads: the map script's own (bank 1) and the
// one its call into the global script sets.
inline constexpr unsigned kSampleTownMapFlag = 500;
inline constexpr unsigned kSampleTownGlobalFlag = 501;

// "CAST_SCRIPT.dat" (the global script and the town's map script) and "CAST_HICH.dat" (the
// town's cast list) under files (a folder path ending in '/'). False on a write failure.
bool WriteEventSampleData(const std::string& files);

}  // namespace orvtool
