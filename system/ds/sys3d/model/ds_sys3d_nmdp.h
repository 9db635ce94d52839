// The "NMDP" set file header shared by model sets and model textures: signature, version,
// model count, flags and the offset of the 3D resource file. The offset is kept as it
// stands; bit 0 of the flags ("turned into an address") is set on load as before, and the
// resource file is found from the offset each time.
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace ds::sys3d::nmdp {

inline constexpr u32 kHeaderBytes = 32;
inline constexpr u32 kVersion = 0x1000;
inline constexpr u32 kModelCountAt = 16;
inline constexpr u32 kFlagsAt = 20;
inline constexpr u32 kResourceAt = 28;
enum : u32 { FLAG_RELOCATED = 1u << 0, FLAG_TEXTURE_SET = 1u << 2 };

bool HasSignature(ByteSpan file);
u32 Version(ByteSpan file);
u8 ModelCount(ByteSpan file);
u32 Flags(ByteSpan file);
// Sets the relocation flag once (the offset itself stays an offset).
void MarkRelocated(u8* file, std::size_t size);
// The resource file's bytes: from the offset to the end of the set file; empty when the
// offset lies outside.
ByteSpan Resource(ByteSpan file);

}  // namespace ds::sys3d::nmdp
