/*
 * Expands compressed input from a loose file or a MASS entry into a caller's buffer, one bounded
 * read at a time. A prepare call selects the source and parses its 4-byte header, a start call
 * picks the decoder, checks the destination size and feeds the first bytes, and step calls feed
 * the rest. They must come in that order: m_current is null until start and set while a stream
 * runs. Feed results pass through afterFeed, which drops the stream on success and failure alike,
 * while the work buffer is kept for the next load.
 */
#include "system/ds/device/file/ds_archiver_imp.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file_log.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"

namespace ds {

namespace {
constexpr const char* kSrc = "system/ds/device/ds_archiver";
}

ArchiverImp::ArchiverImp()
{
    // The handle must be initialised first, because clearStream asks it whether a file is open.
    FS_InitFileHandle(&m_file);
    clearStream();
}

ArchiverImp::~ArchiverImp()
{
    close();
    releaseWork();
}

bool ArchiverImp::isFileOpen() const { return FS_IsFileOpened(&m_file); }

bool ArchiverImp::isStreaming() const { return m_current != nullptr && (m_mass != nullptr || isFileOpen()); }

// Drops the source and the decoder but keeps m_work, so consecutive loads can reuse one buffer. An
// archive is only forgotten here; it stays open for its owner.
void ArchiverImp::clearStream()
{
    if (isFileOpen()) FS_CloseFileHandle(&m_file);
    m_current = nullptr;
    m_mass = nullptr;
    m_index = -1;
    m_readOffset = 0;
}

u32 ArchiverImp::close()
{
    const u32 closed = isFileOpen() ? 1 : 0;
    clearStream();
    return closed;
}

void ArchiverImp::abandonRunningStream()
{
    // A source that is prepared but not started has a null m_current, so it gives no warning here;
    // the prepare calls clear it themselves.
    if (isStreaming()) {
        FileLog("※ Warning : Suspend Streaming.\n");
        clearStream();
    }
}

u32 ArchiverImp::prepareFile(CompressInfo* info, const char* fileName)
{
    abandonRunningStream();
    // A prepared but unstarted source is replaced as well.
    clearStream();
    FS_InitFileHandle(&m_file);
    // The copy lets reportUnexpandable name the file at start time, when the caller's string may
    // be gone.
    m_fileName = fileName ? fileName : "";
    if (!FS_OpenFileByName(&m_file, fileName)) {
        FileLog("Not Found Analysys File [ %s ].", fileName);
        return ARCHIVER_NOT_FOUND;
    }
    // Zeroed so that a short read still gives Lz77ReadHeader defined bytes; the test of got then
    // rejects it. Reading 4 bytes leaves the position where startFile continues.
    u8 head[4] = {};
    const s32 got = FS_ReadFileData(&m_file, head, 4);
    m_header = Lz77ReadHeader(head);
    if (got != 4 || !CompressInfoFromHeader(m_header, info)) {
        FileLog("※ Warning : Invalid Compress Type.\n");
        clearStream();
        return ARCHIVER_UNSUPPORTED;
    }
    return ARCHIVER_OK;
}

u32 ArchiverImp::prepareMass(CompressInfo* info, fs::CMassFile* mass, int index)
{
    abandonRunningStream();
    clearStream();
    if (mass == nullptr) OS_PanicHalt(kSrc, __LINE__, "Failed assertion NULL != pMass");
    if (!mass->isOpen()) ORV_PANIC(kSrc, "Not Opend MassFile.");
    if (index < 0 || static_cast<u32>(index) >= mass->getEntryCount())
        ORV_PANIC(kSrc, "※ Warning : Invalid MassFile Index.\n");

    m_mass = mass;
    m_index = index;
    m_readOffset = 0;
    mass->getEntry(index, &m_entry);
    u8 head[4] = {};
    u32 outSize = 0;
    // An entry under 4 bytes fails here without a read, because even its header would run past its
    // end.
    const bool ok = m_entry.size >= 4 && mass->readEntry(head, &m_entry, 0, 4, &outSize);
    // Skips the header, so readMass begins at the first byte of the compressed stream.
    m_readOffset = 4;
    m_header = Lz77ReadHeader(head);
    if (!ok || !CompressInfoFromHeader(m_header, info)) {
        FileLog("※ Warning : Invalid Compress Type.\n");
        clearStream();
        return ARCHIVER_UNSUPPORTED;
    }
    return ARCHIVER_OK;
}

// Keeps a buffer that is already large enough, and m_workSize then stays at the larger size:
// asking for 2048 with 4096 held changes nothing. The 512-byte minimum guarantees room for the 508
// bytes of the first read.
void ArchiverImp::reserveWork(u32 size)
{
    if (size < kMinWork) ORV_PANIC(kSrc, "Shortage WorkSize.");
    if (m_work && size <= m_workSize) return;
    releaseWork();
    m_work = static_cast<u8*>(size > kSysWorkLimit ? CHeap::alloc_app(size) : CHeap::alloc_sys(size));
    FileLog("Request ReserveSize 0x%x.\n", size);
    m_workSize = size;
}

void ArchiverImp::releaseWork()
{
    if (!m_work) return;
    // m_workSize selects the heap by the same limit as reserveWork, so it must keep the allocated
    // size until here: 16384 bytes came from the system heap, 16385 from the application heap.
    if (m_workSize > kSysWorkLimit)
        CHeap::free_app(m_work);
    else
        CHeap::free_sys(m_work);
    m_work = nullptr;
    m_workSize = 0;
}

// Returns the full clamped count or -1, and moves the offset only after a successful read. In a
// 600-byte entry at offset 512, a request for 512 is cut to 88, and the next call returns 0.
s32 ArchiverImp::readMass(u32 n)
{
    // Never past the entry's end, so a short entry cannot feed the next entry's bytes.
    const u32 left = m_readOffset < m_entry.size ? m_entry.size - m_readOffset : 0;
    if (n > left) n = left;
    if (n == 0) return 0;
    u32 outSize = 0;
    if (!m_mass->readEntry(m_work, &m_entry, m_readOffset, static_cast<s32>(n), &outSize)) return -1;
    m_readOffset += n;
    return static_cast<s32>(n);
}

u32 ArchiverImp::afterFeed(u32 result, bool atEnd)
{
    // Tested before atEnd, because the last chunk of a good stream often completes the output and
    // reaches the end of the input together.
    if (result == FEED_FINISHED) {
        clearStream();
        return ARCHIVER_FINISHED;
    }
    if (result == FEED_BROKEN || atEnd) {
        // Malformed data, or the input ended before the output was complete.
        FileLog("※ Warning : Broken Compress Data.\n");
        clearStream();
        return ARCHIVER_INVALID;
    }
    return result;
}

void ArchiverImp::reportUnexpandable(const CompressInfo& info) const
{
    char what[64];
    if (info.type == COMPRESS_DIFF)
        std::snprintf(what, sizeof what, "difference-filter stream");
    else
        std::snprintf(what, sizeof what, "compression method %u", info.type);
    if (m_mass != nullptr) {
        // A damaged table may leave the name without its terminator.
        std::fprintf(stderr, "%s (%.*s): %s, cannot be expanded; not loaded\n", m_mass->baseName(),
                     static_cast<int>(sizeof m_entry.name), m_entry.name, what);
    } else {
        std::fprintf(stderr, "%s: %s, cannot be expanded; not loaded\n", m_fileName.c_str(), what);
    }
}

u32 ArchiverImp::begin(void* dst, std::size_t dstSize, const CompressInfo& info, s32 got, bool atEnd)
{
    switch (info.type) {
    case COMPRESS_LZ77: m_current = &m_lz77; break;
    case COMPRESS_HUFFMAN: m_current = &m_huffman; break;
    case COMPRESS_RL: m_current = &m_rl; break;
    default:
        // A difference-filter stream (or any other method) cannot be expanded: the data came
        // from a file, so the load is refused and its caller's failure path runs, instead of
        // the program stopping.
        FileLog("※ Warning : Invalid Compress Type.\n");
        // Must run before clearStream, which nulls m_mass; the message would otherwise take the
        // loose-file form.
        reportUnexpandable(info);
        clearStream();
        return ARCHIVER_UNSUPPORTED;
    }
    // The header's upper 24 bits are the output size: 0x00080010 gives 0x800, or 2048 bytes. It is
    // compared with dstSize before the decoder receives dst, so oversized data writes nothing.
    if ((m_header >> 8) > dstSize || got < 0 || m_current->initStream(dst, dstSize, &m_header) != 0) {
        FileLog("※ Warning : Broken Compress Data.\n");
        clearStream();
        return ARCHIVER_INVALID;
    }
    return afterFeed(m_current->feed(m_work, got), atEnd);
}

u32 ArchiverImp::startFile(void* dst, std::size_t dstSize, u32 chunkSize, const CompressInfo& info)
{
    // This refusal leaves a stream that already runs untouched.
    if (!isFileOpen() || m_current != nullptr) {
        FileLog("※ Warning : Invalid Prepare Timing");
        return ARCHIVER_INVALID;
    }
    reserveWork(chunkSize);
    // Header and first read make 512 bytes. A file of exactly that length is not yet seen as
    // ended; if its output is incomplete, the next step reads nothing and reports broken data.
    const s32 got = FS_ReadFileData(&m_file, m_work, static_cast<s32>(kFirstRead));
    return begin(dst, dstSize, info, got, got < static_cast<s32>(kFirstRead));
}

u32 ArchiverImp::startMass(void* dst, std::size_t dstSize, u32 chunkSize, const CompressInfo& info)
{
    if (m_mass == nullptr || m_current != nullptr) {
        FileLog("※ Warning : Invalid Prepare Timing");
        return ARCHIVER_INVALID;
    }
    reserveWork(chunkSize);
    const s32 got = readMass(kFirstRead);
    // The entry's size is known, so the end is noticed on the very read that reaches it, unlike in
    // startFile.
    return begin(dst, dstSize, info, got, m_readOffset >= m_entry.size);
}

u32 ArchiverImp::stepFile(u32 chunkSize)
{
    if (m_current == nullptr) {
        // Stepping before start also discards a prepared source, so it has to be prepared again.
        clearStream();
        return ARCHIVER_INVALID;
    }
    // A step may ask for more than the start call reserved, so the read is held to the buffer.
    const u32 n = chunkSize < m_workSize ? chunkSize : m_workSize;
    const s32 got = isFileOpen() ? FS_ReadFileData(&m_file, m_work, static_cast<s32>(n)) : -1;
    if (got < 0) return afterFeed(FEED_BROKEN, true);
    return afterFeed(m_current->feed(m_work, got), got < static_cast<s32>(n));
}

u32 ArchiverImp::stepMass(u32 chunkSize)
{
    if (m_current == nullptr) {
        clearStream();
        return ARCHIVER_INVALID;
    }
    const u32 n = chunkSize < m_workSize ? chunkSize : m_workSize;
    const s32 got = m_mass ? readMass(n) : -1;
    if (got < 0) return afterFeed(FEED_BROKEN, true);
    return afterFeed(m_current->feed(m_work, got), m_readOffset >= m_entry.size);
}

}  // namespace ds
