/*
 * Gives fixed zero answers to handheld calls whose results carry no information here.
 */
#include "platform/nitro/os/hooks.h"

u64 ReturnZero64(...) { return 0; }

void OS_FillZeroRecord(ZeroRecord* record)
{
    // Static, so the address stored in the record stays valid after the return.
    alignas(16) static const u8 zeroBlock[64] = {};
    record->first = 0;
    record->address = reinterpret_cast<std::uintptr_t>(zeroBlock);
    record->third = 0;
}
