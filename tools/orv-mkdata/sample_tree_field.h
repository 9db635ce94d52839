// The field's part of the sample data tree.
#pragma once

#include <string>

namespace orvtool {

// "MAPPARAMETER.dat" under files (a folder path ending in '/'): the empty town "t00_00"
// and the field "f01" with four chips. False on a write failure.
bool WriteFieldSampleData(const std::string& files);

}  // namespace orvtool
