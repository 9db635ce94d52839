// A fixed pool of Count units of UnitSize bytes over one application-heap buffer, handed
// out from a stack of free units. Pools are static objects; their buffer lives from
// setup() to release() (one run of the part that uses them).
#pragma once

#include <cstddef>

#include "platform/base/panic.h"
#include "platform/base/types.h"
#include "system/ds/heap/ds_heap.h"

namespace egs {

template <u32 Count, u32 UnitSize>
class EGSInstanceManager {
public:
    static constexpr u32 MaxNumElements = Count;
    static constexpr u32 kUnitSize = UnitSize;
    static constexpr u32 kBufferSize = Count * UnitSize;

    // No release at exit: the heaps are static objects of other files and may be gone by
    // then; the process ends anyway.
    ~EGSInstanceManager() = default;

    // A fresh buffer whose units go onto the stack in address order, so the first unit
    // handed out is the last one.
    void setup()
    {
        pointer_ = 0;
        if (units_) ds::CHeap::free_app(units_);
        units_ = static_cast<u8*>(ds::CHeap::alloc_app(kBufferSize));
        if (!units_) ORV_PANIC(kSrc, "Pointer must not be NULL (units_)");
        for (u32 i = 0; i < Count; ++i) push(units_ + i * UnitSize);
    }
    void release()
    {
        pointer_ = 0;
        if (units_) ds::CHeap::free_app(units_);
        units_ = nullptr;
    }

    // Requests above the unit size and an empty stack are fatal.
    void* allocate(std::size_t size)
    {
        if (size > UnitSize)
            ORV_PANIC(kSrc, "unit size over!! allocatable unit size = %d, request size = %d\n", static_cast<int>(UnitSize),
                      static_cast<int>(size));
        if (!units_) ORV_PANIC(kSrc, "Pointer must not be NULL (units_)");
        if (pointer_ == 0) ORV_PANIC(kSrc, "unit pool empty!!");
        return free_[--pointer_];
    }
    // Units are not cleared. Null, a block outside the buffer and a full stack are fatal.
    void deallocate(void* mem)
    {
        if (!mem) ORV_PANIC(kSrc, "Pointer must not be NULL (mem)");
        u8* unit = static_cast<u8*>(mem);
        ORV_ASSERT(kSrc, units_ && unit >= units_ && unit < units_ + kBufferSize);
        push(unit);
    }

    u32 freeCount() const { return pointer_; }
    bool isSetUp() const { return units_ != nullptr; }

private:
    static constexpr const char* kSrc = "user/egs/egs_instance_manager";

    void push(u8* unit)
    {
        if (!(pointer_ < MaxNumElements)) ORV_PANIC(kSrc, "Failed assertion pointer_ < MaxNumElements");
        free_[pointer_++] = unit;
    }

    u8* units_ = nullptr;
    u8* free_[Count] = {};
    u32 pointer_ = 0;
};

}  // namespace egs
