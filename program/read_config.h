// Start-up reading of ORV.ini: the program applies it to the frame's tables, the language
// and the overlay's labels.
#pragma once

namespace frame {

// Reads ORV.ini into the program-wide configuration and applies it to the key and button
// tables and the configured language; then the overlay labels of menu.txt. Missing ORV.ini:
// defaults stay. Returns whether ORV.ini was read.
bool OS_ReadConfig();

}  // namespace frame

using frame::OS_ReadConfig;
