// The layouts' part of the sample data tree: "/MENU_LAYOUT.dat" with small layouts for the
// title, the field's lower screen, the save error menu and the field menu (entry 24), and the
// rest of the menu resources ("MENU.dat", "morvo_menu.msd").
#pragma once

namespace orvtool {

// Layout archive entries and the unit each holds.
inline constexpr unsigned kSampleLayoutTitle = 0;         // "title"
inline constexpr unsigned kSampleLayoutFieldLower = 1;    // "field_lower"
inline constexpr unsigned kSampleLayoutBackupError = 2;   // "BackupErrMenu"
inline constexpr unsigned kSampleLayoutFieldMenu = 24;    // "menu_top"
inline constexpr unsigned kSampleLayoutEntries = 25;

}  // namespace orvtool
