/*
 * Passes a rename request on as three messages, which must arrive before the part initializes,
 * since it checks the length and destination there.
 */
#include "user/scribwell/name_entry_request.h"

#include "user/framework/part/part_api.h"

void nepRequestNameEntry(u8 bufferLength, char16_t* destination, s32 mode)
{
    gmSendPartMessage(kNameEntryPartId, kNameEntryBufferLength, bufferLength, 0);
    gmSendPartMessage(kNameEntryPartId, kNameEntryDestination, reinterpret_cast<uintptr_t>(destination), 0);
    gmSendPartMessage(kNameEntryPartId, kNameEntryMode, static_cast<uintptr_t>(static_cast<u32>(mode)), 0);
}
