#include "system/ds/sys3d/texture/ds_texture.h"

#include <cstring>
#include <map>

#include "platform/base/do_nothing.h"
#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/vram/ds_tex_div_loader.h"

namespace ds {
namespace {

constexpr const char* kSource = "system/ds/sys3d/ds_texture";

template <typename... Args>
void debugPrint(const char* fmt, Args... args)
{
    DoNothing(fmt, args...);
}

// What the handheld kept as addresses inside the record.
struct Side {
    TexVramKey* key = nullptr;    // the record's texture key (its word at +84)
    TexVramKey* owned = nullptr;  // the key allocated at set-up, freed by release()
    TexVramKey* texel = nullptr;  // the texel address: the key whose texture bind() uses
    u32 plttAddr = 0;
    u32 plttKey = 0;
};
std::map<const u8*, Side>& SideTable()
{
    // Never destroyed: managers that end at program exit (in any order) still release their
    // textures into it.
    static auto& table = *new std::map<const u8*, Side>;
    return table;
}
const Side* FindSide(const u8* record)
{
    auto it = SideTable().find(record);
    return it == SideTable().end() ? nullptr : &it->second;
}

// The record of a key: one texture record that the key owns, freed with the key.
TexRecord** KeyRecord(TexVramKey* key)
{
    if (!key->records) {
        key->records = new TexRecord*[1]{nullptr};
        key->count = 1;
    }
    return &key->records[0];
}

void RequireAligned(const Texture& t)
{
    if (reinterpret_cast<std::uintptr_t>(t.data()) % 4 != 0) OS_PanicHalt(kSource, __LINE__, "Invalidate Alignment.");
}

}  // namespace

u32 Texture::readU32(u32 at) const
{
    u32 v = 0;
    ByteSpan(m_data, m_size).readU32(at, v);
    return v;
}
void Texture::writeU32(u32 at, u32 v) const
{
    if (!ByteSpan(m_data, m_size).contains(at, 4)) return;
    for (int i = 0; i < 4; ++i) m_data[at + i] = static_cast<u8>(v >> (8 * i));
}
u8 Texture::readU8(u32 at) const
{
    u8 v = 0;
    ByteSpan(m_data, m_size).readU8(at, v);
    return v;
}

bool Texture::isTexture(const void* data, std::size_t size)
{
    return data && size >= ntpk::kMinSize && std::memcmp(data, "NTPK", 4) == 0;
}

bool Texture::isSetUp() const { return isTexture(m_data, m_size) && (readU32(ntpk::kFlags) & ntpk::FLAG_SET_UP); }

ByteSpan Texture::dataAt(u32 offsetField, u32 absoluteFlag) const
{
    if (readU32(ntpk::kFlags) & absoluteFlag) return {};
    const u32 off = readU32(offsetField);
    if (off > m_size) return {};
    return ByteSpan(m_data, m_size).sub(off, m_size - off);
}
ByteSpan Texture::texelData() const { return dataAt(ntpk::kTexelOffset, ntpk::FLAG_TEXEL_ABSOLUTE); }
ByteSpan Texture::paletteData() const { return dataAt(ntpk::kPlttOffset, ntpk::FLAG_PLTT_ABSOLUTE); }

void Texture::check() const
{
    if (!isTexture(m_data, m_size)) OS_PanicHalt(kSource, __LINE__, "Invalidate Alignment.");
    if (!(readU32(ntpk::kFlags) & ntpk::FLAG_SET_UP)) OS_PanicHalt(kSource, __LINE__, "Not Initialized.");
}

void Texture::setup(TexVramKey* texAddr, u32 plttAddr)
{
    // A raw record's key word comes from the file, where it cannot name a key of this
    // platform: a record set up directly has no key yet.
    setupWithKey(nullptr, texAddr, plttAddr);
}

void Texture::setupWithKey(TexVramKey* recordKey, TexVramKey* texAddr, u32 plttAddr)
{
    if (!isTexture(m_data, m_size)) OS_PanicHalt(kSource, __LINE__, "Invalidate Alignment.");
    u32 flags = readU32(ntpk::kFlags);
    if (flags & ntpk::FLAG_SET_UP) return;
    // The offsets stay offsets here; they are resolved against the record on each use. A raw
    // record starts afresh: what an earlier record at this address left is not its state.
    Side& side = SideTable()[m_data];
    const u32 plttKey = side.plttKey;
    side = Side{};
    side.plttKey = plttKey;
    side.key = recordKey;
    if (side.key) {
        side.texel = texAddr;
    } else {
        // Without a key of its own the record takes a new one; the caller's address is not used.
        side.key = side.owned = NNS_GfdAllocLnkTexVram(0, false, 0);
        side.texel = side.key;
    }
    TexSources src;
    src.texels = texelData();
    src.palette = paletteData();
    TexCacheCreateOnce(KeyRecord(side.key), static_cast<u32>(readU8(ntpk::kFormat)) & 7, readU8(ntpk::kSizeS) & 7,
                       readU8(ntpk::kSizeT) & 7, readU8(ntpk::kColor0) != 0, src);
    flags = (flags & ~ntpk::FLAG_UPLOADED) | ntpk::FLAG_SET_UP;
    writeU32(ntpk::kFlags, flags);
    check();
    side.plttAddr = plttAddr;
}

void Texture::InitializeStation(TexVramKey* texAddr, u32 plttAddr)
{
    if (!isTexture(m_data, m_size)) OS_PanicHalt(kSource, __LINE__, "Invalidate Alignment.");
    SideTable()[m_data].plttKey = plttAddr;
    setupWithKey(texAddr, texAddr, 0);
    Side& side = SideTable()[m_data];
    // A given key becomes the record's key even when the record was set up before.
    if (texAddr) side.key = texAddr;
    side.plttKey = plttAddr;
    check();
    // This platform has no separate palette memory.
    side.texel = side.key;
    side.plttAddr = 0;
    char name[ntpk::kNameBytes + 1] = {};
    std::memcpy(name, m_data + ntpk::kName, ntpk::kNameBytes);
    std::printf("Texture InitializeStation.\n    Name - %s\n    Ntft Address - 0x%x\n    Ntfp Address - 0x%x\n", name,
                static_cast<u32>(reinterpret_cast<std::uintptr_t>(side.texel)), side.plttAddr);
    writeU32(ntpk::kFlags, readU32(ntpk::kFlags) | ntpk::FLAG_UPLOADED);
    // Keys carry no texture-memory size on this platform.
    writeU32(ntpk::kTexelSize, 0);
    writeU32(ntpk::kPlttSize, 0);
    debugPrint("TexelSize : %d\n", 0);
    debugPrint("PlttSize  : %d\n", 0);
    const u32 flags = readU32(ntpk::kFlags);
    TexDivideLoader& loader = TexDivideLoader::instance();
    if (!(flags & ntpk::FLAG_TEXEL_ABSOLUTE))
        loader.tdlLoadTexRequest(texelData().data, reinterpret_cast<std::uintptr_t>(side.texel),
                                 static_cast<s32>(readU32(ntpk::kTexelSize)), nullptr);
    if (!(flags & ntpk::FLAG_PLTT_ABSOLUTE))
        loader.tdlLoadPlttRequest(paletteData().data, side.plttAddr, readU32(ntpk::kPlttSize), nullptr);
    bind();
}

void Texture::bind() const
{
    const Side* side = FindSide(m_data);
    const TexRecord* record = (side && side->texel && side->texel->records) ? side->texel->records[0] : nullptr;
    // The palette base is a register with no effect here.
    Geo3dTexImageParam(readU8(ntpk::kFormat), readU8(ntpk::kTexGen), readU8(ntpk::kSizeS), readU8(ntpk::kSizeT),
                       readU8(ntpk::kRepeat), readU8(ntpk::kFlip), readU8(ntpk::kColor0), record);
}

void Texture::unbind() { Geo3dTexImageParam(0, 0, 0, 0, 0, 0, 0, nullptr); }

void Texture::setKeys(TexVramKey* texAddr, u32 plttAddr)
{
    check();
    Side& side = SideTable()[m_data];
    side.texel = texAddr;
    side.plttAddr = plttAddr;
}

void Texture::getAddresses(u32* texelSize, u32* plttSize) const
{
    if (texelSize) *texelSize = readU32(ntpk::kTexelSize);
    if (plttSize) *plttSize = readU32(ntpk::kPlttSize);
}

void Texture::release() const
{
    auto it = SideTable().find(m_data);
    if (it == SideTable().end()) return;
    if (it->second.owned) NNS_GfdFreeTexVram(it->second.owned);
    SideTable().erase(it);
    if (isTexture(m_data, m_size)) writeU32(ntpk::kFlags, readU32(ntpk::kFlags) & ~(ntpk::FLAG_SET_UP | ntpk::FLAG_UPLOADED));
}

TexVramKey* Texture::key() const
{
    const Side* side = FindSide(m_data);
    return side ? side->key : nullptr;
}
std::uintptr_t Texture::texelAddress() const
{
    const Side* side = FindSide(m_data);
    return side ? reinterpret_cast<std::uintptr_t>(side->texel) : 0;
}
u32 Texture::paletteAddress() const
{
    const Side* side = FindSide(m_data);
    return side ? side->plttAddr : 0;
}

void Texture::setupAt(const Texture& record, TexVramKey* texAddr, u32 plttAddr)
{
    RequireAligned(record);
    Texture(record).setup(texAddr, plttAddr);
}
void Texture::loadAt(const Texture& record, TexVramKey* texAddr, u32 plttAddr)
{
    RequireAligned(record);
    Texture(record).InitializeStation(texAddr, plttAddr);
}
void Texture::sizeAt(const Texture& record, u32* texelSize, u32* plttSize)
{
    RequireAligned(record);
    record.getAddresses(texelSize, plttSize);
}

}  // namespace ds
