// Records, set-up, the per-frame load polls, deletion and teardown of the character manager.
#include "user/egs/character_mng.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/egs/egs_log.h"

namespace {
constexpr const char* kSrc = "user\\egs\\character_mng";

// Shadow set i is read from kShadowFiles[i].
constexpr const char* kShadowFiles[CCharacterMng::kShadowSets] = {"shadow02.nmdp", "shadow03.nmdp", "shadow01.nmdp"};

// Heap allocation groups the manager works under (no effect on this platform's heaps).
constexpr u16 kGroupRecords = 100;
constexpr u16 kGroupSetup = 101;

// Switches the app heap's group for the length of a scope and puts the old one back on every way
// out, such as the early returns in setCharacter.
class HeapGroup {
public:
    explicit HeapGroup(u16 id) : previous_(ds::CHeap::get_group_id_app()) { ds::CHeap::set_group_id_app(id); }
    ~HeapGroup() { ds::CHeap::set_group_id_app(previous_); }

private:
    u16 previous_;
};

void Path(char* out, std::size_t cap, const char* folder, const char* name)
{
    std::snprintf(out, cap, "%s/%s", folder, name);
}
}  // namespace

Fixed32 CCharacterMng::s_globalScale = 4096;

CCharacterMng& CCharacterMng::instance()
{
    static CCharacterMng manager;
    return manager;
}

CCharacterMng::~CCharacterMng()
{
    if (m_records) terminate();
}

const char* CCharacterMng::getModelFolder(const char* name)
{
    // Tested before the switch, since "sm" is the one prefix of two letters; other names starting
    // with s fall to ".". So "sm01" is a summon and "m021" a monster. A name that starts with a
    // slash also gives ".".
    if (std::strncmp(name, "sm", 2) == 0) return "/ANIMATION/BATTLE/SUMMON";
    switch (name[0]) {
    case 'f': return "/MAP/MENU";
    case 'm': return "/OBJ/MONSTER";
    case 'n': return "/OBJ/NPC";
    case 'o': return "/OBJ/OBJECT";
    case 'p': return "/OBJ/PC";
    case 'v': return "/VIEWER/CHARA2";
    case 'w': return "/OBJ/WEAPON";
    default: return ".";
    }
}

CCharacterMng::CharacterRecord* CCharacterMng::used(s32 index)
{
    // Null for an index that valid refuses and for a record not in use, which lets callers treat
    // old indices as no-ops. A freed index may be given out again, though, and then means the new
    // character.
    return valid(index) && (m_records[index].recordFlags & RECORD_IN_USE) ? &m_records[index] : nullptr;
}

const CCharacterMng::CharacterRecord* CCharacterMng::used(s32 index) const
{
    return valid(index) && (m_records[index].recordFlags & RECORD_IN_USE) ? &m_records[index] : nullptr;
}

bool CCharacterMng::hasLoadFlag(s32 index, u16 bit) const
{
    const CharacterRecord* r = used(index);
    return r && (r->loadFlags & bit) != 0;
}

s32 CCharacterMng::freeRecord() const
{
    if (!m_records) return -1;
    for (s32 i = 0; i < m_maximum; ++i) {
        if (!(m_records[i].recordFlags & RECORD_IN_USE)) return i;
    }
    return -1;
}

ds::sys3d::Scene* CCharacterMng::sceneOf(const CharacterRecord& r) const
{
    return m_scenes[r.sceneIndex == 1 ? 1 : 0];
}

void CCharacterMng::initialize(ds::sys3d::Scene* first, ds::sys3d::Scene* second, u8 maximum)
{
    {
        HeapGroup group(kGroupRecords);
        m_maximum = maximum;
        // At least one record is allocated, so m_records is non-null even for a maximum of 0 and
        // still marks the manager as set up. An earlier array is not freed here: terminate must
        // run before a second initialize.
        m_records = new CharacterRecord[maximum ? maximum : 1];
    }
    m_objects.resetTotal();
    m_motions.reset();
    m_textures.reset();
    for (s32 i = 0; i < m_maximum; ++i) resetRecord(i);
    s_globalScale = 4096;
    m_scenes[0] = first;
    m_scenes[1] = second;
    for (u32 i = 0; i < kShadowSets; ++i) {
        if (!m_shadowFiles[i].load(kShadowFiles[i], 0)) ORV_PANIC(kSrc, "shadow data setup failed.");
        // The set is loaded from the file's data, and the files stay loaded until terminate.
        m_shadowSets[i].load(m_shadowFiles[i].data(), m_shadowFiles[i].size(), kShadowFiles[i]);
    }
    eventFlags[1] = 0;
    eventFlags[2] = 0;
}

