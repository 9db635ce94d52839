// One loaded file or MASS entry {data, size}, loaded at once or through the divided file
// loader. Data blocks come from the application heap.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_request_object.h"

namespace ds {

namespace fs {
class CMassFile;
}

class CFileData {
public:
    // Loads a loose file; compressed (non-zero) files are expanded. False with a message
    // when the file is missing, cannot be analysed or expanded, or cannot be read whole.
    bool load(const char* name, u32 compressed);
    // Fatal when the archive is not open or index is out of range.
    bool loadFromMass(fs::CMassFile* mass, int index, u32 compressed);
    // Sizes and allocates the data, then queues the load on ds::g_FileDivideLoader; the data
    // are valid once the handler is notified with 0. False (and nothing allocated) when
    // the loader refuses the request; the handler is then never called.
    bool loadAsync(const char* name, u32 compressed, fs::RequestObject::NotifyHandler* handler);
    bool loadFromMassAsync(fs::CMassFile* mass, int index, u32 compressed,
                           fs::RequestObject::NotifyHandler* handler);
    // Hands the data to FileDivideLoader::freeBuffer and empties the holder.
    void release();

    void* data() const { return m_data; }
    u32 size() const { return m_size; }

private:
    void dropRefused();

    void* m_data = nullptr;
    u32 m_size = 0;
};

}  // namespace ds
