// The stage manager's life cycle, single-model stages (towns, dungeons, battle backgrounds,
// event sets), the stage motion and the toon fade.
#include "user/egs/stage_mng.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/egs/egs_log.h"

namespace {
constexpr const char* kSrc = "user\\egs\\stage_mng";
// The texture budget for one stage. setupVramBanks reserves what the model leaves of it: a texture
// of 0x8000 bytes leaves 0x18000.
constexpr u32 kTexReserveTotal = 0x20000;
constexpr u32 kPlttReserveTotal = 8544;
constexpr u16 kGroupStage = 20;
constexpr u16 kGroupFiles = 22;

enum FileSlot { FILE_MODEL = 0, FILE_ANIM = 1, FILE_COLLISION = 2 };

// A file of length zero counts as missing, so an empty file is skipped just like an absent one.
bool Exists(const char* name) { return ds::g_File.getFileSize(name) != 0; }
}  // namespace

u32 CStageMng::s_firstChunkSize = 4096;
s32 CStageMng::s_collisionCountdown = 0;

CStageMng& CStageMng::instance()
{
    static CStageMng manager;
    return manager;
}

CStageMng::~CStageMng()
{
    if (m_loaded) releaseStage();
}

// Clears only the streaming state and frees nothing. The chips, their buffers and m_loaded are
// left alone, so releaseStage frees the field resources before it comes here.
void CStageMng::resetState()
{
    m_kind = KIND_NONE;
    m_streamState = 0;
    m_flags = 0;
    m_centreChip = m_currentChip = -1;
    m_position = m_previous = {0, 0, 0};
    m_streamedChip = -1;
    std::memset(m_grid, 0, sizeof m_grid);
}

void CStageMng::fillToonTable(u16 colour)
{
    u16 table[kToonEntries];
    // With one colour in all 32 entries, the toon lookup gives the same tint at every brightness
    // step.
    for (u16& t : table) t = colour;
    Geo3dSetToonTable(table);
}

// Marks the manager as empty without freeing a stage. A loaded stage must go through releaseStage
// first, because once m_loaded is 0 that method returns at once.
void CStageMng::initialize(ds::sys3d::Scene* scene)
{
    resetState();
    m_scene = scene;
    m_loaded = 0;
    m_motionIndex = -1;
    m_toonEnabled = 0;
    m_toonStart = m_toonCurrent = m_toonTarget = kToonWhite;
    m_toonCounter = m_toonCount = 0;
    fillToonTable(kToonWhite);
    // The reader's work memory is kept while a stream is still running.
    if (!m_reader.isStreaming()) m_reader.releaseWorkMass();
}

// Scans the name for the first letter that marks a stage type, so a prefix without such letters is
// skipped: "./t01" passes '.' and '/' and hands "t01" to the town set-up. A field gets the whole
// name instead. A name with none of the letters runs to its terminator and is treated as a field,
// which also ends the loop.
void CStageMng::setStage(const char* name, u32, bool reserveBanks)
{
    egs::Log("setstage[ %s ]\n", name);
    const u16 group = ds::CHeap::get_group_id_app();
    // The caller's heap group is swapped out for the length of the set-up and put back after the
    // loop, so the branches leave by break, not by return.
    ds::CHeap::set_group_id_app(kGroupStage);
    for (const char* p = name;; ++p) {
        const char c = *p;
        if (c == 'f' || c == '\0') {
            stg::FieldDesc desc;
            desc.setup(name);
            setupField(&desc);
            break;
        }
        if (c == 'd' || c == 't') {
            stg::TownDungeonDesc desc;
            desc.setup(p);
            setupTownDungeon(&desc);
            break;
        }
        if (c == 'b' || c == 'e' || c == 's' || c == 'o') {
            setupSingleModel(p, reserveBanks);
            break;
        }
    }
    ds::CHeap::set_group_id_app(group);
}

// m_renderInScene keeps the object from being added twice and tells releaseStage whether there is
// something to remove.
void CStageMng::addSingleModel()
{
    if (m_scene && !m_renderInScene) {
        m_scene->addRenderObject(&m_renderObj, 0);
        m_renderInScene = true;
    }
}

// Needs the model set to be loaded already, since the animations are bound to its model and
// texture. Callers therefore check for a model first.
void CStageMng::loadSingleAnim(ds::CFileData& file)
{
    m_animSet.load(file.data(), file.size(), m_modelSet.getModel().model, m_modelSet.getModel().texture);
    m_animSet.addTo(&m_renderObj);
    m_animSet.setLoop(true, ds::sys3d::CAnimSet::kAllKinds);
    m_animSet.setFrameAll(0, ds::sys3d::CAnimSet::kAllKinds);
}

