// Writers of the engine's 3D set files: "NMDP" model sets, "NAMP" animation sets, "NCAP"
// motion sets and "NTPK" single textures, plus the animation files they hold (a resource
// file whose first block lists animation resources by name). The 3D resource files inside
// come from tools/gfx3d. Used to build test fixtures.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace sys3dtool {

// NMDP: header of 32 bytes, the resource file at +32.
struct NmdpDesc {
    u32 version = 0x1000;
    u8 modelCount = 1;
    u32 flags = 0;  // bit 2: texture set
    std::vector<u8> resourceFile;
};
std::vector<u8> WriteNmdp(const NmdpDesc& d);

// An animation file holding the resources in order (animation i is resources[i]).
std::vector<u8> WriteAnimFile(const std::vector<std::vector<u8>>& resources);

// NAMP: files[k] is the animation file of presence byte k (byte 16 + k, offset 40 + 4k);
// an empty file is absent.
struct NampDesc {
    u32 version = 0x1000;
    u32 flags = 0;
    std::vector<u8> files[4];
};
std::vector<u8> WriteNamp(const NampDesc& d);

// NCAP: one motion id per animation of the file.
struct NcapDesc {
    u32 version = 0x1000;
    u32 flags = 0;
    std::vector<s32> ids;
    std::vector<u8> animFile;
    s32 countOverride = -1;  // a count byte that differs from ids.size()
};
std::vector<u8> WriteNcap(const NcapDesc& d);

// NTPK: the record's 100-byte header, the texels at +100, the palette after them.
struct NtpkDesc {
    std::string name = "tex";
    u8 format = 3;  // 16-colour palette
    u8 texGen = 0;
    u8 sizeS = 0, sizeT = 0;  // 8 << code texels
    u8 repeat = 0, flip = 0;
    u8 color0 = 0;
    u32 flags = 0;
    std::vector<u8> texels;
    std::vector<u16> palette;
};
std::vector<u8> WriteNtpk(const NtpkDesc& d);

}  // namespace sys3dtool
