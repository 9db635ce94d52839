// The pool of joint motion files ("NCAP"), shared by name between the characters (and the
// stage) that play them. Entries come from loose files or from entries of an open archive,
// read at once or through the divided file loader.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_file_data.h"

namespace ds::fs {
class CMassFile;
}

class NHMotionData : public ds::fs::RequestObject::NotifyHandler {
public:
    void notify(u32 failed) override
    {
        if (failed == 0) done = 1;
    }
    u8 done = 1;
};

class CMotionDataMng {
public:
    static constexpr s32 kEntryCount = 32;
    static constexpr u32 kNameBytes = 64;
    static constexpr u16 kNoMassEntry = 0xFFFF;

    struct Entry {
        u16 massEntry = kNoMassEntry;
        u8 setUp = 0;
        u8 useCount = 0;
        char name[kNameBytes] = {};
        ds::CFileData file;
        NHMotionData handler;
    };

    CMotionDataMng() = default;
    ~CMotionDataMng() { reset(); }
    CMotionDataMng(const CMotionDataMng&) = delete;
    CMotionDataMng& operator=(const CMotionDataMng&) = delete;

    // name is the key and the stem of "<name>.ncap.lz".
    s32 load(const char* name, bool async);
    // Reads "<folder>/<name>.ncap.lz"; the key is the bare name.
    s32 loadFromDir(const char* name, const char* folder, bool async);
    s32 loadFromMass(const char* name, ds::fs::CMassFile* mass);
    s32 loadFromMassAsync(const char* name, ds::fs::CMassFile* mass, bool async);
    s32 find(const char* name) const;
    void release(s32 index);
    void reset();
    void dumpMotionData() const;

    bool isDone(s32 index) const { return !valid(index) || m_entries[index].handler.done != 0; }
    const Entry* entry(s32 index) const { return valid(index) ? &m_entries[index] : nullptr; }
    u32 total() const { return m_total; }

private:
    static bool valid(s32 index) { return index >= 0 && index < kEntryCount; }
    s32 shared(const char* name);
    s32 freeEntry() const;
    s32 loadPath(const char* key, const char* path, bool async);
    void clearEntry(Entry& e);

    Entry m_entries[kEntryCount];
    u32 m_total = 0;
};
