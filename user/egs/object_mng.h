// The pool of character model data: each entry holds a model set file, its material
// animation file and its texture file, shared by every character of that model through a
// use count. Loads are synchronous, or asynchronous through the divided file loader with one
// completion handler per file.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_file_data.h"

class CObjectDataMng;

// Completion of one of an entry's three reads: the done byte is 1 when idle or completed,
// 0 while the read is pending (and stays 0 after a failed read).
class NHObjectData : public ds::fs::RequestObject::NotifyHandler {
public:
    void notify(u32 failed) override
    {
        if (failed == 0) done = 1;
    }
    u8 done = 1;
};

class CObjectDataMng {
public:
    static constexpr s32 kEntryCount = 38;
    // Keys and file names stay below this length (a longer file name is fatal).
    static constexpr u32 kNameBytes = 64;
    enum FileKind : u32 { FILE_MODEL = 0, FILE_ANIM = 1, FILE_TEX = 2, FILE_KINDS = 3 };

    struct Entry {
        u8 inUse = 0;
        u8 useCount = 0;
        char name[kNameBytes] = {};
        ds::CFileData files[FILE_KINDS];
        NHObjectData handlers[FILE_KINDS];
    };

    CObjectDataMng() = default;
    ~CObjectDataMng() { initAll(); }
    CObjectDataMng(const CObjectDataMng&) = delete;
    CObjectDataMng& operator=(const CObjectDataMng&) = delete;

    // name: the key and the stem of "<name>.nmdp.lz" and "<name>.nsbtx.lz"; animName the stem
    // of "<animName>.namp.lz". Index or -1.
    s32 setData(const char* name, const char* animName, bool async);
    // The highest-numbered entry in use with that key, or -1.
    s32 find(const char* name) const;
    s32 findOrLoad(const char* name, const char* path, const char* animName, bool async);
    bool addRef(s32 index);
    // Drops one reference; the last one releases the entry's files.
    void initValue(s32 index);
    void initAll();
    void resetTotal() { m_total = 0; }

    // All three reads done (or never started).
    bool isDone(s32 index) const;
    Entry* entry(s32 index) { return valid(index) ? &m_entries[index] : nullptr; }
    u32 total() const { return m_total; }

private:
    static bool valid(s32 index) { return index >= 0 && index < kEntryCount; }
    void clearEntry(Entry& e);

    Entry m_entries[kEntryCount];
    u32 m_total = 0;
};
