// Readers of MASS archives (".dat" files packing many named entries behind a table) and the
// reference-counted blocks loaded from them. CMassFileEx lets a loose file of an entry's
// name take the place of that entry.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>

#include "platform/base/types.h"
#include "platform/nitro/fs/emu_file.h"
#include "platform/nitro/mem/fnd_list.h"
#include "system/ds/device/file/mass_format.h"

namespace ds::fs {

class CMassFile;

// A loaded entry: this header, then the entry's data, then four zero bytes.
struct alignas(16) MassBlock {
    FndLink link;
    s32 refCount;
    CMassFile* owner;
    u32 index;
    MassEntry entry;
    u32 dataSize;  // bytes of data that follow the header

    // The data follows the header directly.
    u8* data() { return reinterpret_cast<u8*>(this + 1); }
    // Calls the owner's releaseBlock; nothing without an owner.
    void release();
};

class CMassFile {
public:
    using AllocFunc = void* (*)(u32 size);
    using FreeFunc = void (*)(void* block);

    CMassFile();
    virtual ~CMassFile();  // closes the archive

    // Fatal when already open, when the path is missing ("File not found. [%s]\n"), when the
    // signature differs, or when the table or an entry runs past the file (naming it).
    void open(const char* path);
    // Closes the archive and clears the base name; loaded blocks stay.
    virtual void close();
    bool isOpen() const;

    u32 getEntryCount() const;  // fatal "Not Opend File." when closed
    void getEntry(int index, MassEntry* out) const;
    u32 getEntrySize(int index) const;
    int getIndex(const char* name) const;
    // First index from start whose name equals name; -1 when none; start when start is not
    // below the entry count.
    int findIndex(const char* name, u32 start) const;

    // Reads size bytes (the rest of the entry when size <= 0) of the entry's data from offset
    // into dst. Reads never pass the entry's end. *outSize gets the size asked for. True when
    // that many bytes were read.
    virtual bool readEntry(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize);
    // By the name after the last '/' or '\\' of path; an unknown name is fatal (index -1).
    virtual bool readByName(void* dst, const char* path, u32 offset, s32 size, u32* outSize);
    virtual bool readByIndex(void* dst, int index, u32 offset, s32 size, u32* outSize);

    // Loads size bytes (the rest of the entry when size <= 0) from offset into a new block
    // with reference count 1.
    MassBlock* load(int index, u32 offset, s32 size);
    // Lowers the block's count and frees it below 1.
    void releaseBlock(MassBlock* block);
    // The same for the block whose data is `data`; true only when the block was freed.
    bool unload(void* data);
    // Frees every loaded block regardless of counts.
    void unloadAll();

    void setAllocator(AllocFunc alloc, FreeFunc free);
    const char* baseName() const { return m_baseName; }
    u32 signature() const { return m_signature; }

protected:
    // Reads the record of a checked index (fatal "index over." otherwise).
    void entryAt(int index, MassEntry* out) const;
    bool readArchive(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize);

    u32 m_signature = 0;
    u32 m_count = 0;
    EmuFile m_file = {};
    AllocFunc m_alloc;
    FreeFunc m_free;
    FndList m_blocks = {};
    char m_baseName[32] = {};
};

class CMassFileEx : public CMassFile {
public:
    ~CMassFileEx() override;
    void close() override;
    bool readEntry(void* dst, const MassEntry* entry, u32 offset, s32 size, u32* outSize) override;
    bool readByIndex(void* dst, int index, u32 offset, s32 size, u32* outSize) override;

private:
    // Opens the loose file named like the entry; false when none (or the name is unsafe).
    // An entry found without a loose file is remembered until the archive is closed, so
    // the pieces and later reads of it (a chip read again and again) look for none.
    bool openOverride(const MassEntry& entry);
    bool readOverride(void* dst, const MassEntry& entry, u32 offset, s32 size, u32* outSize);

    EmuFile m_override = {};
    std::unordered_set<std::string> m_withoutOverride;
};

}  // namespace ds::fs
