#include "platform/nitro/fs/backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/port/data_folder.h"
#include "platform/port/regular_file.h"
#include "platform/port/user_file.h"

namespace {

// The backup image: what SAVE.BIN holds, read again before every write, with the write's
// bytes put in. A missing file leaves it as it stands (zeros plus every block written since
// start).
u8 g_image[kBackupImageSize];

bool insideBackup(u32 offset, u32 size)
{
    return static_cast<u64>(offset) + size <= kBackupImageSize;
}

bool allZero(const u8* bytes, std::size_t size)
{
    return std::all_of(bytes, bytes + size, [](u8 b) { return b == 0; });
}

void reportNotSaved(const char* path, const char* what, int error)
{
    std::fprintf(stderr, "SAVE.BIN not saved: %s in %s: %s\n", what, OS_FolderOf(path).c_str(),
                 OS_OpenFailureText(error));
}

void reportNotRead(const char* path, int error)
{
    static int reported = 0;  // once per start is enough: every access would say the same
    if (reported++) return;
    std::fprintf(stderr, "SAVE.BIN not read: %s: %s\n", path, OS_OpenFailureText(error));
}

// Keeps the file as it is under a new name before it is replaced, and says so. False (and
// nothing may be written) when no copy could be made.
bool keepCopy(const char* path, const char* why)
{
    const std::string copy = OS_KeepUserFileCopy(path);
    if (copy.empty()) {
        reportNotSaved(path, "no copy of the old file could be kept", errno);
        return false;
    }
    std::fprintf(stderr, "SAVE.BIN %s: the old file is kept as %s\n", why, copy.c_str());
    return true;
}

// Brings SAVE.BIN into the image before a write of size bytes at offset from src. A file of
// another size is never cut down to the blocks of this run: what it holds is carried over
// (the rest reads as zeros) and the original is kept as a copy; a formatted image written
// over a file with content keeps a copy too. False when the file cannot be read or copied.
bool takeFileIntoImage(const char* path, u32 offset, const void* src, u32 size)
{
    // Opened without blocking: a FIFO or device put in the save's place is refused at once.
    const int fd = OS_OpenRegularFile(path);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        reportNotSaved(path, "the old file cannot be read", errno);
        return false;
    }
    struct stat st {};
    std::vector<u8> held;
    const bool read = ::fstat(fd, &st) == 0 && OS_ReadRegularFile(fd, kBackupImageSize, held);
    ::close(fd);
    if (!read) {
        reportNotSaved(path, "the old file cannot be read", EIO);
        return false;
    }
    held.resize(kBackupImageSize, 0);  // a short file leaves the rest zero
    // An empty file counts as damaged too: a save that was there is never replaced in silence.
    const bool wrongSize = st.st_size != static_cast<off_t>(kBackupImageSize);
    const bool format = offset == 0 && size == kBackupImageSize;
    char why[96] = "";
    if (wrongSize) {
        std::snprintf(why, sizeof why, "is %lld bytes instead of %u%s", static_cast<long long>(st.st_size),
                      kBackupImageSize, format ? " and is formatted" : "; what it holds is carried over");
    } else if (format && !allZero(held.data(), held.size()) && std::memcmp(held.data(), src, held.size()) != 0) {
        std::snprintf(why, sizeof why, "is formatted");
    }
    if (why[0] && !keepCopy(path, why)) return false;
    std::memcpy(g_image, held.data(), sizeof g_image);
    return true;
}

}  // namespace

s32 CARD_ReadSaveFile(u32 offset, void* dst, u32 size)
{
    if (size) std::memset(dst, 0, size);
    const char* path = OS_GetSaveFilePath();
    if (!*path) return 0;
    const int fd = OS_OpenRegularFile(path);
    if (fd < 0) {
        // A missing file reads as zeros, as long as one could be made in its folder; no
        // empty file is left behind, so a start that cannot write (a full disk) leaves the
        // folder as it found it. A folder, FIFO or device in its place is a failed read.
        if (errno == ENOENT) return ::access(OS_FolderOf(path).c_str(), W_OK | X_OK) == 0 ? 1 : 0;
        reportNotRead(path, errno);
        return 0;
    }
    bool ok = true;
    u32 got = 0;
    while (ok && got < size) {
        const ssize_t n = ::pread(fd, static_cast<u8*>(dst) + got, size - got, static_cast<off_t>(offset) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;  // a short file leaves the rest zero
        got += static_cast<u32>(n);
    }
    ::close(fd);
    return ok ? 1 : 0;
}

s32 CARD_WriteSaveFile(u32 offset, const void* src, u32 size)
{
    if (!insideBackup(offset, size)) return 0;
    const char* path = OS_GetSaveFilePath();
    if (!*path) return 0;
    if (!takeFileIntoImage(path, offset, src, size)) return 0;
    return OS_WriteSaveImage(src, offset, size) ? 1 : 0;
}

s32 CARD_ReadBackupData(u32 offset, void* dst, u32 size) { return CARD_ReadSaveFile(offset, dst, size); }

s32 CARD_WriteBackupData(u32 offset, const void* src, u32 size) { return CARD_WriteSaveFile(offset, src, size); }

bool OS_WriteSaveImage(const void* src, u32 offset, u32 size)
{
    if (!insideBackup(offset, size)) return false;
    if (size) std::memmove(g_image + offset, src, size);
    const char* path = OS_GetSaveFilePath();
    if (!*path) return false;
    if (!OS_WriteUserFileAtomic(path, g_image, sizeof g_image)) {
        reportNotSaved(path, "the file cannot be written", errno);
        return false;
    }
    return true;
}

void OS_ResetSaveImage() { std::memset(g_image, 0, sizeof g_image); }
