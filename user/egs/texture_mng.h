// The pool of character texture files ("<name>.ntxp.lz", texture-only model sets), shared by
// name; each entry sets up its texture when its file is in memory, at once for synchronous
// loads and spread over frames for asynchronous ones.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"

class CTextureDataMng;

class NHTextureData : public ds::fs::RequestObject::NotifyHandler {
public:
    // The read's completion sets the entry's texture up (divided upload).
    void notify(u32 failed) override;
    u8 divided = 0;
    u8 done = 1;
    struct TextureEntry* entry = nullptr;
};

struct TextureEntry {
    static constexpr u32 kNameBytes = 64;
    u8 inUse = 0;
    char name[kNameBytes] = {};
    u32 useCount = 0;
    ds::CFileData file;
    NHTextureData handler;
    ds::sys3d::CModelTexture texture;
};

class CTextureDataMng {
public:
    static constexpr s32 kEntryCount = 37;

    CTextureDataMng() = default;
    ~CTextureDataMng() { reset(); }
    CTextureDataMng(const CTextureDataMng&) = delete;
    CTextureDataMng& operator=(const CTextureDataMng&) = delete;

    // Always a new entry.
    s32 load(const char* name, bool async);
    s32 findOrLoad(const char* name, bool async);
    s32 findOrLoadByPath(const char* name, const char* path, bool async);
    s32 find(const char* name) const;
    void release(s32 index);
    bool addRef(s32 index);
    // Null for an index outside the pool or an entry not in use.
    ds::sys3d::CModelTexture* getEntry(s32 index);
    const TextureEntry* entry(s32 index) const { return valid(index) ? &m_entries[index] : nullptr; }
    // Uploaded and usable.
    bool isReady(s32 index) const;
    // The image data was dropped from main memory.
    bool isImageReleased(s32 index) const;
    bool releaseVram(s32 index);
    bool restoreVram(s32 index, bool divided);
    void reset();
    u32 total() const { return m_total; }

private:
    static bool valid(s32 index) { return index >= 0 && index < kEntryCount; }
    void clearEntry(TextureEntry& e);

    TextureEntry m_entries[kEntryCount];
    u32 m_total = 0;
};
