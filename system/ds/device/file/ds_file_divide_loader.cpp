/*
 * Runs queued load requests one at a time as a state machine that performs one stage per step, so
 * a long load is spread over many update calls. A request is copied into a fixed queue, PICK makes
 * slot 0 current, and the path then depends on whether it is compressed and whether it names a
 * file or an archive entry. Requests that run end in finish, which removes them and notifies the
 * handler with 0 for success or 1 for failure. Blocks given to freeBuffer while requests are
 * pending wait in a list until the queue has drained.
 */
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

// One block waiting to be freed. The node comes from OS_Alloc and the block from the application
// heap, so they go back through different calls.
struct DeferredFree {
    DeferredFree* next;
    void* block;
};

// Compressed requests go from PICK to a START state and, unless they end there, to the matching
// DECOMPRESS state. Plain files take OPEN and then READ_CHUNK as often as needed; plain entries
// take READ_ENTRY once. All return to PICK.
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
    bool idle() const { return m_count == 0 && m_current == nullptr; }
    void freeDeferred();

    s32 m_state = PICK;
    RequestObject m_queue[FileDivideLoader::kQueueCapacity];
    s32 m_count = 0;
    // Points at m_queue[0] while a request runs. finish clears it once the slots have shifted,
    // since slot 0 may then hold another request.
    RequestObject* m_current = nullptr;
    ds::CFile m_file;
    u8* m_write = nullptr;
    u32 m_written = 0;  // bytes written of the current plain request
    u32 m_chunkSize = FileDivideLoader::kChunkSize;
    ds::DivideArchiver m_fileArchiver;
    ds::DivideArchiver m_massArchiver;
    ds::CompressInfo m_info = {};
    u32 m_decompressChunk = FileDivideLoader::kChunkSize;
    DeferredFree* m_deferred = nullptr;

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
    if (!m_current) ORV_PANIC(kSrc, "Current Is Null.");
    return m_current;
}

void FileDivideLoaderImp::finish(u32 failed)
{
    if (!m_current) {
        m_state = PICK;
        return;
    }
    // The request leaves the queue before its handler runs, so the handler may queue,
    // clear or flush without meeting a half-finished request.
    RequestObject::NotifyHandler* handler = m_current->handler();
    // With three requests queued, slots 1 and 2 move to 0 and 1. The handler was fetched
    // beforehand because this overwrites slot 0.
    for (s32 i = 1; i < m_count; ++i) m_queue[i - 1] = m_queue[i];
    --m_count;
    m_current = nullptr;
    m_state = PICK;
    // Kept as the last action, since the handler may change the queue and the state; callers must
    // not use their request pointer after finish.
    if (handler) handler->notify(failed);
}

void FileDivideLoaderImp::freeDeferred()
{
    while (m_deferred) {
        DeferredFree* node = m_deferred;
        m_deferred = node->next;
        ds::CHeap::free_app(node->block);
        OS_Free(node);
    }
}

// Choosing a request only sets the state; its work begins on the following step. A step that finds
// the queue empty frees the work buffers and the deferred blocks, which no request can be writing
// into by then.
void FileDivideLoaderImp::pick()
{
    if (m_current == nullptr && m_count > 0) {
        m_current = &m_queue[0];
        const bool mass = m_current->kind() == RequestObject::KIND_MASS;
        if (m_current->compressed())
            m_state = mass ? START_MASS : START_FILE;
        else
            m_state = mass ? READ_ENTRY : OPEN;
        return;
    }
    m_fileArchiver.releaseWorkFile();
    m_massArchiver.releaseWorkMass();
    freeDeferred();
}

