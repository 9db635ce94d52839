#include "user/common/condition/table_file.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"

namespace common {

void* LoadTableFile(const TableFileRequest& request, u32* count)
{
    // One open file for the size and the read, so the read can never exceed the block.
    ds::CFile file;
    const u32 size = file.open(request.name) ? file.size() : 0;
    if (size == 0 || size > 0x7FFFFFFFu) OS_PanicHalt(request.source, request.line, "%s [ %s ]", request.failMessage, request.name);
    const u32 records = size / request.recordSize + (request.roundUp && size % request.recordSize != 0 ? 1 : 0);
    // Blocks are zero-filled: a partial last record reads its missing bytes as zeros.
    const u64 padded = static_cast<u64>(records) * request.recordSize;
    void* block = ds::CHeap::alloc_app(static_cast<u32>(padded > size ? padded : size));
    const s32 read = file.read(block, static_cast<s32>(size));
    file.close();
    if (read != static_cast<s32>(size)) {
        ds::CHeap::free_app(block);
        OS_PanicHalt(request.source, request.line, "%s [ %s ]", request.failMessage, request.name);
    }
    *count = records;
    return block;
}

}  // namespace common
