// The wayfowl side screens' and the ending's part of the sample data tree: the theatre's list
// and the ending page file.
#pragma once

#include <string>

namespace orvtool {

// Writes into files (the tree's files/ folder, ending in '/'). False on a write failure.
bool WriteWayfowlSampleData(const std::string& files);

}  // namespace orvtool