// With a chunk of 4096 and a destination of 10000, reads of 4096, 4096 and 1808 fill it and
// endsHere decides the result. With 8192, the second full read returns early, and the next step
// finds no room and probes. A 5000-byte file in 10000 gives 4096 and 904; that short read
// succeeds, so a file smaller than its destination is accepted.
void FileDivideLoaderImp::readChunk()
{
    RequestObject* req = requireCurrent();
    const u32 room = req->destinationSize() - m_written;
    if (room == 0) {
        // The destination is full: the file must end here, or it did not fit.
        finish(endsHere() ? 0 : 1);
        return;
    }
    const u32 want = m_chunkSize < room ? m_chunkSize : room;
    const s32 got = m_file.read(m_write, static_cast<s32>(want));
    if (got < 0) {
        finish(1);
        return;
    }
    m_write += got;
    m_written += static_cast<u32>(got);
    if (static_cast<u32>(got) == m_chunkSize) return;  // more may follow
    if (static_cast<u32>(got) < want) {
        finish(0);  // the end of the file
        return;
    }
    finish(endsHere() ? 0 : 1);  // a short last chunk filled the destination
}

bool FileDivideLoaderImp::endsHere()
{
    // The extra byte goes into a local, not the full destination. Both a byte read and a read
    // error count as not ending here, which fails the request.
    u8 probe;
    return m_file.read(&probe, 1) == 0;
}

// Reads the whole entry in this one step, however large it is; m_chunkSize plays no part.
void FileDivideLoaderImp::readEntry()
{
    RequestObject* req = requireCurrent();
    m_write = static_cast<u8*>(req->destination());
    u32 outSize = 0;
    const bool ok = req->mass()->isOpen() && req->mass()->readByIndex(m_write, req->index(), 0,
                                                                      static_cast<s32>(req->size()), &outSize);
    finish(ok ? 0 : 1);
}

void FileDivideLoaderImp::startDecompress(bool mass)
{
    RequestObject* req = requireCurrent();
    m_write = static_cast<u8*>(req->destination());
    u32 result;
    if (mass) {
        // The archive may have been closed or replaced since the request was queued. The engine's
        // prepareMass stops the program in such cases, so testing first turns them into a failed
        // request.
        if (!req->mass()->isOpen() || req->index() >= static_cast<s32>(req->mass()->getEntryCount())) {
            finish(1);
            return;
        }
        result = m_massArchiver.prepareMass(&m_info, req->mass(), req->index());
    } else {
        result = m_fileArchiver.prepareFile(&m_info, req->name());
    }
    if (result != ds::ARCHIVER_OK) {
        finish(1);
        return;
    }
    // A difference-filter stream cannot be expanded: the request fails instead of the program.
    if (m_info.type == ds::COMPRESS_DIFF) {
        (mass ? m_massArchiver : m_fileArchiver).close();
        finish(1);
        return;
    }
    ds::DivideArchiver& archiver = mass ? m_massArchiver : m_fileArchiver;
    result = mass ? archiver.startMass(m_write, req->destinationSize(), m_decompressChunk)
                  : archiver.startFile(m_write, req->destinationSize(), m_decompressChunk);
    // Short input can complete on the first read, and then the DECOMPRESS state is skipped.
    if (result == ds::ARCHIVER_FINISHED)
        finish(0);
    else if (result == ds::ARCHIVER_OK)
        m_state = mass ? DECOMPRESS_MASS : DECOMPRESS_FILE;
    else
        finish(1);
}

// ARCHIVER_OK changes nothing here, so the state stays and the next update feeds another chunk.
void FileDivideLoaderImp::stepDecompress(bool mass)
{
    const u32 result = mass ? m_massArchiver.stepMass(m_decompressChunk) : m_fileArchiver.stepFile(m_decompressChunk);
    if (result == ds::ARCHIVER_FINISHED)
        finish(0);
    else if (result != ds::ARCHIVER_OK)
        finish(1);
}

