/*
 * Keeps up to 32 motion files by name and counts their users. A load first looks for the name
 * among the set-up entries and, on a hit, only raises the use count; otherwise it fills the first
 * free entry. The index it returns is what isDone, entry and release take. Each successful load
 * needs its own release, as the file goes with the last one.
 */
#include "user/egs/motion_data_mng.h"

#include <cstdio>
#include <cstring>

#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "user/egs/egs_log.h"

s32 CMotionDataMng::find(const char* name) const
{
    for (s32 i = 0; i < kEntryCount; ++i) {
        if (m_entries[i].setUp && std::strcmp(m_entries[i].name, name) == 0) return i;
    }
    return -1;
}

s32 CMotionDataMng::shared(const char* name)
{
    const s32 index = find(name);
    if (index >= 0) {
        ++m_entries[index].useCount;
        egs::Log("%s is already loaded.\n", name);
    }
    return index;
}

// Does not reserve the entry: it stays free until a load sets setUp at its end, so a load that
// fails early has nothing to give back.
s32 CMotionDataMng::freeEntry() const
{
    for (s32 i = 0; i < kEntryCount; ++i) {
        if (!m_entries[i].setUp) return i;
    }
    egs::Log("MotionData is full!!\n");
    return -1;
}

s32 CMotionDataMng::loadPath(const char* key, const char* path, bool async)
{
    const s32 found = shared(key);
    if (found >= 0) return found;
    const s32 index = freeEntry();
    if (index < 0) return -1;
    Entry& e = m_entries[index];
    if (!egs::CopyName(e.name, sizeof e.name, key)) {
        egs::Log("MotionDataFile[%s] not found\n", path);
        return -1;
    }
    if (async) {
        // Refused unless the expanded file fits in the application heap.
        ds::Archiver archiver;
        ds::CompressInfo info = {};
        // Only the size is wanted here, so the archiver is closed again before the read starts. An
        // unknown size ends in the "not found" exit below.
        const bool sized = archiver.prepare(&info, path) == ds::ARCHIVER_OK;
        archiver.close();
        if (sized && info.size > ds::CHeap::get_free_size_app()) {
            egs::Log("\nAllocate failed.\n");
            clearEntry(e);
            return -1;
        }
        // Cleared before the read starts: the handler sets done to 1 on success, and clearing it
        // afterwards could wipe out that completion.
        e.handler.done = 0;
        if (!sized || !e.file.loadAsync(path, 1, &e.handler) || e.file.size() == 0) {
            egs::Log("MotionDataFile[%s] not found\n", path);
            clearEntry(e);
            return -1;
        }
    } else {
        if (!e.file.load(path, 1) || e.file.size() == 0) {
            egs::Log("MotionDataFile[%s] not found\n", path);
            clearEntry(e);
            return -1;
        }
        e.handler.done = 1;
    }
    // With async the entry counts as set up while its read is still pending, so a caller that gets
    // the index must wait for isDone before using the data.
    e.setUp = 1;
    e.useCount = 1;
    m_total += e.file.size();
    return index;
}

s32 CMotionDataMng::load(const char* name, bool async)
{
    char path[kNameBytes + 16];
    std::snprintf(path, sizeof path, "%s.ncap.lz", name);
    return loadPath(name, path, async);
}

s32 CMotionDataMng::loadFromDir(const char* name, const char* folder, bool async)
{
    char path[2 * kNameBytes];
    std::snprintf(path, sizeof path, "%s/%s.ncap.lz", folder, name);
    // The folder is not part of the key: if "walk" is already loaded from one folder, asking for
    // it in another shares the first file.
    return loadPath(name, path, async);
}

s32 CMotionDataMng::loadFromMass(const char* name, ds::fs::CMassFile* mass)
{
    return loadFromMassAsync(name, mass, false);
}

