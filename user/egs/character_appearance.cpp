// Lights, colours, transparency, shadows, texture changes and face packs of the character
// manager.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "user/egs/character_mng.h"
#include "user/egs/egs_log.h"

namespace {
constexpr const char* kSrc = "user\\egs\\character_mng";

// The palette bytes of a texture block (count × 8 bytes at the block's palette offset), or
// false when they do not lie inside the block.
bool PaletteBytes(const G3dTex& tex, u8** data, u32* size)
{
    // The outputs are written only on success, so callers preset them to null and 0. The size is
    // worked out in 64 bits and checked against the block before use: a count of 32 gives 256
    // bytes, which is 128 colours of two bytes.
    const ByteSpan b = tex.bytes();
    u16 count = 0;
    u32 offset = 0;
    if (!b.readU16(48, count) || !b.readU32(56, offset)) return false;
    const u64 bytes = static_cast<u64>(count) * 8;
    if (!b.contains(offset, bytes)) return false;
    *data = tex.mutableData() + offset;
    *size = static_cast<u32>(bytes);
    return true;
}
}  // namespace

// Lights and colours. Light operations check the index like every other operation.

void CCharacterMng::enableLights(s32 index) { setLightMask(index, 15); }

void CCharacterMng::disableLights(s32 index) { setLightMask(index, 0); }

void CCharacterMng::setLightMask(s32 index, u32 mask)
{
    // Only the low four bits are kept, one for each of the four lights that setLight accepts (0 to
    // 3). An index with no record in use is ignored.
    if (CharacterRecord* r = used(index)) Emu3dMdlSetMdlLightEnableFlagAll(r->renderObj.model, mask & 15);
}

bool CCharacterMng::isLightEnabled(s32 index)
{
    CharacterRecord* r = used(index);
    // Material 0 stands for the whole model, which holds as long as the mask is set through
    // setLightMask, as that writes all materials. The count is checked first, so a model without
    // materials answers false.
    return r && r->renderObj.model && Emu3dMdlMaterialCount(r->renderObj.model) > 0 &&
           Emu3dMdlGetMatLightEnableFlag(r->renderObj.model, 0) != 0;
}

void CCharacterMng::setLight(s32 index, s32 light, const ds::sys3d::LightDirection& dir, u16 colour)
{
    if (CharacterRecord* r = used(index); r && light >= 0 && light < 4)
        r->renderObj.setLight(static_cast<u32>(light), dir, colour);
}

void CCharacterMng::setDiffuse(s32 index, u16 colour)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setDiffuse(colour);
}

void CCharacterMng::setAmbient(s32 index, u16 colour)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setAmbient(colour);
}

void CCharacterMng::setSpecular(s32 index, u16 colour)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setSpecular(colour);
}

void CCharacterMng::setEmission(s32 index, u16 colour)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setEmission(colour);
}

void CCharacterMng::setFogEnable(s32 index, bool on)
{
    if (CharacterRecord* r = used(index)) Emu3dMdlSetMdlFogEnableFlagAll(r->renderObj.model, on ? 1 : 0);
}

void CCharacterMng::setPolygonMode(s32 index, u32 mode)
{
    // The value goes in as the polygon ID, whatever the method's name suggests.
    if (CharacterRecord* r = used(index)) r->renderObj.setPolygonId(mode);
}

void CCharacterMng::addPaletteColor(s32 index, u16 colour)
{
    ds::sys3d::CModelTexture* tex = getTextureResource(index);
    u8* data = nullptr;
    u32 size = 0;
    if (!tex || !tex->isSetUp() || !PaletteBytes(tex->texture(), &data, &size)) return;
    // The brightened palette goes to the palette upload hook, which does nothing here.
    std::vector<u16> palette(size / 2);
    // Adds the colour to each palette entry channel by channel, five bits each, and stops at 31: a
    // channel of 20 plus 15 gives 31, not 35, which would carry into the next channel. Bit 15 is
    // not kept.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const u16 c = static_cast<u16>(data[2 * i] | (data[2 * i + 1] << 8));
        u16 out = 0;
        for (int shift : {0, 5, 10}) {
            const u32 sum = ((c >> shift) & 31u) + ((colour >> shift) & 31u);
            out = static_cast<u16>(out | (std::min<u32>(sum, 31) << shift));
        }
        palette[i] = out;
    }
}