void FileDivideLoaderImp::step()
{
    switch (m_state) {
    case PICK: pick(); break;
    case OPEN: {
        RequestObject* req = requireCurrent();
        m_write = static_cast<u8*>(req->destination());
        m_written = 0;
        // CFile::open also closes the file that an earlier plain request left open, as finish does
        // not close it.
        if (m_file.open(req->name()))
            m_state = READ_CHUNK;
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
    default: m_state = PICK; break;
    }
}

// Handlers of the dropped requests are not called. Streams are closed before their work buffers
// are released, because releasing under a running stream is fatal. Deferred blocks stay listed
// until a later idle step or destroy.
void FileDivideLoaderImp::clear()
{
    m_file.close();
    if (m_fileArchiver.isStreaming()) m_fileArchiver.close();
    m_fileArchiver.releaseWorkFile();
    if (m_massArchiver.isStreaming()) m_massArchiver.close();
    m_massArchiver.releaseWorkMass();
    m_state = PICK;
    m_current = nullptr;
    m_count = 0;
}

// --- FileDivideLoader ---

FileDivideLoader ds::g_FileDivideLoader;

void FileDivideLoader::initialize()
{
    if (m_imp) return;
    void* mem = ds::CHeap::alloc_sys(sizeof(FileDivideLoaderImp));
    m_imp = new (mem) FileDivideLoaderImp();
}

void FileDivideLoader::destroy()
{
    if (!m_imp) return;
    m_imp->clear();
    m_imp->freeDeferred();
    // The object was built by placement new in system-heap memory, so its destructor is called by
    // hand before that memory is returned.
    m_imp->~FileDivideLoaderImp();
    ds::CHeap::free_sys(m_imp);
    m_imp = nullptr;
}

u32 FileDivideLoader::addRequest(RequestObject* request)
{
    if (!m_imp || !request) return 0;
    if (m_imp->m_count >= static_cast<s32>(kQueueCapacity)) {
        ds::FileLog("※※※ Warning : FileDivideLoader RequestSize Over!!\n");
        return 0;
    }
    // Set before the copy, so the caller's object and the queued one carry the same id. A refused
    // request uses up no id.
    request->setId(g_nextRequestId++);
    m_imp->m_queue[m_imp->m_count++] = *request;
    return request->id();
}

void FileDivideLoader::update()
{
    if (m_imp) m_imp->step();
}

// Handlers run inside this call, and requests they add are processed too. The loop stops as soon
// as the count reaches 0, so work buffers and deferred blocks are freed by a later step.
void FileDivideLoader::flush()
{
    if (!m_imp) return;
    while (m_imp->m_count != 0) m_imp->step();
}

void FileDivideLoader::clear()
{
    if (m_imp) m_imp->clear();
}

bool FileDivideLoader::isIdle() const { return !m_imp || m_imp->idle(); }

void FileDivideLoader::freeBuffer(void* block)
{
    // Without a loader no request can be writing into the block.
    if (!m_imp || m_imp->idle()) {
        ds::CHeap::free_app(block);
        return;
    }
    // Reached even for a block whose own request has finished, as long as another request is
    // queued or running.
    auto* node = static_cast<DeferredFree*>(OS_Alloc(sizeof(DeferredFree)));
    if (!node) ORV_PANIC(kSrc, "Failed assertion node != NULL");
    node->next = m_imp->m_deferred;
    node->block = block;
    m_imp->m_deferred = node;
}

const RequestObject* FileDivideLoader::getCurrentRequest() const { return m_imp ? m_imp->m_current : nullptr; }

u32 FileDivideLoader::getRequestCount() const { return m_imp ? static_cast<u32>(m_imp->m_count) : 0; }

// The pointer refers to a queue slot, so after finish shifts the queue it shows a different
// request. Index 0 is the running request, or the next one to run.
const RequestObject* FileDivideLoader::getRequest(u32 i) const
{
    if (!m_imp || i >= static_cast<u32>(m_imp->m_count)) return nullptr;
    return &m_imp->m_queue[i];
}

s32 FileDivideLoader::state() const { return m_imp ? m_imp->m_state : 0; }
