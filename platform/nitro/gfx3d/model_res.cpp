/*
 * Reads 3D resource files in place and ties the materials of their models to decoded textures. A
 * G3dPart names a byte range of a file; dictionaries inside such ranges turn 16-byte names into
 * indices, which lead to models, materials, textures and palettes. Binding needs a live texture
 * key registered for the texture block: the key gets one record per texture, names are matched
 * between block and model, an image is decoded on first use, and the record is noted in the file's
 * boundTex table. Key and table each hold references to the records, so either may be released
 * first.
 */
#include "platform/nitro/gfx3d/model_res.h"

#include <cstring>
#include <set>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/model_walker.h"
#include "platform/nitro/gfx3d/res_read.h"

using gfx3d::Rd16;
using gfx3d::Rd32;
using gfx3d::Rd8;

namespace {

// Keys alive now: a texture block's key word is used only while its key exists. The set is
// never destroyed: sprites with static storage free their keys while the program exits.
std::set<TexVramKey*>& LiveKeys()
{
    static auto* keys = new std::set<TexVramKey*>;
    return *keys;
}

// A sub-part [offset, offset + size) of a part, or an empty part when it does not fit.
G3dPart SubPart(const G3dPart& p, u64 offset, u64 size)
{
    // The casts come after the 64-bit range check, so an oversized offset is refused instead of
    // being cut down to a small one that looks valid.
    if (!p.file || !p.bytes().contains(offset, size)) return {};
    return {p.file, static_cast<u32>(p.offset + offset), static_cast<u32>(size)};
}
// From offset to the end of the part.
G3dPart Tail(const G3dPart& p, u64 offset)
{
    // Without this test the subtraction below would wrap to a huge size when the offset lies past
    // the end.
    if (!p.file || offset > p.size) return {};
    return SubPart(p, offset, p.size - offset);
}

// Block i of the file. The header holds the table's offset at byte 12 and the block count at byte
// 14; the table is a row of 4-byte file offsets, so with a table at 16 block 2 is found through
// the word at 24.
G3dPart Block(G3dFile* file, u32 i)
{
    if (!file) return {};
    const ByteSpan b = file->bytes();
    const u16 table = Rd16(b, 12), count = Rd16(b, 14);
    if (i >= count) return {};
    const u32 off = Rd32(b, table + 4u * i);
    if (!b.contains(off, 8)) return {};
    u32 size = Rd32(b, off + 4);
    // A size smaller than the block's own 8-byte header, or one that runs past the file, is
    // replaced by everything up to the file's end, so such a block still opens.
    if (size < 8 || !b.contains(off, size)) size = static_cast<u32>(b.size - off);
    return {file, off, size};
}

// Material block parts.
ByteSpan MatDict(const G3dModel& m)
{
    // The dictionary of materials follows two 16-bit offsets, the ones LinkDict reads.
    // Emu3dGetMatBlock gives at least 4 bytes or an empty part, so the subtraction cannot wrap.
    const G3dPart block = Emu3dGetMatBlock(m);
    return block ? block.bytes().sub(4, block.size - 4) : ByteSpan();
}
// The dictionaries that lead from a name back to the materials using it: which = 0 is keyed by
// texture name, which = 1 by palette name.
ByteSpan LinkDict(const G3dModel& m, int which)
{
    const G3dPart block = Emu3dGetMatBlock(m);
    if (!block) return {};
    const u16 off = Rd16(block.bytes(), which * 2);
    // The clamp makes the length 0 for an offset past the block; a plain subtraction would wrap.
    return block.bytes().sub(off, block.size - std::min<u32>(off, block.size));
}
// The material list of link entry i: a span of material indices inside the material block.
ByteSpan LinkList(const G3dModel& m, ByteSpan dict, u32 i)
{
    // An entry is a 16-bit offset from the start of the material block and an 8-bit count. Each
    // listed index is a single byte.
    const ByteSpan e = Emu3dDictGetEntry(dict, i);
    if (e.size < 3) return {};
    return Emu3dGetMatBlock(m).bytes().sub(Rd16(e, 0), Rd8(e, 2));
}

// Texture block fields.
ByteSpan TexDictClamped(const G3dTex& t, u16 off)
{
    return off <= t.size ? t.bytes().sub(off, t.size - off) : ByteSpan();
}
// Both dictionaries lie at 16-bit offsets stored in the block's header, counted from the start of
// the block.
ByteSpan TexDict(const G3dTex& t) { return TexDictClamped(t, Rd16(t.bytes(), 14)); }
ByteSpan PlttDict(const G3dTex& t) { return TexDictClamped(t, Rd16(t.bytes(), 52)); }

// The live plain key registered for the block, or null. The second key of the pair, the 4x4 one,
// is not consulted.
TexVramKey* KeyOf(const G3dTex& tex)
{
    if (!tex) return nullptr;
    auto it = tex.file->texKeys.find(tex.offset);
    if (it == tex.file->texKeys.end()) return nullptr;
    TexVramKey* k = it->second.first;
    // A freed key may still be registered here, so its pointer is looked up by address before
    // anyone reads through it.
    return LiveKeys().count(k) ? k : nullptr;
}

// The palette a material names that the texture block holds, as its byte offset in the
// palette data; false when none.
bool FindPalette(const G3dModel& model, const G3dTex& tex, u32 material, u32* paletteOffset)
{
    // The model lists materials under each palette name, so this searches backwards: it scans the
    // lists for the material, then looks that name up in the texture block. A name the block lacks
    // does not end the search. The entry counts in units of 8 bytes, so a stored 3 gives offset
    // 24.
    const ByteSpan links = LinkDict(model, 1);
    const u32 n = Emu3dDictCount(links);
    for (u32 i = 0; i < n; ++i) {
        const ByteSpan list = LinkList(model, links, i);
        bool uses = false;
        for (std::size_t k = 0; k < list.size; ++k) uses |= list.data[k] == material;
        if (!uses) continue;
        const Name16* name = Emu3dDictGetName(links, i);
        if (!name) continue;
        const ByteSpan pd = TexDictClamped(tex, Rd16(tex.bytes(), 52));
        const s32 idx = Emu3dDictFind(pd, name);
        if (idx < 0) continue;
        *paletteOffset = 8u * Rd16(Emu3dDictGetEntry(pd, static_cast<u32>(idx)), 0);
        return true;
    }
    return false;
}

// Decodes texture i of the block for the material, with the given palette source.
u32 DecodeFor(const G3dTex& tex, u32 texIndex, u32 materialTexParam, ByteSpan palette)
{
    const ByteSpan b = tex.bytes();
    const ByteSpan entry = Emu3dDictGetEntry(TexDict(tex), texIndex);
    if (entry.size < 4) return 0;
    const u32 word = Rd32(entry, 0);
    const u32 format = (word >> 26) & 7;
    // The image parameter is assembled from two owners: bits 20 to 29 come from the texture's own
    // entry, bits 16 to 19 from the material that uses it.
    const TexImageParam param = (word & 0x3FF00000u) | (materialTexParam & 0x000F0000u);
    TexSources src;
    // The low 16 bits count units of 8 bytes: 0x100 stands for byte 0x800 of the texel data.
    const u64 offset = 8ull * (word & 0xFFFF);
    // Format 5 keeps its texels in a separate area, with a parallel table of palette indices. That
    // table takes 2 bytes for every 4 bytes of texels, hence the halved offset: texels at 0x800 go
    // with indices at 0x400.
    if (format == 5) {
        const u64 texels = Rd32(b, 36) + offset, pidx = Rd32(b, 40) + offset / 2;
        src.texels = texels <= b.size ? b.sub(texels, b.size - texels) : ByteSpan();
        src.blockPalettes = pidx <= b.size ? b.sub(pidx, b.size - pidx) : ByteSpan();
    } else {
        const u64 texels = Rd32(b, 20) + offset;
        src.texels = texels <= b.size ? b.sub(texels, b.size - texels) : ByteSpan();
    }
    src.palette = palette;
    return TexCacheDecodeImage(param, src);
}

// From the wanted palette to the end of the block, since the palette's length is not looked up
// here. The sum is made in 64 bits so that a large base cannot wrap back into the block.
ByteSpan PaletteData(const G3dTex& tex, u32 paletteOffset)
{
    const ByteSpan b = tex.bytes();
    const u64 at = static_cast<u64>(Rd32(b, 56)) + paletteOffset;
    return at <= b.size ? b.sub(at, b.size - at) : ByteSpan();
}

// A missing record gives 0, which leaves the material's share of the image parameter clear in
// DecodeFor.
u32 MaterialTexParam(const G3dModel& m, u32 material)
{
    const G3dPart rec = Emu3dMdlGetMaterial(m, material);
    return rec ? Rd32(rec.bytes(), 20) : 0;
}

// Shared by the whole-model and by-name binds; only = null takes every texture name. The result is
// true even when nothing was bound, so callers cannot use it to detect a missing key or name.
bool BindImpl(const G3dModel& model, const G3dTex& tex, const Name16* only)
{
    if (!model || !tex) return true;
    // Must come before the records are read: the first bind creates them here, and later calls
    // leave them as they are.
    Emu3dTexPrepareRecords(tex, 0);
    TexVramKey* key = KeyOf(tex);
    if (!key || !key->records) return true;
    const ByteSpan texDict = TexDict(tex);
    const ByteSpan links = LinkDict(model, 0);
    const u32 materials = Emu3dMdlMaterialCount(model);
    // The record array keeps the length it had when it was made, so the loop may not go by the
    // dictionary alone.
    const u32 count = std::min(Emu3dDictCount(texDict), key->count);
    for (u32 i = 0; i < count; ++i) {
        const Name16* name = Emu3dDictGetName(texDict, i);
        if (!name || (only && std::memcmp(name, only, 16) != 0)) continue;
        const s32 link = Emu3dDictFind(links, name);
        if (link < 0) continue;
        const ByteSpan list = LinkList(model, links, static_cast<u32>(link));
        for (std::size_t k = 0; k < list.size; ++k) {
            const u32 mat = list.data[k];
            if (mat >= materials) continue;
            TexRecord* rec = key->records[i];
            // Slot 0 means not decoded yet. The first material with a usable palette decides the
            // image, and later ones share it. If none is found the record is still bound with slot
            // 0, and a later material or bind can fill it.
            if (rec->slot == 0) {
                u32 paletteOffset = 0;
                const bool hasPalette = FindPalette(model, tex, mat, &paletteOffset);
                const ByteSpan entry = Emu3dDictGetEntry(texDict, i);
                const u32 format = (Rd32(entry, 0) >> 26) & 7;
                // Format 7 is decoded without a palette; the lower formats wait until one is
                // found.
                if (hasPalette || format >= 7) {
                    rec->texBlock = tex.file->data + tex.offset;
                    rec->paramWord = reinterpret_cast<const u32*>(entry.data);
                    rec->format = format;
                    rec->slot = DecodeFor(tex, i, MaterialTexParam(model, mat),
                                          hasPalette ? PaletteData(tex, paletteOffset) : ByteSpan());
                }
            }
            auto& bound = model.file->boundTex[{model.offset, mat}];
            // Dropping the old reference first is harmless even when it is the same record: the
            // key's own reference keeps the count at 1 or more, so a rebind goes from 2 to 1 and
            // back to 2.
            if (bound) Emu3dTexRecordRelease(bound);
            ++rec->refCount;
            bound = rec;
        }
    }
    return true;
}

// Re-decodes the bound textures of the model's materials; palette from the block or given.
void Redecode(const G3dTex& tex, const G3dModel& model, const ByteSpan* givenPalette)
{
    // Works on what is bound already and binds nothing itself. The record objects stay in place
    // and only their slots change, so every material sharing a record sees the new image. A shared
    // record is decoded once per material, and the last one's palette remains.
    if (!model || !tex) return;
    const ByteSpan texDict = TexDict(tex);
    const ByteSpan links = LinkDict(model, 0);
    const u32 n = Emu3dDictCount(texDict);
    for (u32 i = 0; i < n; ++i) {
        const Name16* name = Emu3dDictGetName(texDict, i);
        const s32 link = name ? Emu3dDictFind(links, name) : -1;
        if (link < 0) continue;
        const ByteSpan entry = Emu3dDictGetEntry(texDict, i);
        const u32 format = (Rd32(entry, 0) >> 26) & 7;
        if (format >= 7) continue;
        const ByteSpan list = LinkList(model, links, static_cast<u32>(link));
        for (std::size_t k = 0; k < list.size; ++k) {
            const u32 mat = list.data[k];
            TexRecord* rec = Emu3dMdlGetBoundTex(model, mat);
            if (!rec || rec->slot == 0) continue;
            u32 paletteOffset = 0;
            if (!FindPalette(model, tex, mat, &paletteOffset)) continue;
            ByteSpan palette;
            // The offset comes from the block's palette dictionary in both cases, so a given
            // palette must be laid out like the block's palette data.
            if (givenPalette)
                palette = paletteOffset <= givenPalette->size
                              ? givenPalette->sub(paletteOffset, givenPalette->size - paletteOffset)
                              : ByteSpan();
            else
                palette = PaletteData(tex, paletteOffset);
            // The old image has to go before its slot number is overwritten, or nothing could
            // remove it from the cache later.
            TexCacheRemove(rec->slot);
            rec->slot = DecodeFor(tex, i, MaterialTexParam(model, mat), palette);
        }
    }
}

}  // namespace