void CCharacterMng::resetRecord(s32 index)
{
    if (!valid(index)) return;
    CharacterRecord& r = m_records[index];
    // Nothing is released here: the indices are simply overwritten, so whoever calls this for a
    // live record must give up its references first.
    r.stateFlags = 0;
    r.recordFlags = 0;
    r.shadowType = 1;
    r.objectIndex = -1;
    for (u32 i = 0; i < kMotionSlots; ++i) {
        r.motionIndices[i] = -1;
        r.motionRegistered[i] = 0;
    }
    r.mainTexture = r.subTexture = r.paletteTexture = r.facePack = -1;
    // All bits set means that nothing is pending. A pending load is marked by clearing its bit,
    // and the polls set it again; this is also why isAnyLoading can scan records not in use.
    r.loadFlags = LOAD_ALL;
    std::memset(r.name, 0, sizeof r.name);
    r.shadow.initialize();
    r.shadow.mode = ds::sys3d::CShadowObject::MODE_OFF;
    r.paletteBackup = nullptr;  // callers free it first
    r.sceneIndex = 0;
}

s32 CCharacterMng::setCharacter(const char* model, const char* texture, const char* anim, u32 sceneIndex, u32 mode)
{
    char modelPath[64], texturePath[64], animPath[64];
    Path(modelPath, sizeof modelPath, getModelFolder(model), model);
    // The texture is looked for in the folder that the model's name gives, while setupAsync goes
    // by the texture's own name.
    Path(texturePath, sizeof texturePath, getModelFolder(model), texture);
    Path(animPath, sizeof animPath, getModelFolder(anim), anim);
    HeapGroup group(kGroupSetup);

    const s32 index = freeRecord();
    if (index < 0) {
        egs::Log("[CCharacterMng::setCharacter()] failed!! (character max)\n");
        return -1;
    }
    resetRecord(index);
    CharacterRecord& r = m_records[index];
    std::snprintf(r.name, sizeof r.name, "%s", model);

    // Only mode 1 hands the built paths for model and texture to the pools; the others pass the
    // bare names. Mode 2 differs just in calling load rather than findOrLoad for the texture.
    const s32 object = mode == 1 ? m_objects.findOrLoad(model, modelPath, animPath, false)
                                 : m_objects.setData(model, animPath, false);
    if (object < 0) {
        egs::Log("[CCharacterMng::setCharacter()] failed!!\n");
        resetRecord(index);
        return -1;
    }
    // Pool indices are kept as s8, so they must not go above 127; -1 means none.
    r.objectIndex = static_cast<s8>(object);
    s32 tex;
    if (mode == 2)
        tex = m_textures.load(texture, false);
    else if (mode == 1)
        tex = m_textures.findOrLoadByPath(texture, texturePath, false);
    else
        tex = m_textures.findOrLoad(texture, false);
    r.mainTexture = static_cast<s8>(tex);

    // Must be set before buildCharacter, which gets the record through used and would return at
    // once without it.
    r.recordFlags |= RECORD_IN_USE;
    r.sceneIndex = sceneIndex;
    r.loadFlags |= LOAD_SUB_TEXTURE | LOAD_BIT4 | LOAD_PALETTE;
    buildCharacter(index);
    return index;
}

s32 CCharacterMng::setupAsync(const char* model, const char* texture, const char* anim, u32 sceneIndex,
                              bool ownTexture)
{
    char modelPath[128], texturePath[128], animPath[64];
    Path(modelPath, sizeof modelPath, getModelFolder(model), model);
    Path(texturePath, sizeof texturePath, getModelFolder(texture), texture);
    Path(animPath, sizeof animPath, getModelFolder(anim), anim);

    const s32 index = freeRecord();
    if (index < 0) {
        egs::Log("[CCharacterMng::setCharacterAsync()] failed!! (character max)\n");
        return -1;
    }
    resetRecord(index);
    CharacterRecord& r = m_records[index];
    const s32 object = m_objects.setData(modelPath, animPath, true);
    // The record is not marked in use yet, so on failure it needs no undoing and freeRecord offers
    // it again.
    if (object < 0) {
        egs::Log("[CCharacterMng::setCharacterAsync()] failed!!\n");
        return -1;
    }
    r.objectIndex = static_cast<s8>(object);
    // The cleared bit makes pollModelLoad call buildCharacter once the files are in; nothing is
    // built here.
    r.loadFlags &= static_cast<u16>(~LOAD_MODEL);
    const s32 tex = ownTexture ? m_textures.load(texturePath, true) : m_textures.findOrLoad(texturePath, true);
    r.mainTexture = static_cast<s8>(tex);
    if (tex != -1) r.loadFlags &= static_cast<u16>(~LOAD_TEXTURE);
    r.sceneIndex = sceneIndex;
    r.recordFlags |= RECORD_IN_USE;
    return index;
}

