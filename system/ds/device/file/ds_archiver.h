// Fronts of the archiver that game code holds for one load: ds::Archiver (a loose file,
// whole), ds::MassArchiver (a MASS entry, whole) and ds::DivideArchiver (either, in steps of
// a chosen input size, one per frame). Each creates its engine from the system heap on first
// use. Destinations are sized from CompressInfo::size and passed with their size; data that
// claims more, or that is broken or cut short, ends with ARCHIVER_INVALID (3).
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "system/ds/device/file/compress_info.h"
#include "system/ds/utility/ds_util.h"

namespace ds {

class ArchiverImp;
namespace fs {
class CMassFile;
}

// Whole extraction reads its input in pieces of this size.
constexpr u32 ARCHIVER_EXTRACT_CHUNK = 16384;

class Archiver {
public:
    Archiver() = default;
    ~Archiver();
    Archiver(const Archiver&) = delete;
    Archiver& operator=(const Archiver&) = delete;

    // 0 ready, 1 unsupported method, 2 file not found.
    u32 prepare(CompressInfo* info, const char* fileName);
    // 4 when the whole file was expanded into dst; 3 when nothing is prepared or the data is
    // broken; otherwise the failing start result.
    u32 extract(void* dst, std::size_t dstSize);
    u32 close();

    ArchiverImp* engine() const { return m_imp; }

private:
    ArchiverImp* m_imp = nullptr;
    CompressInfo m_info = {};
    StopWatch m_watch;
};

class MassArchiver {
public:
    MassArchiver() = default;
    ~MassArchiver();
    MassArchiver(const MassArchiver&) = delete;
    MassArchiver& operator=(const MassArchiver&) = delete;

    // 0 ready, 1 unsupported method.
    u32 prepare(CompressInfo* info, fs::CMassFile* mass, int index);
    u32 extract(void* dst, std::size_t dstSize);
    u32 close();  // nothing when no engine exists

private:
    ArchiverImp* m_imp = nullptr;
    CompressInfo m_info = {};
    StopWatch m_watch;
};

class DivideArchiver {
public:
    DivideArchiver() = default;
    ~DivideArchiver();
    DivideArchiver(const DivideArchiver&) = delete;
    DivideArchiver& operator=(const DivideArchiver&) = delete;

    u32 prepareMass(CompressInfo* info, fs::CMassFile* mass, int index);
    u32 prepareFile(CompressInfo* info, const char* fileName);
    // 4 finished already, 0 continue with steps, 3 not prepared or broken data.
    u32 startMass(void* dst, std::size_t dstSize, u32 chunkSize);
    u32 startFile(void* dst, std::size_t dstSize, u32 chunkSize);
    // 4 finished, 0 continue, 3 no stream running or broken data.
    u32 stepMass(u32 chunkSize);
    u32 stepFile(u32 chunkSize);
    bool isStreaming() const;
    // Free the engine's work buffer; fatal "Now reading." while a stream runs.
    void releaseWorkMass();
    void releaseWorkFile();
    u32 close();  // nothing when no engine exists

    ArchiverImp* engine() const { return m_imp; }
    u32 stepCount() const { return m_stepCount; }

private:
    ArchiverImp* ensureEngine();
    u32 step(u32 result);

    ArchiverImp* m_imp = nullptr;
    CompressInfo m_info = {};
    StopWatch m_stepWatch;
    StopWatch m_totalWatch;
    u32 m_stepTicks = 0;  // debug statistics: the time spent in steps
    u32 m_stepCount = 0;
};

// Creates and destroys engines on the system heap (shared by the fronts).
ArchiverImp* CreateArchiverImp();
void DestroyArchiverImp(ArchiverImp* imp);

}  // namespace ds
