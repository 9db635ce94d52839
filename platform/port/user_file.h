// Writing the files of the per-user folder (the save, the achievement progress, the store's
// files) so that a crash, a kill or a power cut never leaves half a file: the new bytes go to
// "<path>.tmp" in the same folder, are flushed to disk, and are renamed over the old file;
// then the folder itself is flushed. Until the rename the old file is untouched.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Replaces the file at `path` with `size` bytes. False on any failure (errno tells why);
// the old file then stays as it was and the temporary file is removed. A file that existed
// keeps its permission bits; a new one is readable and writable by its owner only. When
// `path` is a symbolic link, the file it points to is replaced and the link stays.
bool OS_WriteUserFileAtomic(const char* path, const void* bytes, std::size_t size);

// Keeps the file at `path` as it is now under the name "<path>.bad-<YYYYmmdd-HHMMSS>" (with
// "-2", "-3", ... added when that name is taken) before it is replaced. Returns the copy's
// path, or "" when no copy could be made (errno tells why). The original is not changed.
std::string OS_KeepUserFileCopy(const char* path);

// Reads the file at `path` into `out`, at most `maxBytes` of it. False when it does not open,
// is not a regular file (a FIFO or device is never waited on) or a read fails (`out` is then
// empty; errno tells why, see OS_OpenRegularFile).
bool OS_ReadUserFile(const char* path, std::size_t maxBytes, std::vector<unsigned char>& out);

// The folder part of `path` ("." when it has none), for messages.
std::string OS_FolderOf(const char* path);

// Fault injection for tests only: the probe is called at each step of every atomic write, so
// a test can stop the process at a chosen point. Null (the default) removes it.
enum class AtomicWriteStep {
    kTempOpened,    // the temporary file exists, empty
    kChunkWritten,  // one more chunk of at most kAtomicWriteChunk bytes is in it
    kSynced,        // its bytes are on disk
    kRenamed,       // it has replaced the old file
    kFolderSynced,  // the folder's new entry is on disk
};
inline constexpr std::size_t kAtomicWriteChunk = 4096;
using AtomicWriteProbe = void (*)(AtomicWriteStep step);
void OS_SetAtomicWriteProbe(AtomicWriteProbe probe);

// Fault injection for tests only: asked before the temporary file is opened (kTempOpened) and
// before each chunk is written (kChunkWritten); a non-zero errno makes that step fail with it,
// as a full disk (ENOSPC) or a read-only folder (EROFS) would. Null (the default) removes it.
using AtomicWriteFault = int (*)(AtomicWriteStep step);
void OS_SetAtomicWriteFault(AtomicWriteFault fault);
