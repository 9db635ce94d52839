// The handheld's 3D resource files on the PC: blocks, models, name dictionaries, texture
// blocks, binding of model materials to decoded textures (reference-counted texture records
// in place of texture memory), render and animation objects, and the material setters.
//
// Files keep their offsets: nothing is written into a file except the material fields the
// setters and alpha animations change. What the handheld stored as pointers inside the data
// (the bound texture record of a material, the texture keys of a texture block) lives in side
// tables of the G3dFile. Every offset, index and count read from a file is checked against the
// bytes held; a reader that finds a bad one returns its failure value, and the drawing walkers
// stop through a fatal check that names the file.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/math/matrix.h"

// A name of a dictionary: 16 bytes, zero-padded.
struct Name16 {
    char c[16];
};
static_assert(sizeof(Name16) == 16);
Name16 MakeName16(const char* s);

struct TexVramKey;

// A loaded resource file. The bytes belong to the caller and must outlive it; they are read
// in place and changed only by the material setters and alpha animations.
struct G3dFile {
    u8* data = nullptr;
    std::size_t size = 0;
    std::string name;
    // Bound texture record of each (model offset, material index).
    std::map<std::pair<u32, u32>, TexRecord*> boundTex;
    // Texture keys of each texture block (by block offset): plain and 4x4.
    std::map<u32, std::pair<TexVramKey*, TexVramKey*>> texKeys;

    ByteSpan bytes() const { return ByteSpan(data, size); }
};
// Checks the block table (every block offset inside the file); null when the file is not a
// resource file. name is used by fatal checks.
G3dFile* Emu3dOpenFile(void* data, std::size_t size, const char* name);
// Releases the side state (drops every bound texture record) and the object.
void Emu3dCloseFile(G3dFile* file);

// Handles of parts of a file: the file and the part's byte range inside it.
struct G3dPart {
    G3dFile* file = nullptr;
    u32 offset = 0;
    u32 size = 0;
    explicit operator bool() const { return file != nullptr; }
    ByteSpan bytes() const { return file ? ByteSpan(file->data + offset, size) : ByteSpan(); }
    u8* mutableData() const { return file ? file->data + offset : nullptr; }
};
using G3dModel = G3dPart;
using G3dModelSet = G3dPart;
using G3dTex = G3dPart;

// Dictionaries (a span starting at the dictionary).
s32 Emu3dDictFind(ByteSpan dict, const Name16* name);
// Count of entries (0 for a bad dictionary).
u32 Emu3dDictCount(ByteSpan dict);
// Name of entry i, or null.
const Name16* Emu3dDictGetName(ByteSpan dict, u32 i);
// The entry's data (entry size bytes), empty when out of range.
ByteSpan Emu3dDictGetEntry(ByteSpan dict, u32 i);
// The entry's first word as an offset from the holder, resolved as a part of at least 4 bytes
// running to the holder's end; an empty part when out of range.
G3dPart Emu3dDictGetData(const G3dPart& holder, u32 dictOffset, u32 i);

// Resources.
G3dTex NNS_G3dGetTex(G3dFile* file);
G3dModelSet Emu3dGetMdlSet(G3dFile* file);
G3dModel Emu3dGetMdlByIdx(G3dFile* file, u32 i);
u32 Emu3dMdlSetCount(const G3dModelSet& set);
s32 Emu3dMdlSetFindByName(const G3dModelSet& set, const Name16* name);
s32 Emu3dFindMatByName(const G3dModel& model, s32* outIndex, const char* name);
ByteSpan Emu3dGetMdlInfo(const G3dModel& model);
G3dPart Emu3dGetNodeInfo(const G3dModel& model);
G3dPart Emu3dGetMatBlock(const G3dModel& model);
u32 Emu3dMdlMaterialCount(const G3dModel& model);
// The material record i (at least 44 bytes), or an empty part.
G3dPart Emu3dMdlGetMaterial(const G3dModel& model, u32 i);
u32 Emu3dTexGetRequiredSize(const G3dTex& tex);
u32 Emu3dTex4x4GetRequiredSize(const G3dTex& tex);
u32 Emu3dPlttGetRequiredSize(const G3dTex& tex);

// Texture keys and binding.
struct TexVramKey {
    TexRecord** records = nullptr;  // one per texture of the block, null until first bound
    u32 count = 0;
    u32 is4x4 = 0;
};
TexVramKey* NNS_GfdAllocLnkTexVram(u32 size, bool is4x4, u32 options);
s32 NNS_GfdFreeTexVram(TexVramKey* key);
void Emu3dTexSetTexKey(const G3dTex& tex, TexVramKey* key, TexVramKey* key4x4);
void Emu3dTexReleaseTexKey(const G3dTex& tex, TexVramKey** key, TexVramKey** key4x4);
void Emu3dTexPrepareRecords(const G3dTex& tex, u32 unused);
bool NNS_G3dBindMdlTex(const G3dModel& model, const G3dTex& tex);
bool NNS_G3dBindMdlSet(const G3dModelSet& set, const G3dTex& tex);
bool Emu3dBindMdlTexByName(const G3dModel& model, const G3dTex& tex, const Name16* name);
void Emu3dBindSingleTex(const G3dModel& model);
bool NNS_G3dBindMdlPltt(const G3dModel& model, const G3dTex& tex);
void Emu3dReplaceMdlTex(const G3dTex& tex, const G3dModel& model, ByteSpan palette);
bool Emu3dReleaseMdlTex(const G3dModel& model);
bool Emu3dReleaseMdlTexByName(const G3dModel& model, const Name16* name);
void Emu3dReleaseMdlSet(const G3dModelSet& set);
// The record bound to material i of the model, or null.
TexRecord* Emu3dMdlGetBoundTex(const G3dModel& model, u32 material);
// Drops one reference; at zero removes the slot and frees the record.
void Emu3dTexRecordRelease(TexRecord* record);