// Visibility and transparency.

void CCharacterMng::setHidden(s32 index, bool hide)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    // recordFlags holds the wish and is what isHidden reads, so isHidden answers correctly before
    // the model is built.
    r->recordFlags = static_cast<u8>(hide ? (r->recordFlags | RECORD_HIDE) : (r->recordFlags & ~RECORD_HIDE));
    if (!(r->loadFlags & LOAD_MODEL)) return;  // the update applies it once the model is built
    r->renderObj.setHidden(hide);
    r->shadow.enabled = hide ? 0 : 1;
}

bool CCharacterMng::isHidden(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r && (r->recordFlags & RECORD_HIDE) != 0;
}

void CCharacterMng::setAlpha(s32 index, u32 percent)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setAlphaPercent(percent);
}

void CCharacterMng::setAlphaRaw(s32 index, u32 raw)
{
    if (CharacterRecord* r = used(index)) r->renderObj.setAlpha(static_cast<s32>(raw));
}

s32 CCharacterMng::getAlphaPercent(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? static_cast<s32>(r->renderObj.alphaPercent) : 0;
}

s32 CCharacterMng::getAlphaRaw(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? r->renderObj.alpha : 0;
}

// Shadows.

void CCharacterMng::setShadowEnable(s32 index, bool on)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    r->shadow.enabled = on ? 1 : 0;
    r->recordFlags = static_cast<u8>(on ? (r->recordFlags | RECORD_SHADOW) : (r->recordFlags & ~RECORD_SHADOW));
}

bool CCharacterMng::isShadowEnabled(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r && r->shadow.enabled != 0;
}

void CCharacterMng::applyShadowType(CharacterRecord& r)
{
    using S = ds::sys3d::CShadowObject;
    // Types do not follow the order of the shadow sets: type 3 takes set 2, and types 0 and 3
    // differ only in the model. Type 2 switches the shadow off and keeps the old target. Any other
    // value changes nothing here, though setShadowType has already stored it.
    switch (r.shadowType) {
    case 0: r.shadow.setTarget(&r.renderObj, m_shadowSets[0].getModel().model); r.shadow.mode = S::MODE_GROUND; break;
    case 1: r.shadow.setTarget(&r.renderObj, m_shadowSets[1].getModel().model); r.shadow.mode = S::MODE_FOLLOW; break;
    case 2: r.shadow.mode = S::MODE_OFF; break;
    case 3: r.shadow.setTarget(&r.renderObj, m_shadowSets[2].getModel().model); r.shadow.mode = S::MODE_GROUND; break;
    default: break;
    }
}

void CCharacterMng::setShadowType(s32 index, s32 type)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    r->shadowType = static_cast<u8>(type);
    applyShadowType(*r);
}

void CCharacterMng::setShadowAlphaRaw(s32 index, u8 alpha)
{
    if (CharacterRecord* r = used(index)) r->shadow.alpha = static_cast<s8>(alpha);
}

s32 CCharacterMng::getShadowAlphaRaw(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? r->shadow.alpha : -1;
}

void CCharacterMng::setShadowAlpha(s32 index, s32 percent)
{
    // Percent is scaled to 0 to 31 with the fraction dropped: 100 gives 31, and 50 gives 1550 /
    // 100 = 15. Nothing is clamped, so callers must stay within 0 to 100.
    if (CharacterRecord* r = used(index)) r->shadow.alpha = static_cast<s8>(percent * 31 / 100);
}

s32 CCharacterMng::getShadowAlpha(s32 index) const
{
    const CharacterRecord* r = used(index);
    // The way back also rounds down, so a value set as 50 is stored as 15 and read as 1500 / 31 =
    // 48. Reading, changing and setting the percent again and again therefore drifts downwards. -1
    // means that the index has no record in use.
    return r ? r->shadow.alpha * 100 / 31 : -1;
}

void CCharacterMng::setShadowScale(s32 index, const FixedVec3* s)
{
    if (CharacterRecord* r = used(index); r && s) r->shadow.size = *s;
}