void CCharacterMng::bindWhole(CharacterRecord& r, s32 texture)
{
    if (ds::sys3d::CModelTexture* t = m_textures.getEntry(texture); t && t->isSetUp()) r.modelSet.bindMdlSet(t);
}

void CCharacterMng::bindPalettes(CharacterRecord& r, s32 texture)
{
    if (ds::sys3d::CModelTexture* t = m_textures.getEntry(texture); t && t->isSetUp()) r.modelSet.bindPltt(t);
}

void CCharacterMng::buildCharacter(s32 index)
{
    CharacterRecord* rp = used(index);
    if (!rp) return;
    CharacterRecord& r = *rp;
    // Both bits are set before the data are checked, so a record whose model file is missing
    // counts as loaded and pollModelLoad does not try it again each frame.
    r.loadFlags |= LOAD_MODEL | LOAD_TEXTURE;
    CObjectDataMng::Entry* data = m_objects.entry(r.objectIndex);
    if (!data || !data->files[CObjectDataMng::FILE_MODEL].data()) return;
    ds::CFileData& modelFile = data->files[CObjectDataMng::FILE_MODEL];
    r.modelSet.load(modelFile.data(), modelFile.size(), data->name);
    const G3dModel& model = r.modelSet.getModel().model;
    r.renderObj.setModel(model);

    // The name may hold a folder, as setupAsync passes whole paths, so the special cases compare
    // the part after the last slash: "/OBJ/OBJECT/o032" gives "o032". The first case takes any
    // name starting with "b024_"; the others need the whole name.
    const char* slash = std::strrchr(data->name, '/');
    const char* base = slash ? slash + 1 : data->name;
    if (std::strncmp(base, "b024_", 5) == 0)
        r.renderObj.setDrawOrder(-1);
    else if (std::strcmp(base, "o032") == 0 || std::strcmp(base, "o600") == 0)
        r.renderObj.setDrawOrder(1);

    r.shadow.initialize();
    r.shadow.setTarget(&r.renderObj, m_shadowSets[1].getModel().model);
    r.shadow.mode = ds::sys3d::CShadowObject::MODE_FOLLOW;

    // A model with textures of its own keeps them, and the main texture is not bound here.
    if (!r.modelSet.hasTexture() && r.mainTexture != -1) {
        if (m_textures.isReady(r.mainTexture))
            bindWhole(r, r.mainTexture);
        else
            r.loadFlags &= static_cast<u16>(~LOAD_TEXTURE);
    }

    r.motionSet.initialize(model);
    r.motionSet.setRenderObject(&r.renderObj);
    // Motions held before the model existed are registered by the update.
    for (u32 i = 0; i < kMotionSlots; ++i) {
        // The motion set is started anew above, so earlier registration marks are dropped and
        // pollMotionLoad adds every held motion again.
        if (r.motionIndices[i] != -1) {
            r.motionRegistered[i] = 0;
            r.loadFlags &= static_cast<u16>(~LOAD_MOTION);
        }
    }

    ds::CFileData& anim = data->files[CObjectDataMng::FILE_ANIM];
    if (anim.data()) {
        r.animSet.load(anim.data(), anim.size(), model, r.modelSet.getModel().texture);
        r.animSet.addTo(&r.renderObj);
        r.animSet.setLoop(true, ds::sys3d::CAnimSet::kAllKinds);
        r.animSet.setFrameAll(0, ds::sys3d::CAnimSet::kAllKinds);
    }

    if (ds::sys3d::Scene* scene = sceneOf(r)) {
        scene->addRenderObject(&r.renderObj, kCharacterLayer);
        scene->addRenderObject(&r.shadow, kShadowLayer);
        // Remembers the scene that really holds the objects, so removeFromScene does not depend on
        // sceneIndex.
        r.drawnIn = scene;
    }
}