// Animation objects. The resource is a span of the animation's bytes.
struct AnmObj {
    Fixed32 frame = 0;
    Fixed32 ratio = 0;
    ByteSpan resource;
    AnmObj* next = nullptr;
    G3dTex tex;
    u8 priority = 0;
};
AnmObj* Emu3dAllocAnmObj();
void Emu3dFreeAnmObj(AnmObj* anm);
void Emu3dAnmObjInit(AnmObj* anm, ByteSpan resource, const G3dModel& model, const G3dTex& tex);
Fixed32 Emu3dAnmObjGetNumFrame(const AnmObj* anm);
void Emu3dAnmObjSetRatio(AnmObj* anm, Fixed32 ratio);
void Emu3dAnmObjSetFrame(AnmObj* anm, Fixed32 frame);

// Render objects and the draw callbacks' context.
struct RenderObj;
struct RenderCallbackContext;
using RenderCallback = void (*)(RenderCallbackContext* ctx);
inline constexpr u32 kRenderHookSlots = 32;
struct RenderCallbackContext {
    RenderObj* renderObj = nullptr;
    RenderCallback hooks[kRenderHookSlots] = {};
    u8 hookFlags[kRenderHookSlots] = {};
    u32 currentNode = 0;
};
inline constexpr u32 kJointResultBytes = 88;
enum : u32 { RENDEROBJ_FLAG_RECORD_JOINTS = 1 };
struct RenderObj {
    u32 flags = 0;
    G3dModel model;
    AnmObj* matAnm = nullptr;
    AnmObj* jntAnm = nullptr;
    AnmObj* visAnm = nullptr;
    RenderCallback callback = nullptr;
    u8 callbackCommand = 0;
    u8 callbackTiming = 0;
    RenderCallback initCallback = nullptr;
    u8* jointBuffer = nullptr;
    std::size_t jointBufferSize = 0;
};
u8* Emu3dAllocJointBuffer(const G3dModel& model, std::size_t* outSize);
void Emu3dRenderObjInit(RenderObj* obj, const G3dModel& model);
G3dModel Emu3dRenderObjGetModel(const RenderObj* obj);
void Emu3dRenderObjAddAnmObj(RenderObj* obj, AnmObj* anm);
void Emu3dRenderObjRemoveAnmObj(RenderObj* obj, AnmObj* anm);
void Emu3dRenderObjSetFlag(RenderObj* obj, u32 bits);
void Emu3dRenderObjResetFlag(RenderObj* obj, u32 bits);
void Emu3dRenderObjSetCallBack(RenderObj* obj, RenderCallback fn, u32 unused, u8 command, u8 timing);
void Emu3dRenderObjResetCallBack(RenderObj* obj);
void Emu3dRenderObjSetInitCallBack(RenderObj* obj, RenderCallback fn);
void Emu3dRenderObjSetJntAnmBuffer(RenderObj* obj, u8* buffer, std::size_t size);
void Emu3dRenderObjClearJntAnmBuffer(RenderObj* obj);
void Emu3dSetRenderHook(RenderCallbackContext* ctx, RenderCallback fn, u8 slot, u8 flag);
u8 Emu3dRSGetCurrentNode(const RenderCallbackContext* ctx);

// Material setters: they change the resource in memory, so every render object of the model
// sees the change. Out-of-range materials are ignored (getters give 0).
void Emu3dMdlSetMatAlpha(const G3dModel& m, u32 mat, u32 alpha);
void Emu3dMdlSetMdlAlphaAll(const G3dModel& m, u32 alpha);
void Emu3dMdlSetMatLightEnableFlag(const G3dModel& m, u32 mat, u32 flags);
void Emu3dMdlSetMdlLightEnableFlagAll(const G3dModel& m, u32 flags);
void Emu3dMdlSetMatPolygonMode(const G3dModel& m, u32 mat, u32 mode);
void Emu3dMdlSetMatCullMode(const G3dModel& m, u32 mat, u32 cull);
void Emu3dMdlSetMatXLDepthUpdate(const G3dModel& m, u32 mat, u32 on);
void Emu3dMdlSetMdlXLDepthUpdateAll(const G3dModel& m, u32 on);
void Emu3dMdlSetMdlFogEnableFlagAll(const G3dModel& m, u32 on);
void Emu3dMdlSetMatPolygonID(const G3dModel& m, u32 mat, u32 id);
void Emu3dMdlSetMdlDiffAll(const G3dModel& m, u16 diffuse);
void Emu3dMdlSetMdlAmbAll(const G3dModel& m, u16 ambient);
void Emu3dMdlSetMdlSpecAll(const G3dModel& m, u16 specular);
void Emu3dMdlSetMdlEmiAll(const G3dModel& m, u16 emission);
void Emu3dMdlClearPolygonModeMaskAll(const G3dModel& m);
void Emu3dMdlSetLightEnableMaskAll(const G3dModel& m);
void Emu3dMdlSetPolygonModeMaskAll(const G3dModel& m);
u32 Emu3dMdlGetMatAlpha(const G3dModel& m, u32 mat);
u32 Emu3dMdlGetMatLightEnableFlag(const G3dModel& m, u32 mat);
