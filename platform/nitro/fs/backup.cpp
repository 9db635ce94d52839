#include "platform/nitro/fs/backup.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/port/data_folder.h"

namespace {

// The backup image written when SAVE.BIN is missing or has the wrong size: zeros plus every
// block written that way since start.
u8 g_image[kBackupImageSize];

bool insideBackup(u32 offset, u32 size)
{
    return static_cast<u64>(offset) + size <= kBackupImageSize;
}

}  // namespace

s32 CARD_ReadSaveFile(u32 offset, void* dst, u32 size)
{
    if (size) std::memset(dst, 0, size);
    const char* path = OS_GetSaveFilePath();
    if (!*path) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        if (std::FILE* created = std::fopen(path, "wb")) std::fclose(created);
        f = std::fopen(path, "rb");
        if (!f) return 0;
    }
    bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
    if (ok && size) {
        std::fread(dst, 1, size, f);  // a short file leaves the rest zero
        ok = !std::ferror(f);
    }
    std::fclose(f);
    return ok ? 1 : 0;
}

s32 CARD_WriteSaveFile(u32 offset, const void* src, u32 size)
{
    if (!insideBackup(offset, size)) return 0;
    const char* path = OS_GetSaveFilePath();
    if (!*path) return 0;

    struct stat st;
    const bool fullSize = ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kBackupImageSize;
    if (!fullSize) OS_WriteSaveImage(src, offset, size);

    std::FILE* f = std::fopen(path, "r+b");
    if (!f) return 0;
    bool ok = std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
    if (ok && size) ok = std::fwrite(src, 1, size, f) == size;
    if (std::fclose(f) != 0) ok = false;
    return ok ? 1 : 0;
}

s32 CARD_ReadBackupData(u32 offset, void* dst, u32 size) { return CARD_ReadSaveFile(offset, dst, size); }

s32 CARD_WriteBackupData(u32 offset, const void* src, u32 size) { return CARD_WriteSaveFile(offset, src, size); }

bool OS_WriteSaveImage(const void* src, u32 offset, u32 size)
{
    if (!insideBackup(offset, size)) return false;
    if (size) std::memcpy(g_image + offset, src, size);
    const char* path = OS_GetSaveFilePath();
    if (!*path) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(g_image, 1, sizeof g_image, f) == sizeof g_image;
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

void OS_ResetSaveImage() { std::memset(g_image, 0, sizeof g_image); }