void CCharacterMng::getShadowScale(s32 index, FixedVec3* out) const
{
    if (const CharacterRecord* r = used(index); r && out) *out = r->shadow.size;
}

void CCharacterMng::setShadowHeight(s32 index, Fixed32 height)
{
    if (CharacterRecord* r = used(index)) r->shadow.heightOffset = height;
}

void CCharacterMng::setShadowGround(s32 index, ds::sys3d::ShadowGround* ground)
{
    if (CharacterRecord* r = used(index)) r->shadow.ground = ground;
}

void CCharacterMng::setShadowJoint(s32 index, const char* joint, bool follow)
{
    // The joint is kept on the render object, not on the shadow, and so is the switch in
    // setShadowJointOffsetEnable; only the offset itself is in the shadow.
    if (CharacterRecord* r = used(index); r && joint) r->renderObj.setAttachJoint(joint, follow ? 1 : 0);
}

void CCharacterMng::setShadowJointOffset(s32 index, const FixedVec3& offset)
{
    if (CharacterRecord* r = used(index)) r->shadow.jointOffset = offset;
}

void CCharacterMng::setShadowJointOffsetEnable(s32 index, bool on)
{
    if (CharacterRecord* r = used(index)) r->renderObj.attachAdd = on ? 1 : 0;
}

// Textures.

void CCharacterMng::setSubTexture(s32 index, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r || !name) return;
    // The old sub texture goes first so that its reference is given back before subTexture is
    // overwritten. If the new one cannot be had, the character is left without a sub texture.
    releaseSubTexture(index);
    const s32 tex = m_textures.findOrLoad(name, false);
    if (tex == -1) return;
    r->subTexture = static_cast<s8>(tex);
    // While this bit is set pollTextureLoad passes the record by, so it does not bind the main
    // texture over the sub texture.
    r->loadFlags |= LOAD_TEXTURE;
    // A set that is ready is bound at once. Otherwise the cleared bit makes pollSubTextureLoad
    // bind it in a later update, when both model and texture are there.
    if (m_textures.isReady(tex) && (r->loadFlags & LOAD_MODEL))
        bindWhole(*r, tex);
    else
        r->loadFlags &= static_cast<u16>(~LOAD_SUB_TEXTURE);
}

void CCharacterMng::setSubTextureAsync(s32 index, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r || !name) return;
    char key[128];
    // The folder comes from the first letters of the texture's name, so "n001" becomes
    // "/OBJ/NPC/n001". setSubTexture passes the name on as it stands.
    std::snprintf(key, sizeof key, "%s/%s", getModelFolder(name), name);
    const s32 tex = m_textures.findOrLoad(key, true);
    if (tex == -1) return;
    r->subTexture = static_cast<s8>(tex);
    r->loadFlags &= static_cast<u16>(~LOAD_SUB_TEXTURE);
}

void CCharacterMng::releaseSubTexture(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    if (r->subTexture != -1) {
        m_textures.release(r->subTexture);
        r->subTexture = -1;
    }
    r->modelSet.releaseMdlSetTextures();
}

void CCharacterMng::setPaletteTexture(s32 index, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r || !name) return;
    releasePaletteTexture(index);
    const s32 tex = m_textures.findOrLoad(name, false);
    if (tex == -1) return;
    r->paletteTexture = static_cast<s8>(tex);
    if (m_textures.isReady(tex) && (r->loadFlags & LOAD_MODEL))
        bindPalettes(*r, tex);
    else
        r->loadFlags &= static_cast<u16>(~LOAD_PALETTE);
}

void CCharacterMng::setPaletteTextureAsync(s32 index, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r || !name) return;
    char key[128];
    std::snprintf(key, sizeof key, "%s/%s", getModelFolder(name), name);
    const s32 tex = m_textures.findOrLoad(key, true);
    if (tex == -1) return;
    r->paletteTexture = static_cast<s8>(tex);
    r->loadFlags &= static_cast<u16>(~LOAD_PALETTE);
}

void CCharacterMng::rebindPaletteTexture(s32 index)
{
    CharacterRecord* r = used(index);
    if (r && r->paletteTexture != -1 && m_textures.isReady(r->paletteTexture)) bindPalettes(*r, r->paletteTexture);
}