Name16 MakeName16(const char* s)
{
    // Up to 16 characters, padded with zeros; a name of 16 has no terminator.
    Name16 n{};
    if (s) std::memcpy(n.c, s, strnlen(s, sizeof(n.c)));
    return n;
}

G3dFile* Emu3dOpenFile(void* data, std::size_t size, const char* name)
{
    // 16 bytes cover the table offset and block count read next. The upper limit exists because
    // parts hold their offsets and sizes in 32 bits.
    if (!data || size < 16 || size > 0xFFFFFFFFu) return nullptr;
    const ByteSpan b(data, size);
    const u16 table = Rd16(b, 12), count = Rd16(b, 14);
    if (!b.contains(table, 4ull * count)) return nullptr;
    for (u32 i = 0; i < count; ++i)
        if (!b.contains(Rd32(b, table + 4ull * i), 8)) return nullptr;
    G3dFile* f = new G3dFile;
    f->data = static_cast<u8*>(data);
    f->size = size;
    f->name = name ? name : "";
    return f;
}

void Emu3dCloseFile(G3dFile* file)
{
    if (!file) return;
    // Only the references held by materials are dropped. Keys noted in texKeys stay alive with
    // their records until NNS_GfdFreeTexVram.
    for (auto& [key, rec] : file->boundTex) Emu3dTexRecordRelease(rec);
    delete file;
}

