// The archiver's engine: the compressed source (a loose file or a MASS entry), the work
// buffer through which input passes, and the four decoders. The fronts in ds_archiver.h
// drive it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/types.h"
#include "platform/nitro/fs/emu_file.h"
#include "system/ds/device/file/compress_info.h"
#include "system/ds/device/file/ds_types_archiver.h"
#include "system/ds/device/file/mass_format.h"

namespace ds {

namespace fs {
class CMassFile;
}

class ArchiverImp {
public:
    // Bytes of compressed data read and fed when a stream starts.
    static constexpr u32 kFirstRead = 508;
    static constexpr u32 kMinWork = 512;
    // Work buffers above this size come from the application heap.
    static constexpr u32 kSysWorkLimit = 16384;

    ArchiverImp();
    ~ArchiverImp();  // closes the file and frees the work buffer

    // 0 ready, 1 unsupported method, 2 file not found.
    u32 prepareFile(CompressInfo* info, const char* fileName);
    // 0 ready, 1 unsupported method; a closed or null archive or a bad index is fatal.
    u32 prepareMass(CompressInfo* info, fs::CMassFile* mass, int index);

    // Starts the stream into dst (dstSize bytes): 4 finished already, 0 continue with
    // steps, 3 not prepared or broken data.
    u32 startFile(void* dst, std::size_t dstSize, u32 chunkSize, const CompressInfo& info);
    u32 startMass(void* dst, std::size_t dstSize, u32 chunkSize, const CompressInfo& info);
    // One step of at most chunkSize input bytes: 4 finished, 0 continue, 3 no stream running
    // or broken data (truncated input, malformed stream).
    u32 stepFile(u32 chunkSize);
    u32 stepMass(u32 chunkSize);

    // Closes the file if open and clears the stream state. 1 when a file was closed.
    u32 close();
    void clearStream();

    void reserveWork(u32 size);
    void releaseWork();

    bool isFileOpen() const;
    bool isStreaming() const;  // a decoder runs over an open file or a set archive
    bool isPrepared() const { return isFileOpen() || m_mass != nullptr; }
    u8* work() const { return m_work; }
    u32 workSize() const { return m_workSize; }

private:
    u32 begin(void* dst, std::size_t dstSize, const CompressInfo& info, s32 got, bool atEnd);
    u32 afterFeed(u32 result, bool atEnd);
    void abandonRunningStream();
    // Prints the line that names the prepared file (or archive and entry) whose method cannot
    // be expanded.
    void reportUnexpandable(const CompressInfo& info) const;
    // Reads up to n bytes of the entry at the read offset, never past its end; -1 on failure.
    s32 readMass(u32 n);

    EmuFile m_file = {};
    std::string m_fileName;  // of the prepared loose file
    u32 m_header = 0;
    ITypesArchiver* m_current = nullptr;
    u8* m_work = nullptr;
    u32 m_workSize = 0;
    fs::MassEntry m_entry = {};
    fs::CMassFile* m_mass = nullptr;
    s32 m_index = -1;
    u32 m_readOffset = 0;
    ArchiveImpLz77 m_lz77;
    ArchiveImpHuffman m_huffman;
    ArchiveImpRL m_rl;
    ArchiveImpDiff m_diff;
};

}  // namespace ds
