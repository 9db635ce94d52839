/*
 * Each set file is built in memory: apart from WriteAnimFile, the writers start from a zeroed
 * header, so a field they do not set reads as zero. The NAMP, NCAP and NTPK writers take their
 * offsets from the buffer's current size, so an offset must be stored before its payload is
 * appended. Align4 after a payload keeps the next one on a four-byte boundary. WriteAnimFile makes
 * the kind of file that NAMP and NCAP embed; they copy the bytes they are given without looking
 * inside.
 */
#include "tools/sys3d/sys3d_writer.h"

#include <cstring>

#include "tools/gfx3d/gfx3d_writer.h"

namespace sys3dtool {

using gfx3dtool::PutU16;
using gfx3dtool::SetU32;
using orvtool::le::Align4;

namespace {
// Overwrites the first four bytes without a terminator; the header must already be allocated.
void Sig(std::vector<u8>& out, const char* s) { std::memcpy(out.data(), s, 4); }
}  // namespace

std::vector<u8> WriteNmdp(const NmdpDesc& d)
{
    std::vector<u8> out(32, 0);
    Sig(out, "NMDP");
    SetU32(out, 4, d.version);
    out[16] = d.modelCount;
    SetU32(out, 20, d.flags);
    SetU32(out, 28, 32);
    out.insert(out.end(), d.resourceFile.begin(), d.resourceFile.end());
    Align4(out);
    return out;
}

std::vector<u8> WriteAnimFile(const std::vector<std::vector<u8>>& resources)
{
    // Block "JNT0": size, then a dictionary whose entries are offsets from the block start.
    std::vector<u8> block(8, 0);
    std::memcpy(block.data(), "JNT0", 4);
    const std::size_t dictAt = block.size();
    // The dictionary's size depends only on the entry count, so its room is reserved now and
    // filled last, once the resources behind it have their offsets.
    block.resize(dictAt + gfx3dtool::DictSize(resources.size(), 4));
    Align4(block);
    std::vector<std::string> names;
    std::vector<std::vector<u8>> entries;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        names.push_back("anim" + std::to_string(i));
        std::vector<u8> e;
        gfx3dtool::PutU32(e, static_cast<u32>(block.size()));
        entries.push_back(e);
        block.insert(block.end(), resources[i].begin(), resources[i].end());
        Align4(block);
    }
    const std::vector<u8> dict = gfx3dtool::WriteDict(names, entries, 4);
    std::memcpy(block.data() + dictAt, dict.data(), dict.size());
    SetU32(block, 4, static_cast<u32>(block.size()));

    std::vector<u8> out = {'B', 'C', 'A', '0'};
    PutU16(out, 0xFEFF);
    PutU16(out, 2);
    gfx3dtool::PutU32(out, 0);
    PutU16(out, 16);
    PutU16(out, 1);
    // The header takes 16 bytes and this word four more, so the single block starts at 20.
    gfx3dtool::PutU32(out, 20);
    out.insert(out.end(), block.begin(), block.end());
    SetU32(out, 8, static_cast<u32>(out.size()));
    return out;
}

std::vector<u8> WriteNamp(const NampDesc& d)
{
    std::vector<u8> out(56, 0);
    Sig(out, "NAMP");
    SetU32(out, 4, d.version);
    SetU32(out, 20, d.flags);
    for (int k = 0; k < 4; ++k) {
        // An absent file leaves both its presence byte and its offset zero, and takes no space.
        // With only files[1] given, byte 17 becomes 1 and the word at 44 holds 56, the end of the
        // header.
        if (d.files[k].empty()) continue;
        out[16 + k] = 1;
        SetU32(out, 40 + 4 * k, static_cast<u32>(out.size()));
        out.insert(out.end(), d.files[k].begin(), d.files[k].end());
        Align4(out);
    }
    return out;
}

std::vector<u8> WriteNcap(const NcapDesc& d)
{
    std::vector<u8> out(36, 0);
    Sig(out, "NCAP");
    SetU32(out, 4, d.version);
    // The override changes this byte alone; the ids are still all written. Being one byte, the
    // count wraps at 256.
    out[16] = static_cast<u8>(d.countOverride >= 0 ? d.countOverride : static_cast<s32>(d.ids.size()));
    SetU32(out, 20, d.flags);
    SetU32(out, 28, static_cast<u32>(out.size()));
    for (s32 id : d.ids) gfx3dtool::PutU32(out, static_cast<u32>(id));
    Align4(out);
    SetU32(out, 32, static_cast<u32>(out.size()));
    out.insert(out.end(), d.animFile.begin(), d.animFile.end());
    Align4(out);
    return out;
}

std::vector<u8> WriteNtpk(const NtpkDesc& d)
{
    std::vector<u8> out(100, 0);
    Sig(out, "NTPK");
    // At most 31 characters go into bytes 12 to 42, so byte 43 stays zero and ends even a name
    // that was cut.
    std::strncpy(reinterpret_cast<char*>(out.data() + 12), d.name.c_str(), 31);
    SetU32(out, 80, d.flags);
    out[92] = d.format;
    out[93] = d.texGen;
    out[94] = d.sizeS;
    out[95] = d.sizeT;
    out[96] = d.repeat;
    out[97] = d.flip;
    out[98] = d.color0;
    SetU32(out, 56, static_cast<u32>(out.size()));
    out.insert(out.end(), d.texels.begin(), d.texels.end());
    Align4(out);
    SetU32(out, 60, static_cast<u32>(out.size()));
    for (u16 c : d.palette) PutU16(out, c);
    Align4(out);
    // This third offset marks the end of the data: 32 texel bytes and 16 colours give 100, 132 and
    // 164.
    SetU32(out, 64, static_cast<u32>(out.size()));
    return out;
}

}  // namespace sys3dtool
