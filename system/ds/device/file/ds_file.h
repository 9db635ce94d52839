// Whole loose files of the data tree, named by their base name. ds::g_File serves the
// whole-file loads and size queries of the game.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/fs/emu_file.h"

namespace ds {

class CFile {
public:
    CFile();
    ~CFile();

    // Operations on this object's record.
    bool open(const char* name);  // closes first when open
    s32 read(void* dst, s32 size);  // 0 when not open; bytes read otherwise
    void seek(u32 offset);
    u32 close();  // 1 when a file was closed, 0 when none was open
    bool isOpen() const;
    u32 size() const;

    // Operations on a temporary record of their own.
    // Size of the file (0 when missing); leaves it in the file system's cache.
    u32 getFileSize(const char* name);
    // Fatal when dst is null or the file is missing or empty; then loadFile.
    bool load(void* dst, const char* name);
    // A missing file returns true and writes nothing; a short read is false.
    bool loadFile(void* dst, const char* name);
    // The file-system table: installs a new one (1 byte on this platform) when none.
    void* loadTable();
    void unloadTable();

private:
    EmuFile m_file = {};
};

extern CFile g_File;

}  // namespace ds