void CCharacterMng::releasePaletteTexture(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    if (r->paletteTexture != -1) {
        m_textures.release(r->paletteTexture);
        r->paletteTexture = -1;
    }
    r->modelSet.releasePltt();
}

void CCharacterMng::releaseMainTexture(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r || r->mainTexture == -1) return;
    releaseSubTexture(index);
    m_textures.release(r->mainTexture);
    r->mainTexture = -1;
}

// Loads "<name>.ntxp.lz" and finds the palettes of both sides. The copy is bounded by the
// smaller of the two palettes.
bool CCharacterMng::paletteSource(s32 index, const char* name, ds::CFileData* file, u8** dst, u32* dstSize)
{
    CharacterRecord* r = used(index);
    if (!r || r->mainTexture == -1 || !name) return false;
    ds::sys3d::CModelTexture* own = getTextureResource(index);
    // mainTexture is set here, so getTextureResource returns the main texture and not the sub
    // texture; dst will point into that set's own data.
    if (!own || !own->isSetUp()) ORV_PANIC(kSrc, "not found dst[ NNSG3dResTex ].");
    char path[128];
    std::snprintf(path, sizeof path, "%s.ntxp.lz", name);
    if (!file->load(path, 1)) ORV_PANIC(kSrc, "TextureDataFile not found.");
    if (!ds::sys3d::CModelTexture::isTextureSet(file->data(), file->size())) ORV_PANIC(kSrc, "not found src[ NNSG3dResTex ].");
    *dst = nullptr;
    *dstSize = 0;
    // The result is not checked: without a valid palette dst stays null and dstSize 0, and the
    // method still returns true. Callers must cope with that.
    PaletteBytes(own->texture(), dst, dstSize);
    return true;
}

void CCharacterMng::loadPaletteFromFile(s32 index, const char* name)
{
    ds::CFileData file;
    u8* dst = nullptr;
    u32 dstSize = 0;
    if (!paletteSource(index, name, &file, &dst, &dstSize)) return;
    ds::sys3d::CModelTexture source;
    source.setup(file.data(), file.size(), false, name);
    u8* src = nullptr;
    u32 srcSize = 0;
    // dst lies in the texture entry's memory, which copies made by setCharacterImpCopy share, so
    // their palette changes too. Nothing is copied if the image was released or either palette is
    // missing.
    if (!m_textures.isImageReleased(m_records[index].mainTexture) && dst && PaletteBytes(source.texture(), &src, &srcSize))
        std::memcpy(dst, src, std::min(srcSize, dstSize));
    source.release();
    file.release();
}

void CCharacterMng::savePalette(s32 index, const char* name)
{
    ds::CFileData file;
    u8* dst = nullptr;
    u32 dstSize = 0;
    // Despite the method's name, the bytes kept are those of the named file; the character's own
    // palette only limits the size.
    if (!paletteSource(index, name, &file, &dst, &dstSize)) return;
    ds::sys3d::CModelTexture source;
    source.setup(file.data(), file.size(), false, name);
    u8* src = nullptr;
    u32 srcSize = 0;
    PaletteBytes(source.texture(), &src, &srcSize);
    CharacterRecord& r = m_records[index];
    // An earlier backup is freed rather than lost.
    if (r.paletteBackup) {
        delete[] r.paletteBackup->data;
        delete r.paletteBackup;
    }
    // With 512 bytes in the file and 256 in the character, 256 are kept. If either palette is
    // missing the size is 0, yet a backup with a one-byte buffer is still made, so a non-null
    // paletteBackup does not mean that it holds colours.
    const u32 size = src ? std::min(srcSize, dstSize) : 0;
    r.paletteBackup = new PaletteBackup{0, new u8[size ? size : 1], size};
    if (size) std::memcpy(r.paletteBackup->data, src, size);
    source.release();
    file.release();
}

void CCharacterMng::freePaletteBackups()
{
    // The null test lets this run after terminate. Records not in use are visited too, which does
    // no harm because resetRecord sets their pointer to null.
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        CharacterRecord& r = m_records[i];
        if (!r.paletteBackup) continue;
        delete[] r.paletteBackup->data;
        delete r.paletteBackup;
        r.paletteBackup = nullptr;
    }
}

