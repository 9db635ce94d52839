/*
 * Loads an effect package in the background and hands it to the owning server. requestLoad sizes
 * and allocates the buffer and queues one read; the loader answers through notify, which registers
 * the bytes with the owner; poll then waits for texture transfers before the state becomes READY.
 * The owner has to be set before the read completes, because notify panics without one. A failed
 * read or a refused package ends in IDLE with the buffer freed.
 */
#include "efcfords/eld_async_load.h"

#include "efcfords/eld_server.h"
#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/vram/ds_tex_div_loader.h"

namespace eld {
namespace {
constexpr const char* kSource = "eld_async_load";
}

void* EfpLoadHandler::requestLoad(const char* path, bool compressed)
{
    if (!path) return nullptr;
    u32 size = 0;
    if (compressed) {
        // The buffer holds the expanded package, whose size the compressed header gives.
        ds::CompressInfo info = {};
        ds::Archiver archiver;
        if (archiver.prepare(&info, path) == ds::ARCHIVER_OK) size = info.size;
        archiver.close();
    } else {
        size = ds::g_File.getFileSize(path);
    }
    // Zero covers a missing file as well as a compressed header that could not be prepared, so
    // neither reaches the allocator.
    if (size == 0) return nullptr;
    buffer_ = static_cast<u8*>(ds::CHeap::alloc_app(size));
    if (!buffer_) ORV_PANIC(kSource, "Failed .efp Allocate.");
    size_ = size;
    ds::fs::RequestObject request(buffer_, size, path, compressed ? 1 : 0, this);
    state_ = READING;
    requestId_ = ds::g_FileDivideLoader.addRequest(&request);
    if (requestId_ == 0) {
        state_ = IDLE;
        freeBuffer();
        return nullptr;
    }
    return buffer_;
}

void EfpLoadHandler::notify(u32 failed)
{
    // The pointer that requestLoad returned is dead after this branch, so callers should ask
    // buffer() again instead of keeping it.
    if (failed) {
        state_ = IDLE;
        requestId_ = 0;
        freeBuffer();
        return;
    }
    state_ = REGISTERED;
    if (state_ != REGISTERED) ORV_PANIC(kSource, "Not End FileLoad.\n");
    if (!owner_) ORV_PANIC(kSource, "Not Set Owner Server.\n");
    // A package that does not hold together is refused and not kept.
    if (!owner_->registerEfp(buffer_, size_)) {
        state_ = IDLE;
        requestId_ = 0;
        freeBuffer();
    }
}

void EfpLoadHandler::poll()
{
    if (state_ == REGISTERED && TexDivideLoader::instance().tdlIsEmpty()) state_ = READY;
}

void EfpLoadHandler::cancel()
{
    // A read still queued would land in a freed buffer: let the loader finish it first.
    if (state_ == READING && ds::g_FileDivideLoader.exists()) ds::g_FileDivideLoader.flush();
    // buffer_ is tested after the flush because a failing read reported through notify has already
    // freed and cleared it.
    if (buffer_ && owner_) owner_->dropPackage(buffer_, size_);
    state_ = IDLE;
    requestId_ = 0;
    freeBuffer();
}

void EfpLoadHandler::freeBuffer()
{
    if (buffer_) ds::CHeap::free_app(buffer_);
    buffer_ = nullptr;
    size_ = 0;
}

}  // namespace eld
