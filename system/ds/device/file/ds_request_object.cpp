/*
 * Builds and copies load requests. Each constructor checks its arguments, stops fatally on bad
 * ones, and fills only the fields of its kind; both copy operations go through copyFrom.
 * Destination, archive and handler are held as plain pointers that copies share, so they must
 * outlive every use of the request.
 */
#include "system/ds/device/file/ds_request_object.h"

#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_mass_file.h"

namespace ds::fs {

namespace {
constexpr const char* kSrc = "system/ds/device/ds_file_divide_loader";
}

RequestObject::RequestObject(void* dst, u32 dstSize, const char* name, u32 compressed, NotifyHandler* handler)
{
    if (!dst) ORV_PANIC(kSrc, "Destination Is Null.");
    if (!name) ORV_PANIC(kSrc, "Filename Is Null.");
    // The bounded length test keeps strcpy below within m_name: 47 characters plus the terminator
    // fit, 48 do not.
    if (strnlen(name, kNameSize) >= kNameSize) ORV_PANIC(kSrc, "NameSize Over.");
    m_kind = KIND_NAME;
    std::strcpy(m_name, name);
    m_dst = dst;
    m_dstSize = dstSize;
    m_compressed = compressed;
    m_handler = handler;
}

RequestObject::RequestObject(void* dst, CMassFile* mass, int index, u32 size, u32 compressed, NotifyHandler* handler)
{
    if (!dst) ORV_PANIC(kSrc, "Destination Is Null.");
    if (!mass) ORV_PANIC(kSrc, "MassFile Handle is NULL.");
    if (!mass->isOpen()) ORV_PANIC(kSrc, "Not Opend MassFile.");
    // getEntryCount is fatal on a closed archive, hence the isOpen test before it.
    if (index < 0 || static_cast<u32>(index) >= mass->getEntryCount()) ORV_PANIC(kSrc, "Invalid MassFile Index.");
    m_kind = KIND_MASS;
    m_mass = mass;
    m_index = index;
    // With size 0 a 300-byte entry gives m_size and m_dstSize 300; an explicit 1000 makes both
    // 1000.
    m_size = size != 0 ? size : mass->getEntrySize(index);
    m_dst = dst;
    m_dstSize = m_size;
    m_compressed = compressed;
    m_handler = handler;
}

RequestObject::RequestObject(const RequestObject& other) { copyFrom(other); }

RequestObject& RequestObject::operator=(const RequestObject& other)
{
    // Copying onto itself would give memcpy overlapping buffers.
    if (this != &other) copyFrom(other);
    return *this;
}

// Clears the fields of the other kind, so an object assigned over keeps no stale name or archive.
// The id travels with the copy.
void RequestObject::copyFrom(const RequestObject& other)
{
    m_kind = other.m_kind;
    if (m_kind == KIND_NAME) {
        std::memcpy(m_name, other.m_name, kNameSize);
        m_mass = nullptr;
        m_index = 0;
        m_size = 0;
    } else if (m_kind == KIND_MASS) {
        std::memset(m_name, 0, kNameSize);
        m_mass = other.m_mass;
        m_index = other.m_index;
        m_size = other.m_size;
    } else {
        ORV_PANIC(kSrc, "Invalid Request Type.");
    }
    m_dst = other.m_dst;
    m_dstSize = other.m_dstSize;
    m_compressed = other.m_compressed;
    m_id = other.m_id;
    m_handler = other.m_handler;
}

}  // namespace ds::fs