u32 Emu3dDictCount(ByteSpan dict) { return Rd8(dict, 1); }

// Walks a binary tree over the bits of the name. Nodes are 4 bytes from byte 8 on: the bit to
// test, the link for a clear bit, the link for a set bit, and the entry index. There is one node
// more than there are entries, node 0 being the start.
s32 Emu3dDictFind(ByteSpan dict, const Name16* name)
{
    if (!name || dict.size < 8) return -1;
    const u32 count = Emu3dDictCount(dict);
    const auto node = [&](u32 n, u32 field) { return Rd8(dict, 8 + 4ull * n + field); };
    if (!dict.contains(8, 4ull * (count + 1))) return -1;
    const u8* key = reinterpret_cast<const u8*>(name->c);
    u32 n = 0;
    for (;;) {
        const u32 r = node(n, 0);
        // Bit r is bit r & 7 of byte r >> 3, so r = 10 tests bit 2 of byte 1. The mask with 15
        // keeps the read inside the 16-byte name.
        const bool set = (key[(r >> 3) & 15] >> (r & 7)) & 1;
        const u32 next = node(n, set ? 2 : 1);
        if (next > count) return -1;  // a link out of the tree
        // A link to the same or a lower node marks the end of the descent. Going on only to higher
        // numbers also bounds the loop when the links are damaged.
        if (next <= n) {
            n = next;
            break;
        }
        n = next;
    }
    const u32 idx = node(n, 3);
    const Name16* stored = Emu3dDictGetName(dict, idx);
    // The walk tests just a few bits, so an absent name also arrives at some entry; the full
    // comparison tells the two apart.
    if (!stored || std::memcmp(stored->c, name->c, 16) != 0) return -1;
    return static_cast<s32>(idx);
}

