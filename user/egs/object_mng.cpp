/*
 * Pools up to 38 sets of character files under a key name. findOrLoad shares an entry in use or
 * has setData fill a free one; addRef adds a user, and initValue drops one and clears the entry
 * with the last. After an async load, isDone reads the three handlers that the file loader
 * notifies.
 */
#include "user/egs/object_mng.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "system/ds/device/file/ds_file.h"

#include "platform/base/panic.h"
#include "user/egs/egs_log.h"

namespace {
constexpr const char* kSrc = "user\\egs\\object_mng";

void FileName(char* out, const char* stem, const char* ext)
{
    const int n = std::snprintf(out, CObjectDataMng::kNameBytes, "%s%s", stem, ext);
    // The longest extension, ".nsbtx.lz", has 9 characters, so a model name may have at most 54.
    if (n < 0 || n >= static_cast<int>(CObjectDataMng::kNameBytes)) ORV_PANIC(kSrc, "file name length over.");
}
}  // namespace

void CObjectDataMng::clearEntry(Entry& e)
{
    e.inUse = 0;
    e.useCount = 0;
    std::memset(e.name, 0, sizeof e.name);
    for (u32 k = 0; k < FILE_KINDS; ++k) {
        e.files[k].release();
        e.handlers[k].done = 1;
    }
}

// Does not search for the key, so a direct call can make a second entry of the same name;
// findOrLoad does the search.
s32 CObjectDataMng::setData(const char* name, const char* animName, bool async)
{
    s32 index = -1;
    for (s32 i = 0; i < kEntryCount; ++i) {
        if (!m_entries[i].inUse) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        egs::Log("[CObjectDataMng::setData()] failed!! (objectData max)\n");
        return -1;
    }
    char paths[FILE_KINDS][kNameBytes];
    FileName(paths[FILE_MODEL], name, ".nmdp.lz");
    FileName(paths[FILE_ANIM], animName, ".namp.lz");
    FileName(paths[FILE_TEX], name, ".nsbtx.lz");

    Entry& e = m_entries[index];
    e.inUse = 1;
    e.useCount = 1;
    egs::CopyName(e.name, sizeof e.name, name);

    if (!async) {
        // A model that does not load gives its entry back at once.
        if (!e.files[FILE_MODEL].load(paths[FILE_MODEL], 1)) {
            clearEntry(e);
            return -1;
        }
        m_total += e.files[FILE_MODEL].size();
        for (u32 k : {FILE_ANIM, FILE_TEX}) {
            // The size is tested first so that an absent file is skipped; the entry stays valid
            // with its model alone.
            if (ds::g_File.getFileSize(paths[k]) != 0 && e.files[k].load(paths[k], 1)) m_total += e.files[k].size();
        }
        return index;
    }
    static const char* const kFailed[FILE_KINDS] = {"MdlData setupAsync failed\n", "AnmData setupAsync failed\n",
                                                    "TexData setupAsync failed\n"};
    // The model comes first, so when it fails to start, no other read of this entry is pending as
    // clearEntry drops it.
    for (u32 k = 0; k < FILE_KINDS; ++k) {
        e.handlers[k].done = 0;
        if (!e.files[k].loadAsync(paths[k], 1, &e.handlers[k])) {
            egs::Log(kFailed[k]);
            // A read that did not start is marked done, or isDone would stay false for this entry.
            e.handlers[k].done = 1;
            if (k == FILE_MODEL) {
                clearEntry(e);
                return -1;
            }
            continue;
        }
        m_total += e.files[k].size();
    }
    return index;
}

s32 CObjectDataMng::find(const char* name) const
{
    for (s32 i = kEntryCount - 1; i >= 0; --i) {
        if (m_entries[i].inUse && std::strcmp(m_entries[i].name, name) == 0) return i;
    }
    return -1;
}

s32 CObjectDataMng::findOrLoad(const char* name, const char* path, const char* animName, bool async)
{
    s32 index = find(name);
    // path is a second key to look up, not a file to open: a new entry is stored under name.
    if (index < 0) index = find(path);
    if (index >= 0) {
        ++m_entries[index].useCount;
        return index;
    }
    return setData(name, animName, async);
}

bool CObjectDataMng::addRef(s32 index)
{
    if (!valid(index) || !m_entries[index].inUse) return false;
    ++m_entries[index].useCount;
    return true;
}

void CObjectDataMng::initValue(s32 index)
{
    // The index is checked before anything is touched.
    if (!valid(index) || !m_entries[index].inUse) {
        egs::Log("[ObjectDataMng::initValue()] DataNo %d does not exists!!\n", index);
        return;
    }
    Entry& e = m_entries[index];
    if (e.useCount > 0) --e.useCount;
    if (e.useCount != 0) return;
    // Must run before clearEntry, which releases the files whose sizes are read here. Each size is
    // capped at the total, so m_total cannot wrap.
    for (const ds::CFileData& f : e.files) m_total -= f.size() <= m_total ? f.size() : m_total;
    clearEntry(e);
}

void CObjectDataMng::initAll()
{
    for (Entry& e : m_entries) clearEntry(e);
    m_total = 0;
}

bool CObjectDataMng::isDone(s32 index) const
{
    // The -1 of a failed load counts as done, so waiting on it ends.
    if (!valid(index)) return true;
    for (const NHObjectData& h : m_entries[index].handlers) {
        if (!h.done) return false;
    }
    return true;
}