s32 CCharacterMng::setCharacterImpCopy(s32 source, u32 sceneIndex)
{
    if (source == -1) return -1;
    const CharacterRecord* src = used(source);
    if (!src) return -1;
    const s32 index = freeRecord();
    if (index < 0) {
        egs::Log("[CCharacterMng::setCharacterImpCopy()] failed!! (character max)\n");
        return -1;
    }
    resetRecord(index);
    CharacterRecord& r = m_records[index];
    // The copy shares the model files and main texture by reference but gets its own model set and
    // render object from buildCharacter. Sub texture, palette, motions and face pack are not taken
    // over.
    if (!m_objects.addRef(src->objectIndex)) ORV_PANIC(kSrc, "setCharacterImpCopy obj error %d !\n", source);
    r.objectIndex = src->objectIndex;
    if (src->mainTexture != -1 && m_textures.addRef(src->mainTexture)) r.mainTexture = src->mainTexture;
    r.recordFlags |= RECORD_IN_USE;
    r.sceneIndex = sceneIndex;
    r.loadFlags |= LOAD_SUB_TEXTURE | LOAD_BIT4 | LOAD_PALETTE;
    buildCharacter(index);
    return index;
}

void CCharacterMng::removeFromScene(CharacterRecord& r)
{
    if (!r.drawnIn) return;
    r.drawnIn->removeRenderObject(&r.renderObj);
    r.drawnIn->removeRenderObject(&r.shadow);
    r.drawnIn = nullptr;
}

void CCharacterMng::releaseRecordData(CharacterRecord& r)
{
    // The scene was given the addresses of renderObj and shadow, so they leave it before they are
    // taken down. Pool references are not given up here: deleteCharacter does so one by one, and
    // terminate resets the pools whole.
    removeFromScene(r);
    r.renderObj.releaseModel();
    r.shadow.initialize();
    r.animSet.cleanup();
    r.motionSet.clear();
    r.modelSet.release();
    if (r.paletteBackup) {
        delete[] r.paletteBackup->data;
        delete r.paletteBackup;
        r.paletteBackup = nullptr;
    }
}

void CCharacterMng::releaseFacePack(CharacterRecord& r)
{
    if (r.facePack < 0 || r.facePack >= static_cast<s8>(kFacePacks)) return;
    sys::ChainTextureManager& pack = m_faces[r.facePack];
    // A pack still being read has no data set up, so only its file is released. Clearing the
    // reading mark then makes the slot free for setChainTexture.
    if (pack.isLoaded())
        pack.release();
    else
        pack.releaseFile();
    pack.clearReading();
    r.facePack = -1;
    r.stateFlags &= static_cast<u8>(~STATE_FACE_READING);
}

void CCharacterMng::deleteCharacter(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return;
    // The model, animation and motion sets were loaded from files held by the pools, so they go
    // before the references. resetRecord comes last because it wipes the indices needed on the
    // way.
    releaseRecordData(*r);
    m_objects.initValue(r->objectIndex);
    for (u32 i = 0; i < kMotionSlots; ++i) {
        if (r->motionIndices[i] != -1) m_motions.release(r->motionIndices[i]);
    }
    for (s8 t : {r->mainTexture, r->subTexture, r->paletteTexture}) {
        if (t != -1) m_textures.release(t);
    }
    releaseFacePack(*r);
    resetRecord(index);
}

bool CCharacterMng::isLoading(s32 index) const
{
    const CharacterRecord* r = used(index);
    // Only model and main texture count; a sub texture, palette or motion still on its way does
    // not.
    return r && (r->loadFlags & (LOAD_MODEL | LOAD_TEXTURE)) != (LOAD_MODEL | LOAD_TEXTURE);
}

bool CCharacterMng::isAnyLoading() const
{
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        if ((m_records[i].loadFlags & (LOAD_MODEL | LOAD_TEXTURE)) != (LOAD_MODEL | LOAD_TEXTURE)) return true;
    }
    return false;
}

bool CCharacterMng::isAnyMotionLoading() const
{
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        if (!(m_records[i].loadFlags & LOAD_MOTION)) return true;
    }
    return false;
}

const char* CCharacterMng::getName(s32 index) const
{
    const CharacterRecord* r = used(index);
    return r ? r->name : nullptr;
}

ds::sys3d::CModel* CCharacterMng::getModel(s32 index)
{
    CharacterRecord* r = used(index);
    return r ? &r->modelSet.getModel() : nullptr;
}

ds::sys3d::CModelTexture* CCharacterMng::getTextureResource(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return nullptr;
    if (r->mainTexture != -1) return m_textures.getEntry(r->mainTexture);
    if (r->subTexture != -1) return m_textures.getEntry(r->subTexture);
    return nullptr;
}

bool CCharacterMng::pollModelLoad(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return true;
    if ((r->loadFlags & LOAD_MODEL) || !m_objects.isDone(r->objectIndex)) return false;
    buildCharacter(index);
    // Applies a setHidden made while the model was loading, which could only store its flag.
    setHidden(index, (r->recordFlags & RECORD_HIDE) != 0);
    return true;
}