void CStageMng::loadSingleCollision(ds::CFileData& file, const char* name)
{
    m_collision.load(file.data(), file.size(), name);
    // The restrictor is given the address of m_collision, so releaseStage must clear the
    // restrictor before it replaces that object.
    m_restrictor.setCollision(&m_collision);
    m_restrictor.setActive(true);
}

// A missing model, animation or collision entry is skipped, while an incomplete description or an
// unopened archive panics. m_kind is not set here; with the usual KIND_NONE, update takes the
// single-model path.
void CStageMng::setupTownDungeon(const stg::TownDungeonDesc* desc)
{
    if (!desc || !desc->name[0]) ORV_PANIC(kSrc, "setupDesc is not performed.");
    if (!desc->animPath[0] || !desc->collisionPath[0]) ORV_PANIC(kSrc, "setupDesc is not performed.");
    TexDivideLoader::instance().tdlFlush();
    if (desc->name[0] == 'd')
        m_archive.open("/STAGEMNG_D.dat");
    else
        m_archive.open("/STAGEMNG_T.dat");
    if (!m_archive.isOpen()) ORV_PANIC(kSrc, "Failed assertion m_MassFile.isOpen()");
    const s32 model = m_archive.getIndex(desc->modelPath);
    if (model >= 0 && m_files[FILE_MODEL].loadFromMass(&m_archive, model, egs::IsCompressedName(desc->modelPath))) {
        m_modelSet.load(m_files[FILE_MODEL].data(), m_files[FILE_MODEL].size(), desc->modelPath);
        m_renderObj.setModel(m_modelSet.getModel().model);
        addSingleModel();
    }
    const s32 anim = m_archive.getIndex(desc->animPath);
    // Without a model there is nothing to bind the animation to. Collision has no such condition
    // and loads on its own.
    if (anim >= 0 && m_modelSet.getModel().model &&
        m_files[FILE_ANIM].loadFromMass(&m_archive, anim, egs::IsCompressedName(desc->animPath)))
        loadSingleAnim(m_files[FILE_ANIM]);
    const s32 collision = m_archive.getIndex(desc->collisionPath);
    if (collision >= 0 &&
        m_files[FILE_COLLISION].loadFromMass(&m_archive, collision, egs::IsCompressedName(desc->collisionPath)))
        loadSingleCollision(m_files[FILE_COLLISION], desc->collisionPath);
    Geo3dSetFogEnable(false);
    m_loaded = 1;
    m_archive.close();
}

// Returns 0 if the model was loaded and -1 if not. For "b01" it looks for "./b01.nmdp.lz",
// "./b01.namp.lz" and "b01.mcl.lz". The animation depends on the model, the collision does not.
// m_loaded is set before any load, so releaseStage cleans up even after a failed model.
s32 CStageMng::setupSingleModel(const char* name, bool reserveBanks)
{
    TexDivideLoader::instance().tdlFlush();
    m_loaded = 1;
    // Through setStage, 'b' and 's' become battle stages, 'e' and 'o' event stages. Only battle
    // stages can reserve video memory below.
    m_kind = (name[0] == 'b' || name[0] == 's') ? KIND_BATTLE : KIND_EVENT;
    char path[128];
    s32 result = -1;
    std::snprintf(path, sizeof path, "./%s.nmdp.lz", name);
    if (Exists(path) && m_files[FILE_MODEL].load(path, 1)) {
        m_modelSet.load(m_files[FILE_MODEL].data(), m_files[FILE_MODEL].size(), path);
        m_modelSet.releaseTexResource();
        if (m_kind == KIND_BATTLE && m_modelSet.hasTexture() && reserveBanks) setupVramBanks();
        m_renderObj.setModel(m_modelSet.getModel().model);
        if (std::strcmp(name, "e23_00") == 0) m_renderObj.setDrawOrder(-1);
        result = 0;
    }
    std::snprintf(path, sizeof path, "./%s.namp.lz", name);
    if (result == 0 && Exists(path) && m_files[FILE_ANIM].load(path, 1)) loadSingleAnim(m_files[FILE_ANIM]);
    addSingleModel();
    std::snprintf(path, sizeof path, "%s.mcl.lz", name);
    if (Exists(path) && m_files[FILE_COLLISION].load(path, 1)) loadSingleCollision(m_files[FILE_COLLISION], path);
    return result;
}