const Name16* Emu3dDictGetName(ByteSpan dict, u32 i)
{
    if (i >= Emu3dDictCount(dict)) return nullptr;
    const u64 entryData = Rd16(dict, 6);
    // The entry area starts with the entry size and the offset of the names, counted from that
    // area. With the area at 40, names at 28 and i = 2 the name lies at 40 + 28 + 32 = 100. The
    // pointer returned leads into the file's bytes.
    const u64 at = entryData + Rd16(dict, entryData + 2) + 16ull * i;
    if (!dict.contains(entryData, 4) || !dict.contains(at, 16)) return nullptr;
    return reinterpret_cast<const Name16*>(dict.data + at);
}

ByteSpan Emu3dDictGetEntry(ByteSpan dict, u32 i)
{
    if (i >= Emu3dDictCount(dict)) return {};
    const u64 entryData = Rd16(dict, 6);
    if (!dict.contains(entryData, 4)) return {};
    const u64 size = Rd16(dict, entryData);
    return dict.sub(entryData + 4 + size * i, size);
}

G3dPart Emu3dDictGetData(const G3dPart& holder, u32 dictOffset, u32 i)
{
    const ByteSpan dict = holder.bytes().sub(dictOffset, holder.size - std::min(dictOffset, holder.size));
    const ByteSpan e = Emu3dDictGetEntry(dict, i);
    if (e.size < 4) return {};
    const u32 off = Rd32(e, 0);
    // The first half guards the subtraction in the second.
    if (off > holder.size || holder.size - off < 4) return {};
    return Tail(holder, off);
}

