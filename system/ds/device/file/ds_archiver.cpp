/*
 * Unpacks compressed loose files and entries of mass files through an engine object that each
 * archiver creates on demand and owns. Prepare reads the entry's information and keeps it in
 * m_info, which the later extract or start call passes back to the engine. Archiver and
 * MassArchiver extract in one call, while DivideArchiver leaves the stepping to its caller and
 * times the steps. The file or mass variant used for prepare has to be used for the calls that
 * follow.
 */
#include "system/ds/device/file/ds_archiver.h"

#include <new>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver_imp.h"
#include "system/ds/heap/ds_heap.h"

namespace ds {

namespace {

constexpr const char* kSrc = "system/ds/device/ds_archiver";

// Takes the pointer by reference, so the engine created on first use is stored in the caller's
// member and reused afterwards.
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
    // The start call may already finish a stream, in which case the step loop is skipped.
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
    // A stream that breaks off midway is closed before its work memory is released.
    if (result != ARCHIVER_FINISHED) {
        watch.stop();
        imp->close();
        imp->releaseWork();
        return result;
    }
    // By the time the engine reports ARCHIVER_FINISHED it must no longer be prepared; an entry
    // still open here is treated as fatal.
    if (imp->isPrepared()) ORV_PANIC(kSrc, "Not Close CompressFile.\n");
    imp->releaseWork();
    watch.stop();
    return ARCHIVER_FINISHED;
}

}  // namespace

// The object is built by placement new in system heap memory, so it has to be released through
// DestroyArchiverImp and not with delete.
ArchiverImp* CreateArchiverImp()
{
    void* mem = CHeap::alloc_sys(sizeof(ArchiverImp));
    return new (mem) ArchiverImp();
}

// Null is accepted because an archiver that was never used has no engine.
void DestroyArchiverImp(ArchiverImp* imp)
{
    if (!imp) return;
    imp->~ArchiverImp();
    CHeap::free_sys(imp);
}

// --- Archiver ---

Archiver::~Archiver() { DestroyArchiverImp(m_imp); }

// The watch started here is stopped in extract, so it spans both calls. The local record lets
// callers pass a null info, and m_info is replaced even when the prepare fails.
u32 Archiver::prepare(CompressInfo* info, const char* fileName)
{
    m_watch.start();
    CompressInfo local = {};
    const u32 result = Engine(m_imp)->prepareFile(&local, fileName);
    if (info) *info = local;
    m_info = local;
    return result;
}

u32 Archiver::extract(void* dst, std::size_t dstSize)
{
    return ExtractWhole(Engine(m_imp), dst, dstSize, m_info, false, m_watch);
}

u32 Archiver::close() { return Engine(m_imp)->close(); }

// --- MassArchiver ---

MassArchiver::~MassArchiver() { DestroyArchiverImp(m_imp); }

u32 MassArchiver::prepare(CompressInfo* info, fs::CMassFile* mass, int index)
{
    m_watch.start();
    CompressInfo local = {};
    const u32 result = Engine(m_imp)->prepareMass(&local, mass, index);
    if (info) *info = local;
    m_info = local;
    return result;
}

u32 MassArchiver::extract(void* dst, std::size_t dstSize)
{
    return ExtractWhole(Engine(m_imp), dst, dstSize, m_info, true, m_watch);
}

// Does not create an engine just to close it; without one the result is 0, the value of
// ARCHIVER_OK.
u32 MassArchiver::close() { return m_imp ? m_imp->close() : 0; }

// --- DivideArchiver ---

DivideArchiver::~DivideArchiver() { DestroyArchiverImp(m_imp); }

ArchiverImp* DivideArchiver::ensureEngine() { return Engine(m_imp); }

// Resets the step statistics, so they cover one entry. The total time runs from here to the step
// that finishes the stream.
u32 DivideArchiver::prepareMass(CompressInfo* info, fs::CMassFile* mass, int index)
{
    m_totalWatch.start();
    m_stepTicks = 0;
    m_stepCount = 0;
    CompressInfo local = {};
    const u32 result = ensureEngine()->prepareMass(&local, mass, index);
    if (info) *info = local;
    m_info = local;
    return result;
}

u32 DivideArchiver::prepareFile(CompressInfo* info, const char* fileName)
{
    m_totalWatch.start();
    m_stepTicks = 0;
    m_stepCount = 0;
    CompressInfo local = {};
    const u32 result = ensureEngine()->prepareFile(&local, fileName);
    if (info) *info = local;
    m_info = local;
    return result;
}

// Uses the m_info of the latest prepare, so a prepare must come before this. Its result is not
// checked again here.
u32 DivideArchiver::startMass(void* dst, std::size_t dstSize, u32 chunkSize)
{
    return ensureEngine()->startMass(dst, dstSize, chunkSize, m_info);
}

u32 DivideArchiver::startFile(void* dst, std::size_t dstSize, u32 chunkSize)
{
    return ensureEngine()->startFile(dst, dstSize, chunkSize, m_info);
}

// Receives the result of an engine step that has already run, because the argument is evaluated
// before the call. The time between the start in stepMass or stepFile and the stop here therefore
// covers the engine's work. Only ARCHIVER_FINISHED stops the total watch.
u32 DivideArchiver::step(u32 result)
{
    m_stepTicks += static_cast<u32>(m_stepWatch.stop());
    ++m_stepCount;
    if (result == ARCHIVER_FINISHED) m_totalWatch.stop();
    return result;
}

u32 DivideArchiver::stepMass(u32 chunkSize)
{
    m_stepWatch.start();
    return step(ensureEngine()->stepMass(chunkSize));
}

u32 DivideArchiver::stepFile(u32 chunkSize)
{
    m_stepWatch.start();
    return step(ensureEngine()->stepFile(chunkSize));
}

bool DivideArchiver::isStreaming() const { return m_imp && m_imp->isStreaming(); }

void DivideArchiver::releaseWorkMass()
{
    if (!m_imp) return;
    // Work memory must not be released while a stream is running, so finish or close the stream
    // first.
    if (m_imp->isStreaming()) ORV_PANIC(kSrc, "Now reading.");
    m_imp->releaseWork();
}

// Files and mass entries share the one engine, so releasing is the same for both.
void DivideArchiver::releaseWorkFile() { releaseWorkMass(); }

u32 DivideArchiver::close() { return m_imp ? m_imp->close() : 0; }

}  // namespace ds
