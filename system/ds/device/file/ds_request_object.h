// One request of the divided file loader: a loose file by name or an entry of an open MASS
// archive, the destination, whether the data are compressed, and an optional handler that is
// notified exactly once when the request ends.
#pragma once

#include "platform/base/types.h"

namespace ds::fs {

class CMassFile;

class RequestObject {
public:
    enum : u32 { KIND_NAME = 0, KIND_MASS = 1 };
    static constexpr u32 kNameSize = 48;

    class NotifyHandler {
    public:
        virtual ~NotifyHandler() = default;
        // 0: the data are in the destination; 1: the request failed.
        virtual void notify(u32 failed) = 0;
    };

    // By name. dstSize bounds what the request may write (a file that does not fit fails).
    // Fatal "Destination Is Null.", "Filename Is Null.", "NameSize Over." (47 characters
    // at most).
    RequestObject(void* dst, u32 dstSize, const char* name, u32 compressed, NotifyHandler* handler);
    // MASS entry. size: the bytes to read of a plain entry, the decompressed size of a
    // compressed one (0: the entry's size); it is also the destination's size. Fatal
    // "Destination Is Null.", "MassFile Handle is NULL.", "Not Opend MassFile.",
    // "Invalid MassFile Index.".
    RequestObject(void* dst, CMassFile* mass, int index, u32 size, u32 compressed, NotifyHandler* handler);
    RequestObject(const RequestObject& other);  // fatal "Invalid Request Type." for a bad kind
    RequestObject& operator=(const RequestObject& other);

    u32 kind() const { return m_kind; }
    const char* name() const { return m_name; }
    CMassFile* mass() const { return m_mass; }
    s32 index() const { return m_index; }
    u32 size() const { return m_size; }
    void* destination() const { return m_dst; }
    u32 destinationSize() const { return m_dstSize; }
    u32 compressed() const { return m_compressed; }
    u32 id() const { return m_id; }
    void setId(u32 id) { m_id = id; }
    NotifyHandler* handler() const { return m_handler; }

    // An empty by-name request (queue storage).
    RequestObject() = default;

private:
    void copyFrom(const RequestObject& other);

    u32 m_kind = KIND_NAME;
    char m_name[kNameSize] = {};
    CMassFile* m_mass = nullptr;
    s32 m_index = 0;
    u32 m_size = 0;
    void* m_dst = nullptr;
    u32 m_dstSize = 0;
    u32 m_compressed = 0;
    u32 m_id = 0;
    NotifyHandler* m_handler = nullptr;
};

}  // namespace ds::fs
