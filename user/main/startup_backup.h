// The start-up's reaction to the backup manager's set-up.
#pragma once

// The message that tells the first part (the backup check) that the set-up failed.
inline constexpr unsigned kFirstPartBackupFailed = 1;

// A failure while the backup device itself is available: the first part gets message 1 and
// is requested. A failure because the device is unavailable leaves it alone (the check finds
// that out itself); success does nothing.
void gmOnBackupInit(bool ok);
