/*
 * Loads one model of a 3D resource file, uploads the file's texture block under keys this object
 * owns, and switches the model set between that block and textures lent through ITexture. load()
 * comes first, since the other calls work on the file and texture it stores; release() frees the
 * keys and clears those fields. A list shared by all CModel objects counts the users of each model
 * set, which decides whether release() also takes the set's textures off.
 */
#include "system/ds/sys3d/model/ds_sys3d_model.h"

#include <cstdio>

#include "platform/base/panic.h"

namespace ds::sys3d {
namespace {

constexpr const char* kSource = "system/ds/sys3d/ds_sys3d_model";

// Texture reference list: users of each model set, newest node first.
struct TexRefNode {
    const u8* modelSet;
    u32 count;
    TexRefNode* next;
};
TexRefNode* g_texRefs = nullptr;

// The address of the set's bytes is the list key, so two G3dModelSet values over the same bytes
// count as one set.
const u8* SetAddress(const G3dModelSet& set) { return set ? set.bytes().data : nullptr; }

// Returns the set's node or null. link receives the pointer that leads to the node, either the
// list head or a next field, so DropRef() can unlink it without keeping a predecessor.
TexRefNode* FindNode(const u8* set, TexRefNode*** link = nullptr)
{
    TexRefNode** p = &g_texRefs;
    for (; *p; p = &(*p)->next)
        if ((*p)->modelSet == set) break;
    if (link) *link = p;
    return *p;
}

void AddRef(const G3dModelSet& set)
{
    if (TexRefNode* n = FindNode(SetAddress(set))) {
        ++n->count;
        return;
    }
    g_texRefs = new TexRefNode{SetAddress(set), 1, g_texRefs};
}

// Drops one user; true when none is left (or the set had no node).
bool DropRef(const G3dModelSet& set)
{
    TexRefNode** link = nullptr;
    TexRefNode* n = FindNode(SetAddress(set), &link);
    if (!n) return true;
    // With two users, the first drop goes from 2 to 1 and returns false; the second reaches 0,
    // removes the node and returns true.
    if (--n->count != 0) return false;
    *link = n->next;
    delete n;
    return true;
}

// Takes six 16-bit values at offsets 44 to 54 of the model's bytes and the 32-bit scale at 56. The
// casts restore the sign: 0xF000 becomes -4096.
void ReadBox(const G3dModel& model, ModelBox* box)
{
    const ByteSpan b = model.bytes();
    u16 v[6] = {};
    for (int i = 0; i < 6; ++i) b.readU16(44 + 2 * i, v[i]);
    u32 scale = 0;
    b.readU32(56, scale);
    *box = {static_cast<s16>(v[0]), static_cast<s16>(v[1]), static_cast<s16>(v[2]),
            static_cast<s16>(v[3]), static_cast<s16>(v[4]), static_cast<s16>(v[5]), static_cast<Fixed32>(scale)};
}

}  // namespace

u32 TexRefCount(const G3dModelSet& set)
{
    const TexRefNode* n = FindNode(SetAddress(set));
    return n ? n->count : 0;
}

u32 TexRefNodeCount()
{
    u32 n = 0;
    for (const TexRefNode* p = g_texRefs; p; p = p->next) ++n;
    return n;
}

void CModel::load(G3dFile* resourceFile, u32 index)
{
    modelFile = resourceFile;
    texture = NNS_G3dGetTex(resourceFile);
    AddRef(Emu3dGetMdlSet(resourceFile));
    // A file without a texture block skips the upload, so the model owns no keys and hasTexture()
    // stays false.
    if (texture) uploadTexture(texture, true);
    model = Emu3dGetMdlByIdx(resourceFile, index);
    if (!model) OS_PanicHalt(kSource, __LINE__, "model not found");
    ReadBox(model, &box);
}

// Nulling each key after it is freed lets uploadTexture() and release() both call this without
// freeing a key twice.
void CModel::freeOwnKeys()
{
    for (TexVramKey** k : {&m_texKey, &m_tex4x4Key}) {
        if (*k && NNS_GfdFreeTexVram(*k) != 0) OS_PanicHalt(kSource, __LINE__, "NNS_GfdFreeTexVram failed");
        *k = nullptr;
    }
}

void CModel::uploadTexture(const G3dTex& tex, bool bind)
{
    const u32 texSize = Emu3dTexGetRequiredSize(tex);
    const u32 tex4x4Size = Emu3dTex4x4GetRequiredSize(tex);
    (void)Emu3dPlttGetRequiredSize(tex);  // palettes need no key on this platform
    // Keys of an earlier upload would otherwise hold their textures for good.
    if (tex) {
        auto it = tex.file->texKeys.find(tex.offset);
        if (it != tex.file->texKeys.end() && it->second.first == m_texKey) Emu3dTexReleaseTexKey(tex, nullptr, nullptr);
    }
    // Must come after the comparison above, which needs m_texKey to tell whether the block still
    // holds this model's key.
    freeOwnKeys();
    std::printf("[Befor]$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$\n");
    m_texKey = NNS_GfdAllocLnkTexVram(texSize, false, 0);
    // A block without 4x4 texels leaves this key null; the check below treats null as a failure
    // only when the size is not 0.
    if (tex4x4Size != 0) m_tex4x4Key = NNS_GfdAllocLnkTexVram(tex4x4Size, true, 0);
    std::printf("[After]$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$\n");
    if (!m_texKey) OS_PanicHalt(kSource, __LINE__, "Failed Alloc Texel Vram!!\n");
    if (tex4x4Size != 0 && !m_tex4x4Key) OS_PanicHalt(kSource, __LINE__, "Failed alloc 4x4Texel Vram!!\n");
    Emu3dTexSetTexKey(tex, m_texKey, m_tex4x4Key);
    Emu3dTexPrepareRecords(tex, 0);
    if (bind && !NNS_G3dBindMdlSet(Emu3dGetMdlSet(modelFile), tex))
        OS_PanicHalt(kSource, __LINE__, "Failed assertion result");
}

void CModel::release()
{
    // Looked up first, while modelFile is still set; both the user count and the texture release
    // need the set.
    const G3dModelSet set = Emu3dGetMdlSet(modelFile);
    if (DropRef(set)) Emu3dReleaseMdlSet(set);
    if (texture) {
        // The block's keys are taken out only when they are this model's (another model of
        // the same file may have stored its own since).
        auto it = texture.file->texKeys.find(texture.offset);
        if (it != texture.file->texKeys.end() && it->second.first == m_texKey)
            Emu3dTexReleaseTexKey(texture, nullptr, nullptr);
    }
    // Runs even when the block now holds another model's keys, because these two were allocated by
    // this object.
    freeOwnKeys();
    modelFile = nullptr;
    model = {};
    texture = {};
    box = {};
}

// The argument is not used. A missing set is fatal here, so the bind methods need no check of
// their own.
G3dModelSet CModel::modelSet(const char*) const
{
    const G3dModelSet set = Emu3dGetMdlSet(modelFile);
    if (!set) OS_PanicHalt(kSource, __LINE__, "Not Found ModelSet Resource.");
    return set;
}

namespace {
// Visits the models by index and skips an index that yields none, so fn gets only valid models.
template <typename Fn>
void ForEachModel(G3dFile* file, const G3dModelSet& set, Fn fn)
{
    const u32 n = Emu3dMdlSetCount(set);
    for (u32 i = 0; i < n; ++i)
        if (const G3dModel m = Emu3dGetMdlByIdx(file, i)) fn(m);
}
}  // namespace

void CModel::bindPltt(ITexture* t)
{
    const G3dModelSet set = modelSet("bindPltt");
    // Palettes need no release on this platform.
    ForEachModel(modelFile, set, [&](const G3dModel& m) { t->bindPltt(m); });
}

void CModel::bindPlttByName(ITexture* t, const char* name)
{
    const G3dModelSet set = modelSet("bindPlttByName");
    ForEachModel(modelFile, set, [&](const G3dModel& m) { t->bindPlttByName(m, name); });
}

void CModel::bindTex(ITexture* t)
{
    const G3dModelSet set = modelSet("bindTex");
    ForEachModel(modelFile, set, [&](const G3dModel& m) {
        // The current texture comes off before the borrowed one goes on; bindTexByName() and
        // bindMdlSet() keep the same order.
        Emu3dReleaseMdlTex(m);
        t->bindTex(m);
    });
}

void CModel::bindTexByName(ITexture* t, const char* name)
{
    const G3dModelSet set = modelSet("bindTexByName");
    const Name16 n = MakeName16(name);
    ForEachModel(modelFile, set, [&](const G3dModel& m) {
        Emu3dReleaseMdlTexByName(m, &n);
        t->bindTexByName(m, name);
    });
}

// Acts on the whole set in one step, so other CModel objects sharing the set change with it.
void CModel::bindMdlSet(ITexture* t)
{
    const G3dModelSet set = modelSet("bindMdlSet");
    Emu3dReleaseMdlSet(set);
    t->bindMdlSet(set);
}

// CModelSet::releaseTexResource() calls this before it cuts the file, so that the set is left on
// its own block and not on a borrowed one.
void CModel::rebindTexture()
{
    const G3dModelSet set = Emu3dGetMdlSet(modelFile);
    Emu3dReleaseMdlSet(set);
    NNS_G3dBindMdlSet(set, texture);
}

}  // namespace ds::sys3d
