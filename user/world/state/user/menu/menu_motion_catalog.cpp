/*
 * Builds a list of the character and motion pairs found in a menu motion archive image. read
 * checks the archive as a whole, then puts each entry through a range check, the name parser and
 * an LZ header check, and keeps the pairs that pass. has searches that list, and read also uses it
 * to drop repeats.
 */
#include "user/world/state/user/menu/menu_motion_catalog.h"

#include <cstring>

#include "platform/nitro/lz/lz77.h"
#include "system/ds/device/file/mass_format.h"

namespace world {

namespace {
constexpr char kPrefix[] = "menu_p";
constexpr char kSuffix[] = ".ncap.lz";
constexpr u32 kLzType = 0x10;
constexpr u32 kLzHeaderBytes = 4;

bool digits(const char* p, u32 n, u32* value)
{
    // Callers pass at most four digits, so the sum cannot overflow.
    u32 v = 0;
    for (u32 i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + static_cast<u32>(p[i] - '0');
    }
    *value = v;
    return true;
}
}  // namespace

bool mssParseMenuMotionEntryName(const char* name, s32* character, u16* motion)
{
    // "menu_p" CC "_" MMMM ".ncap.lz"
    constexpr std::size_t kPrefixLen = sizeof kPrefix - 1, kSuffixLen = sizeof kSuffix - 1;
    constexpr std::size_t kLength = kPrefixLen + 2 + 1 + 4 + kSuffixLen;
    // The exact length of 21 makes the fixed offsets used below valid; "menu_p03_1200.ncap.lz"
    // gives character 3 and motion 1200.
    if (!name || std::strlen(name) != kLength || std::strncmp(name, kPrefix, kPrefixLen) != 0) return false;
    const char* p = name + kPrefixLen;
    u32 c = 0, m = 0;
    // A motion such as "0999" is refused; the largest, 9999, fits the u16.
    if (!digits(p, 2, &c) || p[2] != '_' || !digits(p + 3, 4, &m) || m < 1000) return false;
    if (std::strcmp(p + 7, kSuffix) != 0) return false;
    *character = static_cast<s32>(c);
    *motion = static_cast<u16>(m);
    return true;
}

MenuMotionCatalog::Result MenuMotionCatalog::read(ByteSpan image)
{
    // Cleared before the check, so an image that fails it leaves no keys from an earlier read.
    m_keys.clear();
    u32 count = 0;
    if (ds::fs::MassCheckImage(image, &count) != ds::fs::MassCheck::Ok) return Result::Damaged;
    const u64 dataStart = ds::fs::MassDataStart(count);
    for (u32 i = 0; i < count; ++i) {
        ds::fs::MassEntry entry{};
        if (!ds::fs::MassReadEntry(image, i, &entry)) return Result::Damaged;
        // Added in 64 bits, so an offset near the 32-bit limit does not wrap to a low position.
        const u64 at = dataStart + entry.offset;
        // This comes before the name test, so an out-of-range entry of any name rejects the
        // archive.
        if (!image.contains(at, entry.size)) {
            m_keys.clear();
            return Result::Damaged;
        }
        char name[ds::fs::MASS_NAME_SIZE + 1];
        ds::fs::MassEntryName(entry, name);
        MenuMotionKey key{};
        if (!mssParseMenuMotionEntryName(name, &key.character, &key.motion)) continue;
        // The header is read below, so the entry must be long enough to hold it.
        if (entry.size < kLzHeaderBytes) continue;
        const u8* header = image.data + at;
        if (CompressionType(header) != kLzType || Lz77UncompressedSize(header) == 0) continue;
        // A repeated pair is stored once, so count() gives distinct pairs.
        if (!has(key.character, key.motion)) m_keys.push_back(key);
    }
    return Result::Ok;
}

bool MenuMotionCatalog::has(s32 character, u16 motion) const
{
    for (const MenuMotionKey& k : m_keys)
        if (k.character == character && k.motion == motion) return true;
    return false;
}

}  // namespace world
