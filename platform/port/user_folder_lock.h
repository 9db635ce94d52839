// The lock that keeps two copies of the program off one per-user folder: an exclusive
// flock on the file "orvane.lock" in it, held until the program ends.
#pragma once

#include <string>

inline constexpr const char* kUserFolderLockName = "orvane.lock";

enum class FolderLock {
    kLocked,         // this process holds the lock
    kHeldElsewhere,  // another process holds it
    kUnavailable,    // the lock file cannot be opened (for example a read-only folder)
};

// Takes the lock of `folder` (ending in '/' or not) without waiting. A process holds at
// most one such lock; taking another releases the first.
FolderLock OS_LockUserFolder(const std::string& folder);

// Releases the lock (tests; the program keeps it until it ends).
void OS_UnlockUserFolder();
