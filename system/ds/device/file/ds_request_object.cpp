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
    if (strnlen(name, kNameSize) >= kNameSize) ORV_PANIC(kSrc, "NameSize Over.");
    kind_ = KIND_NAME;
    std::strcpy(name_, name);
    dst_ = dst;
    dstSize_ = dstSize;
    compressed_ = compressed;
    handler_ = handler;
}

RequestObject::RequestObject(void* dst, CMassFile* mass, int index, u32 size, u32 compressed, NotifyHandler* handler)
{
    if (!dst) ORV_PANIC(kSrc, "Destination Is Null.");
    if (!mass) ORV_PANIC(kSrc, "MassFile Handle is NULL.");
    if (!mass->isOpen()) ORV_PANIC(kSrc, "Not Opend MassFile.");
    if (index < 0 || static_cast<u32>(index) >= mass->getEntryCount()) ORV_PANIC(kSrc, "Invalid MassFile Index.");
    kind_ = KIND_MASS;
    mass_ = mass;
    index_ = index;
    size_ = size != 0 ? size : mass->getEntrySize(index);
    dst_ = dst;
    dstSize_ = size_;
    compressed_ = compressed;
    handler_ = handler;
}

RequestObject::RequestObject(const RequestObject& other) { copyFrom(other); }

RequestObject& RequestObject::operator=(const RequestObject& other)
{
    if (this != &other) copyFrom(other);
    return *this;
}

void RequestObject::copyFrom(const RequestObject& other)
{
    kind_ = other.kind_;
    if (kind_ == KIND_NAME) {
        std::memcpy(name_, other.name_, kNameSize);
        mass_ = nullptr;
        index_ = 0;
        size_ = 0;
    } else if (kind_ == KIND_MASS) {
        std::memset(name_, 0, kNameSize);
        mass_ = other.mass_;
        index_ = other.index_;
        size_ = other.size_;
    } else {
        ORV_PANIC(kSrc, "Invalid Request Type.");
    }
    dst_ = other.dst_;
    dstSize_ = other.dstSize_;
    compressed_ = other.compressed_;
    id_ = other.id_;
    handler_ = other.handler_;
}

}  // namespace ds::fs