// Unlike setupSingleModel, this panics when the model is missing; a null archive ends the same
// way, through index -1. A missing animation is accepted, and no collision is looked for. The
// stage is a battle stage whatever its name.
s32 CStageMng::setStageFromMass(ds::fs::CMassFile* archive, const char* name)
{
    egs::Log("setStageFromMass[ %s ]\n", name);
    const u16 group = ds::CHeap::get_group_id_app();
    ds::CHeap::set_group_id_app(kGroupStage);
    TexDivideLoader::instance().tdlFlush();
    char entry[64];
    std::snprintf(entry, sizeof entry, "%s.nmdp.lz", name);
    const s32 model = archive ? archive->getIndex(entry) : -1;
    if (model < 0 || !m_files[FILE_MODEL].loadFromMass(archive, model, 1))
        ORV_PANIC(kSrc, "%s not found", entry);
    m_loaded = 1;
    m_kind = KIND_BATTLE;
    m_modelSet.load(m_files[FILE_MODEL].data(), m_files[FILE_MODEL].size(), entry);
    m_modelSet.releaseTexResource();
    if (m_modelSet.hasTexture()) setupVramBanks();
    m_renderObj.setModel(m_modelSet.getModel().model);
    std::snprintf(entry, sizeof entry, "%s.namp.lz", name);
    const s32 anim = archive->getIndex(entry);
    if (anim >= 0 && m_files[FILE_ANIM].loadFromMass(archive, anim, 1)) loadSingleAnim(m_files[FILE_ANIM]);
    addSingleModel();
    ds::CHeap::set_group_id_app(group);
    return 0;
}

s32 CStageMng::setStageFromFiles(ds::CFileData* model, ds::CFileData* anim, ds::CFileData* collision)
{
    const u16 group = ds::CHeap::get_group_id_app();
    ds::CHeap::set_group_id_app(kGroupFiles);
    TexDivideLoader::instance().tdlFlush();
    m_loaded = 1;
    s32 result = -1;
    // The handles are taken over: the caller's become empty.
    auto take = [](ds::CFileData* from, ds::CFileData& to) {
        if (!from || !from->data()) return false;
        // Releasing the old contents before the swap is what leaves the caller with an empty
        // handle instead of the previous stage's data.
        to.release();
        std::swap(to, *from);
        return true;
    };
    if (take(model, m_files[FILE_MODEL])) {
        m_modelSet.load(m_files[FILE_MODEL].data(), m_files[FILE_MODEL].size(), "stage");
        m_renderObj.setModel(m_modelSet.getModel().model);
        result = 0;
    }
    // take runs before the result is tested, so the animation handle is taken over even when there
    // is no model to use it.
    if (take(anim, m_files[FILE_ANIM]) && result == 0) loadSingleAnim(m_files[FILE_ANIM]);
    addSingleModel();
    if (take(collision, m_files[FILE_COLLISION])) loadSingleCollision(m_files[FILE_COLLISION], "stage collision");
    ds::CHeap::set_group_id_app(group);
    return result;
}

// Call this after the stage is set, because the motion set is initialised with the current model.
// Names starting with 'e' or 's' use loose files, 'd' and 't' an archive, and other names panic
// because no archive gets opened.
void CStageMng::setStageMotion(const char* name)
{
    const char first = name[0];
    ds::fs::CMassFileEx archive;
    const bool loose = first == 'e' || first == 's';
    if (!loose) {
        if (first == 'd') archive.open("/STAGEMNG_D.dat");
        if (first == 't') archive.open("/STAGEMNG_T.dat");
        if (!archive.isOpen()) ORV_PANIC(kSrc, "Failed assertion m_massFile.isOpen()");
    }
    m_motionSet.initialize(m_modelSet.getModel().model);
    m_motionSet.setRenderObject(&m_renderObj);
    s32 entry = -1;
    if (loose) {
        char key[64];
        std::snprintf(key, sizeof key, "./%s", name);
        char path[80];
        std::snprintf(path, sizeof path, "%s.ncap.lz", key);
        // The extension is used only for the existence test. For "e01" the test is on
        // "./e01.ncap.lz", but the pool receives "./e01".
        if (Exists(path)) entry = m_motionPool.load(key, false);
    } else {
        entry = m_motionPool.loadFromMass(name, &archive);
    }
    // A failed load leaves -1 here, which makes startMotion log and return and releaseStage skip
    // the motion clean-up.
    m_motionIndex = static_cast<s8>(entry);
    if (entry >= 0) {
        const CMotionDataMng::Entry* e = m_motionPool.entry(entry);
        // The motion set is given the pool's own data pointer, and releaseStage uses the same
        // pointer to remove the motion again.
        m_motionSet.add(const_cast<ds::CFileData&>(e->file).data(), e->file.size(), e->name);
    }
}