void CCharacterMng::requestTextureRelease(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r || r->mainTexture == -1) return;
    if (ds::sys3d::CModelTexture* t = m_textures.getEntry(r->mainTexture); t && t->isSetUp()) t->requestReleaseResource();
}

void CCharacterMng::releaseTextureVram()
{
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        CharacterRecord* r = used(i);
        if (!r || r->mainTexture == -1 || (r->stateFlags & STATE_VRAM_RELEASED)) continue;
        if (m_textures.isImageReleased(r->mainTexture)) continue;
        m_textures.releaseVram(r->mainTexture);
        // The flag marks which characters restoreTextureVram has to bring back, and makes a second
        // call skip them.
        r->stateFlags |= STATE_VRAM_RELEASED;
    }
}

void CCharacterMng::restoreTextureVram(s32 divided)
{
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        CharacterRecord* r = used(i);
        if (!r || r->mainTexture == -1 || !(r->stateFlags & STATE_VRAM_RELEASED)) continue;
        if (m_textures.isImageReleased(r->mainTexture)) continue;
        // Characters can share one texture. The first one restores it; for the others it is
        // already set up and only needs binding to their own model set.
        if (!m_textures.getEntry(r->mainTexture)->isSetUp()) m_textures.restoreVram(r->mainTexture, divided != 0);
        bindWhole(*r, r->mainTexture);
        r->stateFlags &= static_cast<u8>(~STATE_VRAM_RELEASED);
    }
}

void CCharacterMng::reloadTextureVram()
{
    // The release must come first, because the restore only looks at records that it flagged. The
    // 0 asks for a restore that is not divided.
    releaseTextureVram();
    restoreTextureVram(0);
}

// Face packs.

bool CCharacterMng::setChainTexture(s32 index, ds::fs::CMassFile* mass, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r) return false;
    // The old pack is given up before the search, so its slot can be used again at once. If the
    // load then fails, the character has no pack.
    releaseFacePack(*r);
    for (u32 i = 0; i < kFacePacks; ++i) {
        // A slot being read is not loaded yet, so both tests are needed to keep a background read
        // from losing its slot.
        if (m_faces[i].isLoaded() || m_faces[i].isReading()) continue;
        if (!m_faces[i].load(mass, name)) {
            egs::Log("[%s] setChainTexture failed!!\n", name);
            return false;
        }
        r->facePack = static_cast<s8>(i);
        return true;
    }
    egs::Log("ChainTexture is full!!\n");
    return false;
}

bool CCharacterMng::setChainTextureAsync(s32 index, ds::fs::CMassFile* mass, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r || (r->stateFlags & STATE_FACE_READING)) return false;
    releaseFacePack(*r);
    for (u32 i = 0; i < kFacePacks; ++i) {
        if (m_faces[i].isLoaded() || m_faces[i].isReading()) continue;
        if (!m_faces[i].loadAsync(mass, name)) {
            egs::Log("[%s] setChainTexture failed!!\n", name);
            return false;
        }
        // The slot is recorded before its data arrive; until update calls finishAsync, binds
        // through it fail in checkBind.
        r->facePack = static_cast<s8>(i);
        r->stateFlags |= STATE_FACE_READING;
        return true;
    }
    return false;
}

void CCharacterMng::delChainTexture(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    if (r->facePack == -1) {
        egs::Log("[CCharacterMng::delChainTexture()] This Chara has not chainTex!!\n");
        return;
    }
    releaseFacePack(*r);
}

void CCharacterMng::bindChainTexel(s32 index, u32 entry, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    if (r->facePack == -1) {
        egs::Log("has not loaded chainTexture!!\n");
        return;
    }
    if (!m_faces[r->facePack].bindTexel(&r->modelSet, entry, name)) egs::Log("bindChainTexel failed!!\n");
}

void CCharacterMng::bindChainPltt(s32 index, u32 entry, const char* name)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    if (r->facePack == -1) {
        egs::Log("has not loaded chainTexture!!\n");
        return;
    }
    // Changes nothing on the model: only the pack, the model set and the entry are checked.
    if (!m_faces[r->facePack].bindPltt(&r->modelSet, entry, name)) egs::Log("bindChainPltt failed!!\n");
}
