#include "system/ds/device/file/ds_archiver_imp.h"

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
    FS_InitFileHandle(&file_);
    clearStream();
}

ArchiverImp::~ArchiverImp()
{
    close();
    releaseWork();
}

bool ArchiverImp::isFileOpen() const { return FS_IsFileOpened(&file_); }

bool ArchiverImp::isStreaming() const { return current_ != nullptr && (mass_ != nullptr || isFileOpen()); }

void ArchiverImp::clearStream()
{
    if (isFileOpen()) FS_CloseFileHandle(&file_);
    current_ = nullptr;
    mass_ = nullptr;
    index_ = -1;
    readOffset_ = 0;
}

u32 ArchiverImp::close()
{
    const u32 closed = isFileOpen() ? 1 : 0;
    clearStream();
    return closed;
}

void ArchiverImp::abandonRunningStream()
{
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
    FS_InitFileHandle(&file_);
    if (!FS_OpenFileByName(&file_, fileName)) {
        FileLog("Not Found Analysys File [ %s ].", fileName);
        return ARCHIVER_NOT_FOUND;
    }
    u8 head[4] = {};
    const s32 got = FS_ReadFileData(&file_, head, 4);
    header_ = Lz77ReadHeader(head);
    if (got != 4 || !CompressInfoFromHeader(header_, info)) {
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

    mass_ = mass;
    index_ = index;
    readOffset_ = 0;
    mass->getEntry(index, &entry_);
    u8 head[4] = {};
    u32 outSize = 0;
    const bool ok = entry_.size >= 4 && mass->readEntry(head, &entry_, 0, 4, &outSize);
    readOffset_ = 4;
    header_ = Lz77ReadHeader(head);
    if (!ok || !CompressInfoFromHeader(header_, info)) {
        FileLog("※ Warning : Invalid Compress Type.\n");
        clearStream();
        return ARCHIVER_UNSUPPORTED;
    }
    return ARCHIVER_OK;
}

void ArchiverImp::reserveWork(u32 size)
{
    if (size < kMinWork) ORV_PANIC(kSrc, "Shortage WorkSize.");
    if (work_ && size <= workSize_) return;
    releaseWork();
    work_ = static_cast<u8*>(size > kSysWorkLimit ? CHeap::alloc_app(size) : CHeap::alloc_sys(size));
    FileLog("Request ReserveSize 0x%x.\n", size);
    workSize_ = size;
}

void ArchiverImp::releaseWork()
{
    if (!work_) return;
    if (workSize_ > kSysWorkLimit)
        CHeap::free_app(work_);
    else
        CHeap::free_sys(work_);
    work_ = nullptr;
    workSize_ = 0;
}

s32 ArchiverImp::readMass(u32 n)
{
    // Never past the entry's end, so a short entry cannot feed the next entry's bytes.
    const u32 left = readOffset_ < entry_.size ? entry_.size - readOffset_ : 0;
    if (n > left) n = left;
    if (n == 0) return 0;
    u32 outSize = 0;
    if (!mass_->readEntry(work_, &entry_, readOffset_, static_cast<s32>(n), &outSize)) return -1;
    readOffset_ += n;
    return static_cast<s32>(n);
}

u32 ArchiverImp::afterFeed(u32 result, bool atEnd)
{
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

u32 ArchiverImp::begin(void* dst, std::size_t dstSize, const CompressInfo& info, s32 got, bool atEnd)
{
    switch (info.type) {
    case COMPRESS_LZ77: current_ = &lz77_; break;
    case COMPRESS_HUFFMAN: current_ = &huffman_; break;
    case COMPRESS_RL: current_ = &rl_; break;
    default: ORV_PANIC(kSrc, "Invalid Compress Type.");
    }
    if ((header_ >> 8) > dstSize || got < 0 || current_->initStream(dst, dstSize, &header_) != 0) {
        FileLog("※ Warning : Broken Compress Data.\n");
        clearStream();
        return ARCHIVER_INVALID;
    }
    return afterFeed(current_->feed(work_, got), atEnd);
}

u32 ArchiverImp::startFile(void* dst, std::size_t dstSize, u32 chunkSize, const CompressInfo& info)
{
    if (!isFileOpen() || current_ != nullptr) {
        FileLog("※ Warning : Invalid Prepare Timing");
        return ARCHIVER_INVALID;
    }
    reserveWork(chunkSize);
    const s32 got = FS_ReadFileData(&file_, work_, static_cast<s32>(kFirstRead));
    return begin(dst, dstSize, info, got, got < static_cast<s32>(kFirstRead));
}

u32 ArchiverImp::startMass(void* dst, std::size_t dstSize, u32 chunkSize, const CompressInfo& info)
{
    if (mass_ == nullptr || current_ != nullptr) {
        FileLog("※ Warning : Invalid Prepare Timing");
        return ARCHIVER_INVALID;
    }
    reserveWork(chunkSize);
    const s32 got = readMass(kFirstRead);
    return begin(dst, dstSize, info, got, readOffset_ >= entry_.size);
}

u32 ArchiverImp::stepFile(u32 chunkSize)
{
    if (current_ == nullptr) {
        clearStream();
        return ARCHIVER_INVALID;
    }
    const u32 n = chunkSize < workSize_ ? chunkSize : workSize_;
    const s32 got = isFileOpen() ? FS_ReadFileData(&file_, work_, static_cast<s32>(n)) : -1;
    if (got < 0) return afterFeed(FEED_BROKEN, true);
    return afterFeed(current_->feed(work_, got), got < static_cast<s32>(n));
}

u32 ArchiverImp::stepMass(u32 chunkSize)
{
    if (current_ == nullptr) {
        clearStream();
        return ARCHIVER_INVALID;
    }
    const u32 n = chunkSize < workSize_ ? chunkSize : workSize_;
    const s32 got = mass_ ? readMass(n) : -1;
    if (got < 0) return afterFeed(FEED_BROKEN, true);
    return afterFeed(current_->feed(work_, got), readOffset_ >= entry_.size);
}

}  // namespace ds