G3dTex NNS_G3dGetTex(G3dFile* file)
{
    if (!file) return {};
    const u16 count = Rd16(file->bytes(), 14);
    for (u32 i = 0; i < count; ++i) {
        const G3dPart b = Block(file, i);
        // 60 bytes take in the last header field used here, the palette data offset at byte 56, so
        // the texture functions can rely on the fixed fields.
        if (b && std::memcmp(b.bytes().data, "TEX0", 4) == 0 && b.size >= 60) return b;
    }
    return {};
}

// The model set is taken to be the first block; its tag is not compared.
G3dModelSet Emu3dGetMdlSet(G3dFile* file) { return Block(file, 0); }

u32 Emu3dMdlSetCount(const G3dModelSet& set) { return set ? Emu3dDictCount(set.bytes().sub(8, set.size - std::min<u32>(8, set.size))) : 0; }

G3dModel Emu3dGetMdlByIdx(G3dFile* file, u32 i)
{
    const G3dModelSet set = Emu3dGetMdlSet(file);
    const G3dPart tail = Emu3dDictGetData(set, 8, i);
    if (!tail) return {};
    const u32 size = Rd32(tail.bytes(), 0);
    // A model starts with its own size, and its header takes 64 bytes. The part is then cut to
    // that size, so offsets inside the model cannot reach into the next one.
    if (size < 64 || size > tail.size) return {};
    // A model that would read outside its bytes or overrun its buffers is refused here.
    const G3dModel model = SubPart(tail, 0, size);
    return Emu3dValidateModel(model) ? model : G3dModel{};
}

s32 Emu3dMdlSetFindByName(const G3dModelSet& set, const Name16* name)
{
    if (!set || set.size < 8) return -1;
    return Emu3dDictFind(set.bytes().sub(8, set.size - 8), name);
}

s32 Emu3dFindMatByName(const G3dModel& model, s32* outIndex, const char* name)
{
    const Name16 n = MakeName16(name);
    const s32 idx = Emu3dDictFind(MatDict(model), &n);
    if (outIndex) *outIndex = idx;
    return idx;
}