s32 CMotionDataMng::loadFromMassAsync(const char* name, ds::fs::CMassFile* mass, bool async)
{
    const s32 found = shared(name);
    if (found >= 0) return found;
    const s32 index = freeEntry();
    if (index < 0) return -1;
    char entryName[kNameBytes];
    const int n = std::snprintf(entryName, sizeof entryName, "%s.ncap.lz", name);
    // A truncated name is not looked up. ".ncap.lz" takes 8 of the 63 characters, so name may have
    // 55 at most.
    const int massIndex = (n > 0 && n < static_cast<int>(sizeof entryName) && mass && mass->isOpen())
                              ? mass->getIndex(entryName)
                              : -1;
    if (massIndex < 0) {
        egs::Log("MotionDataFile[ %s ] not found\n", entryName);
        return -1;
    }
    Entry& e = m_entries[index];
    ds::MassArchiver archiver;
    ds::CompressInfo info = {};
    const bool sized = archiver.prepare(&info, mass, massIndex) == ds::ARCHIVER_OK;
    archiver.close();
    if (!sized) {
        egs::Log("※ Warning : analysis failed!!\n");
        return -1;
    }
    if (info.size > ds::CHeap::get_free_size_app()) {
        egs::Log("\nAllocate failed.\n");
        return -1;
    }
    bool ok;
    if (async) {
        e.handler.done = 0;
        ok = e.file.loadFromMassAsync(mass, massIndex, 1, &e.handler);
    } else {
        ok = e.file.loadFromMass(mass, massIndex, 1);
        e.handler.done = 1;
    }
    if (!ok || e.file.size() == 0) {
        egs::Log("MotionDataFile[ %s ] not found\n", entryName);
        clearEntry(e);
        return -1;
    }
    // The result needs no check, as the length test above already proved that name fits.
    egs::CopyName(e.name, sizeof e.name, name);
    e.massEntry = static_cast<u16>(massIndex);
    e.setUp = 1;
    e.useCount = 1;
    m_total += e.file.size();
    return index;
}

// Leaves m_total alone; release takes the size off before calling this, while the file is still
// held.
void CMotionDataMng::clearEntry(Entry& e)
{
    e.setUp = 0;
    e.useCount = 0;
    std::memset(e.name, 0, sizeof e.name);
    e.massEntry = kNoMassEntry;
    e.file.release();
    e.handler.done = 1;
}

void CMotionDataMng::release(s32 index)
{
    if (!valid(index)) return;
    Entry& e = m_entries[index];
    if (e.useCount == 0) {
        egs::Log("Nobady uses this MotionData!!\n");
        return;
    }
    if (!e.setUp) {
        egs::Log("This MotionData has not setuped!!\n");
        return;
    }
    if (--e.useCount != 0) return;
    // Subtracts no more than the total, so the unsigned value cannot wrap below zero.
    m_total -= e.file.size() <= m_total ? e.file.size() : m_total;
    clearEntry(e);
}

void CMotionDataMng::reset()
{
    // Use counts are ignored, so indices still held by users go stale.
    for (Entry& e : m_entries) clearEntry(e);
    m_total = 0;
}

void CMotionDataMng::dumpMotionData() const
{
    egs::Log("=== start -> CMotionDataMng::dumpMotionData(). ===\n");
    for (s32 i = 0; i < kEntryCount; ++i) {
        const Entry& e = m_entries[i];
        egs::Log("----------------------------------\n");
        egs::Log("INDEX : %d\n", i);
        egs::Log("FLAG  : 0x%x\n", e.setUp);
        egs::Log("NAME  : %s\n", e.name);
        egs::Log("USE COUNT : %d\n", e.useCount);
        // The cast shows kNoMassEntry as -1.
        egs::Log("MASS ID : %d\n", static_cast<s16>(e.massEntry));
        egs::Log("----------------------------------\n");
    }
    egs::Log("=== end -> CMotionDataMng::dumpMotionData(). ===\n");
}
