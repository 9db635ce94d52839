// Loading an event file (script or cast list) out of its archive for a host.
#pragma once

#include "platform/base/types.h"

namespace evt {

inline constexpr const char* kScriptArchive = "CAST_SCRIPT.dat";
inline constexpr const char* kCastArchive = "CAST_HICH.dat";
inline constexpr const char* kGlobalScriptName = "global.script.lz";
// The largest file an entry may expand to (scripts and cast lists are far smaller).
inline constexpr u32 kEventFileLimit = 1u << 22;

// The entry's bytes in a new OS_Alloc block (expanded when the name ends in ".lz"), or
// null when the archive or the entry is missing or the compressed data is damaged.
void* evtLoadArchiveEntry(const char* archive, const char* name, u32* size);
// The same for entry `index` of the archive, always expanded as compressed data.
void* evtLoadArchiveEntryByIndex(const char* archive, u32 index, u32* size);

}  // namespace evt