bool CCharacterMng::pollTextureLoad(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return true;
    if ((r->loadFlags & LOAD_TEXTURE) || !(r->loadFlags & LOAD_MODEL) || !m_textures.isReady(r->mainTexture))
        return false;
    bindWhole(*r, r->mainTexture);
    r->loadFlags |= LOAD_TEXTURE;
    return true;
}

bool CCharacterMng::pollMotionLoad(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return true;
    if (r->loadFlags & LOAD_MOTION) return false;
    bool waiting = false;
    for (u32 i = 0; i < kMotionSlots; ++i) {
        // Motions are registered one by one as they arrive, and LOAD_MOTION is set only when none
        // is left. With slots 0 and 2 held and only 0 done, this call adds 0 and returns false; a
        // later one skips it and adds 2.
        if (r->motionIndices[i] == -1 || r->motionRegistered[i]) continue;
        // Motions are registered on the built model only.
        if (!m_motions.isDone(r->motionIndices[i]) || !(r->loadFlags & LOAD_MODEL)) {
            waiting = true;
            continue;
        }
        const CMotionDataMng::Entry* e = m_motions.entry(r->motionIndices[i]);
        ds::CFileData& file = const_cast<ds::CFileData&>(e->file);
        r->motionSet.add(file.data(), file.size(), e->name);
        r->motionRegistered[i] = 1;
    }
    if (waiting) return false;
    r->loadFlags |= LOAD_MOTION;
    return true;
}

bool CCharacterMng::pollSubTextureLoad(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return true;
    if ((r->loadFlags & LOAD_SUB_TEXTURE) || !(r->loadFlags & LOAD_MODEL) || !m_textures.isReady(r->subTexture))
        return false;
    bindWhole(*r, r->subTexture);
    r->loadFlags |= LOAD_SUB_TEXTURE;
    return true;
}

bool CCharacterMng::pollPaletteTextureLoad(s32 index)
{
    CharacterRecord* r = used(index);
    if (!r) return true;
    // The palette waits until the model is built and neither texture is pending, so that it is
    // bound after them.
    constexpr u16 kNeeded = LOAD_MODEL | LOAD_TEXTURE | LOAD_SUB_TEXTURE;
    if ((r->loadFlags & LOAD_PALETTE) || (r->loadFlags & kNeeded) != kNeeded ||
        !m_textures.isReady(r->paletteTexture))
        return false;
    bindPalettes(*r, r->paletteTexture);
    r->loadFlags |= LOAD_PALETTE;
    return true;
}

void CCharacterMng::update()
{
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        CharacterRecord& r = m_records[i];
        if (!(r.recordFlags & RECORD_IN_USE)) continue;
        // A model built further down in this pass is first stepped in the next update, so its
        // animations start from the frame 0 set by buildCharacter.
        if (r.loadFlags & LOAD_MODEL) {
            r.animSet.update();
            r.motionSet.update();
        }
        // Model first: the polls after it test LOAD_MODEL, so a model built now can get its
        // textures, motions and palette in the same pass.
        pollModelLoad(i);
        pollTextureLoad(i);
        pollMotionLoad(i);
        pollSubTextureLoad(i);
        pollPaletteTextureLoad(i);
        if (r.facePack != -1 && (r.stateFlags & STATE_FACE_READING) && m_faces[r.facePack].isReadDone()) {
            m_faces[r.facePack].finishAsync();
            r.stateFlags &= static_cast<u8>(~STATE_FACE_READING);
        }
    }
}

void CCharacterMng::terminate()
{
    for (s32 i = 0; m_records && i < m_maximum; ++i) {
        CharacterRecord& r = m_records[i];
        if (!(r.recordFlags & RECORD_IN_USE)) continue;
        releaseRecordData(r);
        resetRecord(i);
    }
    for (u32 i = 0; i < kShadowSets; ++i) {
        m_shadowSets[i].release();
        m_shadowFiles[i].release();
    }
    eventFlags[1] = 0;
    eventFlags[2] = 0;
    m_objects.initAll();
    m_motions.reset();
    m_textures.reset();
    for (sys::ChainTextureManager& pack : m_faces) {
        pack.release();
        pack.releaseFile();
        pack.clearReading();
        pack.clear();
    }
    delete[] m_records;
    // With null here the record loops end at once, and the destructor does not call terminate
    // again.
    m_records = nullptr;
    m_maximum = 0;
}
