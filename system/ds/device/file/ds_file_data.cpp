/*
 * Fills a holder with one file or archive entry, either before returning or by queueing the read
 * on g_FileDivideLoader. The load calls share a pattern: release the old data, learn the final
 * size, allocate that much, then read or expand into it. A compressed source is prepared first for
 * the size in its header, which is tested against the source's length before memory is spent on
 * it. Blocks go back through the loader's freeBuffer, since a queued request may still write into
 * them; a refused request's block is freed directly.
 */
#include "system/ds/device/file/ds_file_data.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/compress_info.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/file/ds_file_log.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"

namespace ds {

namespace {

constexpr const char* kSrc = "system/ds/device/ds_file_data";

// Stops the program instead of failing the load, so it has to run before the archive is used for
// sizing or reading.
void CheckMass(fs::CMassFile* mass, int index)
{
    if (!mass || !mass->isOpen()) ORV_PANIC(kSrc, "Not Opend MassFile.");
    if (index < 0 || static_cast<u32>(index) >= mass->getEntryCount()) ORV_PANIC(kSrc, "Invalid MassFile Index.");
}

void Banner(const char* name, u32 size, const void* data)
{
    FileLog("\n\n==================================================\n");
    FileLog("[%s] : \n", name);
    FileLog("     : %d\n", static_cast<int>(size));
    FileLog("     : %p\n", data);
    FileLog("==================================================\n");
}

// The data is made as large as the header says before the stream is read: an LZ77 size its
// source's bytes (header included) cannot expand to is refused first, with the line an
// expansion that fails would have given, and nothing is made for it.
bool Expandable(const CompressInfo& info, u32 sourceBytes)
{
    // The 4 header bytes expand to nothing, so a 100-byte source counts as 96 stream bytes.
    // Sources of 4 bytes or fewer count as 0 instead of wrapping around.
    const u32 stream = sourceBytes > 4 ? sourceBytes - 4 : 0;
    // Only LZ77 sizes are bounded here; a large size with another method passes and is left for
    // the expansion to judge.
    if (info.type != COMPRESS_LZ77 || info.size <= Lz77MostExpanded(stream)) return true;
    FileLog("※ Warning : uncompress failed!! (%u bytes cannot expand to %u)\n", sourceBytes, info.size);
    return false;
}

}  // namespace

// Sizes a loose file (its decompressed size when compressed) and allocates its data.
static bool AllocateForName(void** data, u32* size, const char* name, u32 compressed)
{
    if (compressed) {
        Archiver archiver;
        CompressInfo info = {};
        // Only the header is wanted; the loader prepares the file again with its own archiver when
        // the request runs.
        if (archiver.prepare(&info, name) != ARCHIVER_OK) {
            FileLog("[%s] analysis failed!!\n", name);
            return false;
        }
        archiver.close();
        if (!Expandable(info, g_File.getFileSize(name))) return false;
        *size = info.size;
    } else {
        *size = g_File.getFileSize(name);
    }
    // Covers both branches: a plain file that is missing or empty, and a header that claims no
    // output.
    if (*size == 0) {
        FileLog("[%s] not found!!\n", name);
        return false;
    }
    *data = CHeap::alloc_app(*size);
    return true;
}

bool CFileData::load(const char* name, u32 compressed)
{
    // Released first, so each failure below leaves the holder empty, not holding the earlier file.
    release();
    if (compressed) {
        Archiver archiver;
        CompressInfo info = {};
        if (archiver.prepare(&info, name) != ARCHIVER_OK) {
            FileLog("[%s] analysis failed!!\n", name);
            return false;
        }
        if (info.size == 0) {
            FileLog("[%s] not found!!\n", name);
            archiver.close();
            return false;
        }
        // The archiver still has the file open at this point. getFileSize uses a record of its
        // own, so the prepared source is ready for extract afterwards.
        if (!Expandable(info, g_File.getFileSize(name))) {
            archiver.close();
            return false;
        }
        m_size = info.size;
        m_data = CHeap::alloc_app(m_size);
        if (archiver.extract(m_data, m_size) != ARCHIVER_FINISHED) {
            FileLog("[%s] uncompress failed!!\n", name);
            // Goes through freeBuffer, so while the loader is busy this block is put off like any
            // other, even though no request refers to it.
            release();
            return false;
        }
    } else {
        m_size = g_File.getFileSize(name);
        // Tested here because g_File.load stops the program on a missing or empty file; this way
        // the load just returns false.
        if (m_size == 0) {
            FileLog("[%s] not found!!\n", name);
            return false;
        }
        m_data = CHeap::alloc_app(m_size);
        if (!g_File.load(m_data, name)) {
            FileLog("[%s] read failed!!\n", name);
            release();
            return false;
        }
    }
    Banner(name, m_size, m_data);
    return true;
}

bool CFileData::loadFromMass(fs::CMassFile* mass, int index, u32 compressed)
{
    release();
    CheckMass(mass, index);
    if (compressed) {
        MassArchiver archiver;
        CompressInfo info = {};
        if (archiver.prepare(&info, mass, index) != ARCHIVER_OK) {
            FileLog("※ Warning : analysis failed!!\n");
            return false;
        }
        if (info.size == 0) {
            FileLog("not found!!\n");
            archiver.close();
            return false;
        }
        if (!Expandable(info, mass->getEntrySize(index))) {
            archiver.close();
            return false;
        }
        m_size = info.size;
        m_data = CHeap::alloc_app(m_size);
        if (archiver.extract(m_data, m_size) != ARCHIVER_FINISHED) {
            FileLog("※ Warning : uncompress failed!!\n");
            release();
            return false;
        }
        return true;
    }
    m_size = mass->getEntrySize(index);
    m_data = CHeap::alloc_app(m_size);
    u32 outSize = 0;
    // The entry size serves as both block size and read length, so a complete read fills the block
    // exactly.
    if (!mass->readByIndex(m_data, index, 0, static_cast<s32>(m_size), &outSize)) {
        FileLog("※ Warning : read failed!!\n");
        release();
        return false;
    }
    return true;
}

bool CFileData::loadAsync(const char* name, u32 compressed, fs::RequestObject::NotifyHandler* handler)
{
    release();
    if (!AllocateForName(&m_data, &m_size, name, compressed)) {
        m_size = 0;
        return false;
    }
    // A local object is enough, because addRequest copies the request into the loader's queue
    // before it returns.
    fs::RequestObject request(m_data, m_size, name, compressed, handler);
    // Zero means that no loader exists or its queue is full.
    if (g_FileDivideLoader.addRequest(&request) == 0) {
        dropRefused();
        return false;
    }
    FileLog("\n\n==================================================\n");
    FileLog("[%s] : %dbyte\n", name, static_cast<int>(m_size));
    FileLog("==================================================\n");
    return true;
}

bool CFileData::loadFromMassAsync(fs::CMassFile* mass, int index, u32 compressed,
                                  fs::RequestObject::NotifyHandler* handler)
{
    release();
    CheckMass(mass, index);
    if (compressed) {
        MassArchiver archiver;
        CompressInfo info = {};
        if (archiver.prepare(&info, mass, index) != ARCHIVER_OK) {
            FileLog("※ Warning : analysis failed!!\n");
            return false;
        }
        // Closed because only the size was needed; the loader prepares the entry again when the
        // request's turn comes.
        archiver.close();
        if (info.size == 0) {
            FileLog("not found!!\n");
            return false;
        }
        if (!Expandable(info, mass->getEntrySize(index))) return false;
        m_size = info.size;
    } else {
        m_size = mass->getEntrySize(index);
    }
    // Allocated at queueing time, because the request carries the destination address; the
    // contents are not ready until the handler reports success.
    m_data = CHeap::alloc_app(m_size);
    fs::RequestObject request(m_data, mass, index, m_size, compressed, handler);
    if (g_FileDivideLoader.addRequest(&request) == 0) {
        dropRefused();
        return false;
    }
    return true;
}

// Bypasses release, whose freeBuffer would hold the block back while other requests are pending.
void CFileData::dropRefused()
{
    // The loader never saw this buffer, so it goes back at once.
    CHeap::free_app(m_data);
    m_data = nullptr;
    m_size = 0;
}

// Does not cancel a queued request: it still runs, writes into the block and notifies its handler.
// freeBuffer keeps the block allocated for that long, so the holder can be reused at once.
void CFileData::release()
{
    if (!m_data) {
        m_size = 0;
        return;
    }
    g_FileDivideLoader.freeBuffer(m_data);
    m_data = nullptr;
    m_size = 0;
    FileLog("\n\n==================================================\n");
    FileLog(" free\n");
    FileLog("==================================================\n");
}

}  // namespace ds