ByteSpan Emu3dGetMdlInfo(const G3dModel& model) { return model.bytes().sub(20, 44); }
G3dPart Emu3dGetNodeInfo(const G3dModel& model) { return model ? Tail(model, 64) : G3dPart{}; }
G3dPart Emu3dGetMatBlock(const G3dModel& model)
{
    if (!model) return {};
    const u32 off = Rd32(model.bytes(), 8);
    const G3dPart p = Tail(model, off);
    return p.size >= 4 ? p : G3dPart{};
}

u32 Emu3dMdlMaterialCount(const G3dModel& model) { return Emu3dDictCount(MatDict(model)); }

G3dPart Emu3dMdlGetMaterial(const G3dModel& model, u32 i)
{
    const G3dPart block = Emu3dGetMatBlock(model);
    const G3dPart rec = Emu3dDictGetData(block, 4, i);
    return rec.size >= 44 ? SubPart(rec, 0, 44) : G3dPart{};
}

// Despite the name this is a number of textures, not bytes; Emu3dTexPrepareRecords uses it as the
// length of the record array.
u32 Emu3dTexGetRequiredSize(const G3dTex& tex) { return tex ? Emu3dDictCount(TexDict(tex)) : 0; }
u32 Emu3dTex4x4GetRequiredSize(const G3dTex& tex)
{
    const u16 off = tex ? Rd16(tex.bytes(), 30) : 0;
    return off ? Emu3dDictCount(TexDictClamped(tex, off)) : 0;
}
u32 Emu3dPlttGetRequiredSize(const G3dTex& tex) { return tex ? Rd16(tex.bytes(), 48) * 8u : 0; }

// Reserves no texture memory: size and options are ignored, and the key is just the future owner
// of the records.
TexVramKey* NNS_GfdAllocLnkTexVram(u32, bool is4x4, u32)
{
    TexVramKey* k = new TexVramKey;
    k->is4x4 = is4x4 ? 1 : 0;
    LiveKeys().insert(k);
    return k;
}

s32 NNS_GfdFreeTexVram(TexVramKey* key)
{
    // Erasing doubles as the test for a live key, so freeing the same key twice does nothing the
    // second time.
    if (!key || !LiveKeys().erase(key)) return 0;
    if (key->records) {
        // Gives up the key's own references. Records still bound to materials live on until those
        // bindings are released.
        for (u32 i = 0; i < key->count; ++i) Emu3dTexRecordRelease(key->records[i]);
        delete[] key->records;
    }
    delete key;
    return 0;
}

void Emu3dTexSetTexKey(const G3dTex& tex, TexVramKey* key, TexVramKey* key4x4)
{
    if (tex) tex.file->texKeys[tex.offset] = {key, key4x4};
}

// Unregisters the keys and hands them back without freeing them; that stays with the caller. Both
// outputs become null when the block had none, and either may be left out.
void Emu3dTexReleaseTexKey(const G3dTex& tex, TexVramKey** key, TexVramKey** key4x4)
{
    TexVramKey* k = nullptr;
    TexVramKey* k4 = nullptr;
    if (tex) {
        auto it = tex.file->texKeys.find(tex.offset);
        if (it != tex.file->texKeys.end()) {
            k = it->second.first;
            k4 = it->second.second;
            tex.file->texKeys.erase(it);
        }
    }
    if (key) *key = k;
    if (key4x4) *key4x4 = k4;
}

void Emu3dTexPrepareRecords(const G3dTex& tex, u32)
{
    TexVramKey* key = KeyOf(tex);
    if (!key || key->records) return;
    key->count = Emu3dTexGetRequiredSize(tex);
    key->records = new TexRecord*[key->count ? key->count : 1];
    // The count of 1 is the key's own reference, dropped in NNS_GfdFreeTexVram.
    for (u32 i = 0; i < key->count; ++i) key->records[i] = new TexRecord{0, 0, 1, nullptr, nullptr};
}

void Emu3dTexRecordRelease(TexRecord* record)
{
    if (!record || record->refCount == 0) return;
    if (--record->refCount == 0) {
        if (record->slot) TexCacheRemove(record->slot);
        delete record;
    }
}

bool NNS_G3dBindMdlTex(const G3dModel& model, const G3dTex& tex) { return BindImpl(model, tex, nullptr); }

