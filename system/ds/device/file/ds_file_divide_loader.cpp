#include "system/ds/device/file/ds_file_divide_loader.h"

#include <new>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "system/ds/device/file/compress_info.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_file_log.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"

using ds::fs::RequestObject;

namespace {

constexpr const char* kSrc = "system/ds/device/ds_file_divide_loader";

// Request ids; the first queued request gets 1.
u32 g_nextRequestId = 1;

struct DeferredFree {
    DeferredFree* next;
    void* block;
};

enum State : s32 {
    PICK = 0,
    OPEN = 1,
    READ_CHUNK = 2,
    READ_ENTRY = 3,
    START_FILE = 4,
    DECOMPRESS_FILE = 5,
    START_MASS = 6,
    DECOMPRESS_MASS = 7,
};

}  // namespace

class FileDivideLoaderImp {
public:
    void step();
    void finish(u32 failed);
    void clear();
    bool idle() const { return count_ == 0 && current_ == nullptr; }
    void freeDeferred();

    s32 state_ = PICK;
    RequestObject queue_[FileDivideLoader::kQueueCapacity];
    s32 count_ = 0;
    RequestObject* current_ = nullptr;
    ds::CFile file_;
    u8* write_ = nullptr;
    u32 written_ = 0;  // bytes written of the current plain request
    u32 chunkSize_ = FileDivideLoader::kChunkSize;
    ds::DivideArchiver fileArchiver_;
    ds::DivideArchiver massArchiver_;
    ds::CompressInfo info_ = {};
    u32 decompressChunk_ = FileDivideLoader::kChunkSize;
    DeferredFree* deferred_ = nullptr;

private:
    void pick();
    void readChunk();
    void readEntry();
    void startDecompress(bool mass);
    void stepDecompress(bool mass);
    bool endsHere();
    RequestObject* requireCurrent();
};

RequestObject* FileDivideLoaderImp::requireCurrent()
{
    if (!current_) ORV_PANIC(kSrc, "Current Is Null.");
    return current_;
}

void FileDivideLoaderImp::finish(u32 failed)
{
    if (!current_) {
        state_ = PICK;
        return;
    }
    // The request leaves the queue before its handler runs, so the handler may queue,
    // clear or flush without meeting a half-finished request.
    RequestObject::NotifyHandler* handler = current_->handler();
    for (s32 i = 1; i < count_; ++i) queue_[i - 1] = queue_[i];
    --count_;
    current_ = nullptr;
    state_ = PICK;
    if (handler) handler->notify(failed);
}

void FileDivideLoaderImp::freeDeferred()
{
    while (deferred_) {
        DeferredFree* node = deferred_;
        deferred_ = node->next;
        ds::CHeap::free_app(node->block);
        OS_Free(node);
    }
}

void FileDivideLoaderImp::pick()
{
    if (current_ == nullptr && count_ > 0) {
        current_ = &queue_[0];
        const bool mass = current_->kind() == RequestObject::KIND_MASS;
        if (current_->compressed())
            state_ = mass ? START_MASS : START_FILE;
        else
            state_ = mass ? READ_ENTRY : OPEN;
        return;
    }
    fileArchiver_.releaseWorkFile();
    massArchiver_.releaseWorkMass();
    freeDeferred();
}

void FileDivideLoaderImp::readChunk()
{
    RequestObject* req = requireCurrent();
    const u32 room = req->destinationSize() - written_;
    if (room == 0) {
        // The destination is full: the file must end here, or it did not fit.
        finish(endsHere() ? 0 : 1);
        return;
    }
    const u32 want = chunkSize_ < room ? chunkSize_ : room;
    const s32 got = file_.read(write_, static_cast<s32>(want));
    if (got < 0) {
        finish(1);
        return;
    }
    write_ += got;
    written_ += static_cast<u32>(got);
    if (static_cast<u32>(got) == chunkSize_) return;  // more may follow
    if (static_cast<u32>(got) < want) {
        finish(0);  // the end of the file
        return;
    }
    finish(endsHere() ? 0 : 1);  // a short last chunk filled the destination
}

bool FileDivideLoaderImp::endsHere()
{
    u8 probe;
    return file_.read(&probe, 1) == 0;
}

void FileDivideLoaderImp::readEntry()
{
    RequestObject* req = requireCurrent();
    write_ = static_cast<u8*>(req->destination());
    u32 outSize = 0;
    const bool ok = req->mass()->isOpen() && req->mass()->readByIndex(write_, req->index(), 0,
                                                                      static_cast<s32>(req->size()), &outSize);
    finish(ok ? 0 : 1);
}