void CStageMng::startMotion(u32 id, bool loop, s32 blendFrames)
{
    if (m_motionIndex < 0) {
        egs::Log("startMotion() : ! NO LOAD STAGE MOTION !\n");
        return;
    }
    m_motionSet.play(static_cast<s32>(id), loop, static_cast<u32>(blendFrames));
}

bool CStageMng::changeAnimation(s32 number, u32 kind, Fixed32 speed)
{
    return m_loaded && m_animSet.change(number, kind, speed);
}

void CStageMng::update()
{
    // A count of 2 drops to 1 on the first update and activates the collision on the second. At 0
    // the countdown is idle.
    if (s_collisionCountdown > 0 && --s_collisionCountdown == 0) m_chips[0].collision.setActive(true);
    // The kind is compared as unsigned, so KIND_NONE (-1) becomes a huge number and does not count
    // as a field.
    if (isFieldKind()) {
        if (m_footPos && isField()) {
            FixedVec3 foot{};
            m_footPos->getFootPos(&foot);
            trackPosition(&foot);
        }
        stream();
        return;
    }
    if (!m_loaded) return;
    m_animSet.update();
    m_motionSet.update();
    updateToonFade();
}

// On a field, only the chips that are built at the time of the call are changed.
void CStageMng::setHidden(bool hide)
{
    if (isField()) {
        for (Chip& c : m_chips)
            if (c.state == CHIP_BUILT) c.renderObj.setHidden(hide);
        return;
    }
    m_renderObj.setHidden(hide);
}

void CStageMng::setMaterialAlpha(const char* material, u32 alpha)
{
    if (m_loaded && m_renderObj.model) m_renderObj.setMaterialAlpha(material, alpha);
}

// Without a loaded model the answer is 0, the same value as for an alpha of 0.
s32 CStageMng::getMaterialAlpha(const char* material)
{
    return m_loaded && m_renderObj.model ? static_cast<s32>(m_renderObj.getMaterialAlpha(material)) : 0;
}

void CStageMng::setRotationY(u16 angle)
{
    if (m_loaded && !isField()) m_renderObj.setRotation(0, angle, 0);
}

// With no single model bound nothing changes, not even the global fog switch.
void CStageMng::setFog(u8 enable, u32, u32, u32)
{
    if (!m_renderObj.model) return;
    Geo3dSetFogEnable(enable != 0);
    Emu3dMdlSetMdlFogEnableFlagAll(m_renderObj.model, enable ? 1 : 0);
}

// Gates the toon fade: startToonFade and updateToonFade do nothing while it is off. Switching off
// drops a running fade and resets the stored colours, so the next fade starts from white.
void CStageMng::setHighlightMode(bool on, bool)
{
    if (on) {
        m_renderObj.setPolygonId(2);
        m_toonEnabled = 1;
        return;
    }
    m_renderObj.setPolygonId(0);
    m_toonEnabled = 0;
    m_toonStart = m_toonCurrent = m_toonTarget = kToonWhite;
    m_toonCounter = m_toonCount = 0;
}

void CStageMng::startToonFade(u32 frames, u16 colour)
{
    if (!m_toonEnabled) return;
    // Starting from the current colour lets a new fade interrupt a running one without a jump.
    m_toonStart = m_toonCurrent;
    m_toonTarget = colour;
    m_toonCount = frames;
    m_toonCounter = 0;
    // Zero frames applies the colour at once. Counter and count are then both 0, so isToonFadeEnd
    // is true straight away and updateToonFade has no step to take.
    if (frames == 0) {
        m_toonCurrent = colour;
        fillToonTable(colour);
    }
}

// Blends each 5-bit channel by the elapsed share of the fade, where 4096 stands for 1. For 31 to 0
// in four frames, the first step has t = 1024 and p = -31744, which is -7.75 and truncates to -7,
// giving 24. The next steps give 16, 8 and 0.
void CStageMng::updateToonFade()
{
    if (!m_toonEnabled || m_toonCounter >= m_toonCount) return;
    ++m_toonCounter;
    const Fixed32 t = FixedDiv(static_cast<Fixed32>(m_toonCounter), static_cast<Fixed32>(m_toonCount));
    u16 colour = 0;
    for (int shift : {10, 5, 0}) {
        const s32 start = (m_toonStart >> shift) & 31, target = (m_toonTarget >> shift) & 31;
        const s64 p = (static_cast<s64>((target - start) * 4096) * t + 2048) >> 12;
        // The division truncates toward zero, so the channel never runs ahead of the exact value
        // in either direction; a shift would turn -7.75 into -8.
        const s32 c = start + static_cast<s32>(p / 4096);
        colour = static_cast<u16>(colour | ((c & 31) << shift));
    }
    m_toonCurrent = colour;
    fillToonTable(colour);
    // The channels have already arrived by now. Copying the target also keeps its bit 15, which
    // the loop does not carry over.
    if (m_toonCounter >= m_toonCount) m_toonCurrent = m_toonTarget;
}