bool NNS_G3dBindMdlSet(const G3dModelSet& set, const G3dTex& tex)
{
    const u32 n = Emu3dMdlSetCount(set);
    for (u32 i = 0; i < n; ++i) {
        const G3dPart tail = Emu3dDictGetData(set, 8, i);
        const u32 size = tail ? Rd32(tail.bytes(), 0) : 0;
        // A model with an impossible size is skipped, and the rest of the set is still bound.
        if (size >= 64 && size <= tail.size) NNS_G3dBindMdlTex(SubPart(tail, 0, size), tex);
    }
    return true;
}

bool Emu3dBindMdlTexByName(const G3dModel& model, const G3dTex& tex, const Name16* name)
{
    return BindImpl(model, tex, name);
}

// For a file with exactly one texture and one palette, where no names are needed to pair them. It
// fills the record's slot but binds no material; a later bind finds the slot set and keeps this
// image, decoded with the material's bits as 0.
void Emu3dBindSingleTex(const G3dModel& model)
{
    const G3dTex tex = NNS_G3dGetTex(model.file);
    if (!tex || Emu3dDictCount(TexDict(tex)) != 1 || Emu3dDictCount(PlttDict(tex)) != 1) return;
    Emu3dTexPrepareRecords(tex, 0);
    TexVramKey* key = KeyOf(tex);
    if (!key || !key->records || key->count < 1 || key->records[0]->slot) return;
    TexRecord* rec = key->records[0];
    const ByteSpan entry = Emu3dDictGetEntry(TexDict(tex), 0);
    rec->texBlock = tex.file->data + tex.offset;
    rec->paramWord = reinterpret_cast<const u32*>(entry.data);
    rec->format = (Rd32(entry, 0) >> 26) & 7;
    rec->slot = DecodeFor(tex, 0, 0, PaletteData(tex, 8u * Rd16(Emu3dDictGetEntry(PlttDict(tex), 0), 0)));
}

bool NNS_G3dBindMdlPltt(const G3dModel& model, const G3dTex& tex)
{
    Redecode(tex, model, nullptr);
    return true;
}

void Emu3dReplaceMdlTex(const G3dTex& tex, const G3dModel& model, ByteSpan palette) { Redecode(tex, model, &palette); }

TexRecord* Emu3dMdlGetBoundTex(const G3dModel& model, u32 material)
{
    if (!model) return nullptr;
    // find rather than [], which would add an empty entry for every material asked about.
    auto it = model.file->boundTex.find({model.offset, material});
    return it == model.file->boundTex.end() ? nullptr : it->second;
}

bool Emu3dReleaseMdlTexByName(const G3dModel& model, const Name16* name)
{
    if (!model) return true;
    const ByteSpan links = LinkDict(model, 0);
    const u32 n = Emu3dDictCount(links);
    for (u32 i = 0; i < n; ++i) {
        const Name16* linkName = Emu3dDictGetName(links, i);
        // A null name releases every linked texture of the model.
        if (name && (!linkName || std::memcmp(linkName, name, 16) != 0)) continue;
        const ByteSpan list = LinkList(model, links, i);
        for (std::size_t k = 0; k < list.size; ++k) {
            auto it = model.file->boundTex.find({model.offset, list.data[k]});
            if (it == model.file->boundTex.end()) continue;
            Emu3dTexRecordRelease(it->second);
            // With the entry gone, a material listed a second time is not found again, so its
            // reference is dropped once.
            model.file->boundTex.erase(it);
        }
    }
    return true;
}

bool Emu3dReleaseMdlTex(const G3dModel& model) { return Emu3dReleaseMdlTexByName(model, nullptr); }

void Emu3dReleaseMdlSet(const G3dModelSet& set)
{
    const u32 n = Emu3dMdlSetCount(set);
    for (u32 i = 0; i < n; ++i) {
        const G3dPart tail = Emu3dDictGetData(set, 8, i);
        const u32 size = tail ? Rd32(tail.bytes(), 0) : 0;
        if (size >= 64 && size <= tail.size) Emu3dReleaseMdlTex(SubPart(tail, 0, size));
    }
}