void FileDivideLoaderImp::startDecompress(bool mass)
{
    RequestObject* req = requireCurrent();
    write_ = static_cast<u8*>(req->destination());
    u32 result;
    if (mass) {
        if (!req->mass()->isOpen() || req->index() >= static_cast<s32>(req->mass()->getEntryCount())) {
            finish(1);
            return;
        }
        result = massArchiver_.prepareMass(&info_, req->mass(), req->index());
    } else {
        result = fileArchiver_.prepareFile(&info_, req->name());
    }
    if (result != ds::ARCHIVER_OK) {
        finish(1);
        return;
    }
    // A difference-filter stream cannot be expanded: the request fails instead of the program.
    if (info_.type == ds::COMPRESS_DIFF) {
        (mass ? massArchiver_ : fileArchiver_).close();
        finish(1);
        return;
    }
    ds::DivideArchiver& archiver = mass ? massArchiver_ : fileArchiver_;
    result = mass ? archiver.startMass(write_, req->destinationSize(), decompressChunk_)
                  : archiver.startFile(write_, req->destinationSize(), decompressChunk_);
    if (result == ds::ARCHIVER_FINISHED)
        finish(0);
    else if (result == ds::ARCHIVER_OK)
        state_ = mass ? DECOMPRESS_MASS : DECOMPRESS_FILE;
    else
        finish(1);
}

void FileDivideLoaderImp::stepDecompress(bool mass)
{
    const u32 result = mass ? massArchiver_.stepMass(decompressChunk_) : fileArchiver_.stepFile(decompressChunk_);
    if (result == ds::ARCHIVER_FINISHED)
        finish(0);
    else if (result != ds::ARCHIVER_OK)
        finish(1);
}

void FileDivideLoaderImp::step()
{
    switch (state_) {
    case PICK: pick(); break;
    case OPEN: {
        RequestObject* req = requireCurrent();
        write_ = static_cast<u8*>(req->destination());
        written_ = 0;
        if (file_.open(req->name()))
            state_ = READ_CHUNK;
        else
            finish(1);
        break;
    }
    case READ_CHUNK: readChunk(); break;
    case READ_ENTRY: readEntry(); break;
    case START_FILE: startDecompress(false); break;
    case DECOMPRESS_FILE: stepDecompress(false); break;
    case START_MASS: startDecompress(true); break;
    case DECOMPRESS_MASS: stepDecompress(true); break;
    default: state_ = PICK; break;
    }
}

void FileDivideLoaderImp::clear()
{
    file_.close();
    if (fileArchiver_.isStreaming()) fileArchiver_.close();
    fileArchiver_.releaseWorkFile();
    if (massArchiver_.isStreaming()) massArchiver_.close();
    massArchiver_.releaseWorkMass();
    state_ = PICK;
    current_ = nullptr;
    count_ = 0;
}

// --- FileDivideLoader ---

FileDivideLoader ds::g_FileDivideLoader;

void FileDivideLoader::initialize()
{
    if (imp_) return;
    void* mem = ds::CHeap::alloc_sys(sizeof(FileDivideLoaderImp));
    imp_ = new (mem) FileDivideLoaderImp();
}

void FileDivideLoader::destroy()
{
    if (!imp_) return;
    imp_->clear();
    imp_->freeDeferred();
    imp_->~FileDivideLoaderImp();
    ds::CHeap::free_sys(imp_);
    imp_ = nullptr;
}

u32 FileDivideLoader::addRequest(RequestObject* request)
{
    if (!imp_ || !request) return 0;
    if (imp_->count_ >= static_cast<s32>(kQueueCapacity)) {
        ds::FileLog("※※※ Warning : FileDivideLoader RequestSize Over!!\n");
        return 0;
    }
    request->setId(g_nextRequestId++);
    imp_->queue_[imp_->count_++] = *request;
    return request->id();
}

void FileDivideLoader::update()
{
    if (imp_) imp_->step();
}

void FileDivideLoader::flush()
{
    if (!imp_) return;
    while (imp_->count_ != 0) imp_->step();
}

void FileDivideLoader::clear()
{
    if (imp_) imp_->clear();
}

bool FileDivideLoader::isIdle() const { return !imp_ || imp_->idle(); }

void FileDivideLoader::freeBuffer(void* block)
{
    // Without a loader no request can be writing into the block.
    if (!imp_ || imp_->idle()) {
        ds::CHeap::free_app(block);
        return;
    }
    auto* node = static_cast<DeferredFree*>(OS_Alloc(sizeof(DeferredFree)));
    if (!node) ORV_PANIC(kSrc, "Failed assertion node != NULL");
    node->next = imp_->deferred_;
    node->block = block;
    imp_->deferred_ = node;
}

const RequestObject* FileDivideLoader::getCurrentRequest() const { return imp_ ? imp_->current_ : nullptr; }

u32 FileDivideLoader::getRequestCount() const { return imp_ ? static_cast<u32>(imp_->count_) : 0; }

const RequestObject* FileDivideLoader::getRequest(u32 i) const
{
    if (!imp_ || i >= static_cast<u32>(imp_->count_)) return nullptr;
    return &imp_->queue_[i];
}

s32 FileDivideLoader::state() const { return imp_ ? imp_->state_ : 0; }
