#include "system/ds/device/file/ds_archiver.h"

#include <new>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver_imp.h"
#include "system/ds/heap/ds_heap.h"

namespace ds {

namespace {

constexpr const char* kSrc = "system/ds/device/ds_archiver";

ArchiverImp* Engine(ArchiverImp*& imp)
{
    if (!imp) imp = CreateArchiverImp();
    return imp;
}

// Whole extraction through 16 KB pieces of input.
u32 ExtractWhole(ArchiverImp* imp, void* dst, std::size_t dstSize, const CompressInfo& info, bool mass,
                 StopWatch& watch)
{
    if (!imp->isPrepared()) return ARCHIVER_INVALID;
    u32 result = mass ? imp->startMass(dst, dstSize, ARCHIVER_EXTRACT_CHUNK, info)
                      : imp->startFile(dst, dstSize, ARCHIVER_EXTRACT_CHUNK, info);
    if (result != ARCHIVER_FINISHED && result != ARCHIVER_OK) {
        watch.stop();
        imp->close();
        return result;
    }
    // Every step either consumes input or ends the stream, so this ends.
    while (result == ARCHIVER_OK) {
        result = mass ? imp->stepMass(ARCHIVER_EXTRACT_CHUNK) : imp->stepFile(ARCHIVER_EXTRACT_CHUNK);
    }
    if (result != ARCHIVER_FINISHED) {
        watch.stop();
        imp->close();
        imp->releaseWork();
        return result;
    }
    if (imp->isPrepared()) ORV_PANIC(kSrc, "Not Close CompressFile.\n");
    imp->releaseWork();
    watch.stop();
    return ARCHIVER_FINISHED;
}

}  // namespace

ArchiverImp* CreateArchiverImp()
{
    void* mem = CHeap::alloc_sys(sizeof(ArchiverImp));
    return new (mem) ArchiverImp();
}

void DestroyArchiverImp(ArchiverImp* imp)
{
    if (!imp) return;
    imp->~ArchiverImp();
    CHeap::free_sys(imp);
}

// --- Archiver ---

Archiver::~Archiver() { DestroyArchiverImp(imp_); }

u32 Archiver::prepare(CompressInfo* info, const char* fileName)
{
    watch_.start();
    CompressInfo local = {};
    const u32 result = Engine(imp_)->prepareFile(&local, fileName);
    if (info) *info = local;
    info_ = local;
    return result;
}

u32 Archiver::extract(void* dst, std::size_t dstSize)
{
    return ExtractWhole(Engine(imp_), dst, dstSize, info_, false, watch_);
}

u32 Archiver::close() { return Engine(imp_)->close(); }

// --- MassArchiver ---

MassArchiver::~MassArchiver() { DestroyArchiverImp(imp_); }

u32 MassArchiver::prepare(CompressInfo* info, fs::CMassFile* mass, int index)
{
    watch_.start();
    CompressInfo local = {};
    const u32 result = Engine(imp_)->prepareMass(&local, mass, index);
    if (info) *info = local;
    info_ = local;
    return result;
}

u32 MassArchiver::extract(void* dst, std::size_t dstSize)
{
    return ExtractWhole(Engine(imp_), dst, dstSize, info_, true, watch_);
}

u32 MassArchiver::close() { return imp_ ? imp_->close() : 0; }

// --- DivideArchiver ---

DivideArchiver::~DivideArchiver() { DestroyArchiverImp(imp_); }

ArchiverImp* DivideArchiver::ensureEngine() { return Engine(imp_); }

u32 DivideArchiver::prepareMass(CompressInfo* info, fs::CMassFile* mass, int index)
{
    totalWatch_.start();
    stepTicks_ = 0;
    stepCount_ = 0;
    CompressInfo local = {};
    const u32 result = ensureEngine()->prepareMass(&local, mass, index);
    if (info) *info = local;
    info_ = local;
    return result;
}

u32 DivideArchiver::prepareFile(CompressInfo* info, const char* fileName)
{
    totalWatch_.start();
    stepTicks_ = 0;
    stepCount_ = 0;
    CompressInfo local = {};
    const u32 result = ensureEngine()->prepareFile(&local, fileName);
    if (info) *info = local;
    info_ = local;
    return result;
}

u32 DivideArchiver::startMass(void* dst, std::size_t dstSize, u32 chunkSize)
{
    return ensureEngine()->startMass(dst, dstSize, chunkSize, info_);
}

u32 DivideArchiver::startFile(void* dst, std::size_t dstSize, u32 chunkSize)
{
    return ensureEngine()->startFile(dst, dstSize, chunkSize, info_);
}

u32 DivideArchiver::step(u32 result)
{
    stepTicks_ += static_cast<u32>(stepWatch_.stop());
    ++stepCount_;
    if (result == ARCHIVER_FINISHED) totalWatch_.stop();
    return result;
}

u32 DivideArchiver::stepMass(u32 chunkSize)
{
    stepWatch_.start();
    return step(ensureEngine()->stepMass(chunkSize));
}

u32 DivideArchiver::stepFile(u32 chunkSize)
{
    stepWatch_.start();
    return step(ensureEngine()->stepFile(chunkSize));
}

bool DivideArchiver::isStreaming() const { return imp_ && imp_->isStreaming(); }

void DivideArchiver::releaseWorkMass()
{
    if (!imp_) return;
    if (imp_->isStreaming()) ORV_PANIC(kSrc, "Now reading.");
    imp_->releaseWork();
}

void DivideArchiver::releaseWorkFile() { releaseWorkMass(); }

u32 DivideArchiver::close() { return imp_ ? imp_->close() : 0; }

}  // namespace ds
