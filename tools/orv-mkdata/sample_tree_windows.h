// The windows' part of the sample data tree: the menu archive, the symbol sheet and the
// common messages the windows show.
#pragma once

#include <string>

namespace orvtool {

// Writes into files (the tree's files/ folder, ending in '/'). False on a write failure.
bool WriteWindowsSampleData(const std::string& files);

}  // namespace orvtool