void CStageMng::setupVramBanks()
{
    const G3dTex& tex = m_modelSet.getModel().texture;
    const u32 texSize = Emu3dTexGetRequiredSize(tex);
    egs::Log("TEXSIZE %d\n", texSize);
    // A texture block larger than the bank gets no reservation rather than a wrapped one.
    if (texSize <= kTexReserveTotal && !m_texReserve)
        m_texReserve = NNS_GfdAllocLnkTexVram(kTexReserveTotal - texSize, false, 0);
    const u32 plttSize = Emu3dPlttGetRequiredSize(tex);
    egs::Log("PLTTSIZE %d\n", plttSize);
    // The first test keeps the unsigned subtraction from wrapping for large palettes. More than 16
    // bytes must remain, so 8527 passes and 8528 does not. Only a flag is set; nothing is
    // allocated.
    if (plttSize < kPlttReserveTotal && kPlttReserveTotal - plttSize > 16) m_plttReserve = 1;
}

void CStageMng::releaseTextureVram()
{
    if (!m_loaded || isField()) return;
    if (m_texReserve) NNS_GfdFreeTexVram(m_texReserve);
    // Clearing the key keeps releaseStage from freeing it a second time.
    m_texReserve = nullptr;
    m_plttReserve = 0;
}

// Field chips are bound again to the one texture they share, while a single model uploads its own.
void CStageMng::rebindTextures()
{
    if (isField()) {
        for (Chip& c : m_chips)
            if (c.state == CHIP_BUILT && m_texture.isSetUp()) c.modelSet.bindMdlSet(&m_texture);
        return;
    }
    if (m_loaded && m_modelSet.hasTexture()) m_modelSet.uploadTexture();
}

// Field and single-model stages are torn down separately, and a second call does nothing. The
// field branch must test m_flags before resetState clears it.
void CStageMng::releaseStage()
{
    if (!m_loaded) return;
    if (m_flags & kFlagField) {
        for (Chip& c : m_chips) {
            // The chip leaves the scene before its model is released, so the scene does not keep
            // an object whose model is gone.
            c.removeFromScene();
            if (c.state == CHIP_BUILT)
                c.releaseBuilt();
            else if (c.state == CHIP_READING || c.state == CHIP_READ)
                c.release();
            c.state = CHIP_EMPTY;
            if (c.buffer) ds::CHeap::free_app(c.buffer);
            c.buffer = nullptr;
            c.bufferSize = 0;
        }
        if (m_reader.isStreaming()) m_reader.close();
        m_texture.release();
        if (m_textureBlock) ds::CHeap::free_app(m_textureBlock);
        m_textureBlock = nullptr;
        m_profile.release();
        m_archive.close();
        delete[] m_palette;
        m_palette = nullptr;
        m_paletteSize = 0;
        resetState();
        // Chip 0's collision must not come back once its chip is gone.
        s_collisionCountdown = 0;
        m_loaded = 0;
        return;
    }
    m_renderObj.releaseModel();
    // The next stage starts from the default draw order, not the one "e23_00" asked for.
    m_renderObj.setDrawOrder(0);
    if (m_renderInScene && m_scene) m_scene->removeRenderObject(&m_renderObj);
    m_renderInScene = false;
    m_restrictor.setActive(false);
    m_restrictor.clear();
    m_collision = MapCollisionData();
    // The motion is taken out of the set before the pool releases the file that the set was given.
    if (m_motionIndex >= 0) {
        if (const CMotionDataMng::Entry* e = m_motionPool.entry(m_motionIndex)) m_motionSet.remove(e->file.data());
        m_motionPool.release(m_motionIndex);
        m_motionIndex = -1;
    }
    m_motionSet.clear();
    m_animSet.cleanup();
    m_modelSet.release();
    if (m_texReserve) NNS_GfdFreeTexVram(m_texReserve);
    m_texReserve = nullptr;
    m_plttReserve = 0;
    // The files go last, after the model, animation, motion and collision objects that were loaded
    // from their data.
    for (ds::CFileData& f : m_files) f.release();
    m_kind = KIND_NONE;
    m_loaded = 0;
}
