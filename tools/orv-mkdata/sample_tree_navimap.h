// The navigation map's part of the sample data tree.
#pragma once

#include <string>

namespace orvtool {

// "NAVIMAP.dat" under files (a folder path ending in '/'): the world map of the field "f01"
// ("field_01_00") and the town "t00_00", the two fogs and the template cells. False on a
// write failure.
bool WriteNaviMapSampleData(const std::string& files);

}  // namespace orvtool
