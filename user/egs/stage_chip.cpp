// One chip of the field window: its synchronous and asynchronous reads and its build.
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/egs/chip_pack.h"
#include "user/egs/stage_mng.h"

namespace {
constexpr const char* kSrc = "user\\egs\\stage_mng";
// Sea materials: translucent polygons that also write depth.
constexpr const char* kSeaMaterials[] = {"umi1", "aa_umi", "umi"};
}  // namespace

// Entries run column by column: with 12 rows, column 3 and row 5 give 3 * 12 + 5 = 41.
s32 CStageMng::Chip::entryIndex(const StageProfile* profile) const
{
    return nameColumn * profile->header().rows + nameRow;
}

// Reads and builds the chip in one call, with any failure fatal. The scene and texture must be
// stored before build(), which adds the chip to the one and binds the other.
void CStageMng::Chip::load(ds::sys3d::Scene* toScene, ds::sys3d::CModelTexture* tex, s32 kind,
                           ds::fs::CMassFile* mass, const StageProfile* profile)
{
    if (!toScene) ORV_PANIC(kSrc, "Pointer must not be NULL (pScene)");
    if (!tex) ORV_PANIC(kSrc, "Pointer must not be NULL (pMdlTex)");
    if (!mass) ORV_PANIC(kSrc, "Pointer must not be NULL (pMF)");
    // A built chip is left as it is, so a caller that wants new contents calls releaseBuilt()
    // first.
    if (state == CHIP_BUILT) return;
    const s32 index = entryIndex(profile);
    if (!mass->isOpen() || index < 0 || static_cast<u32>(index) >= mass->getEntryCount())
        ORV_PANIC(kSrc, "massfile analysis failed!! (%s in %s, named by %s)", name, mass->baseName(), profile->fileName());
    ds::MassArchiver archiver;
    ds::CompressInfo info = {};
    if (archiver.prepare(&info, mass, index) != ds::ARCHIVER_OK) ORV_PANIC(kSrc, "massfile analysis failed!! (%s in %s)", name, mass->baseName());
    // Checked before extracting, since the buffer has one fixed size and is reused for chip after
    // chip.
    if (info.size > bufferSize) ORV_PANIC(kSrc, "chip memory over!! (%s in %s)", name, mass->baseName());
    if (archiver.extract(buffer, bufferSize) != ds::ARCHIVER_FINISHED) ORV_PANIC(kSrc, "massfile analysis failed!! (%s in %s)", name, mass->baseName());
    archiver.close();
    dataSize = info.size;
    state = CHIP_READ;
    scene = toScene;
    texture = tex;
    build(kind);
}

// Only opens the entry and notes its size. CStageMng::stream() then starts the read, steps it and
// calls build(), and has already set the scene and the texture.
void CStageMng::Chip::loadAsync(ds::DivideArchiver* divide, ds::fs::CMassFile* mass, const StageProfile* profile)
{
    if (!divide) ORV_PANIC(kSrc, "Pointer must not be NULL (pSarcMass)");
    if (!mass) ORV_PANIC(kSrc, "Pointer must not be NULL (pMF)");
    if (!buffer) ORV_PANIC(kSrc, "Pointer must not be NULL (m_pData)");
    reader = divide;
    archive = mass;
    state = CHIP_READING;
    const s32 index = entryIndex(profile);
    ds::CompressInfo info = {};
    if (!mass->isOpen() || index < 0 || static_cast<u32>(index) >= mass->getEntryCount())
        ORV_PANIC(kSrc, "massfile analysis failed!! (%s in %s, named by %s)", name, mass->baseName(), profile->fileName());
    if (divide->prepareMass(&info, mass, index) != ds::ARCHIVER_OK)
        ORV_PANIC(kSrc, "massfile analysis failed!! (%s in %s)", name, mass->baseName());
    if (info.size > bufferSize) ORV_PANIC(kSrc, "chip memory over!! (%s in %s)", name, mass->baseName());
    dataSize = info.size;
}

void CStageMng::Chip::addToScene()
{
    // The flag keeps the object from being added twice, so resortChips() can remove and add chips
    // freely.
    if (scene && !inScene) {
        scene->addRenderObject(&renderObj, 0);
        inScene = true;
    }
}

void CStageMng::Chip::removeFromScene()
{
    if (scene && inScene) scene->removeRenderObject(&renderObj);
    inScene = false;
}

void CStageMng::Chip::place() { renderObj.setPosition(centre); }

void CStageMng::Chip::build(s32)
{
    stg::ChipPackView pack;
    // Bounded by dataSize, not bufferSize: bytes of a longer chip read earlier may still lie
    // behind the new pack.
    if (!stg::ParseChipPack(ByteSpan(buffer, dataSize), &pack)) ORV_PANIC(kSrc, "chip pack broken (%s)", name);
    modelSet.load(const_cast<u8*>(pack.model.data), pack.model.size, name);
    const G3dModel& model = modelSet.getModel().model;
    renderObj.setModel(model);
    addToScene();
    place();
    renderObj.setDrawOrder(-1);
    if (texture && texture->isSetUp()) modelSet.bindMdlSet(texture);
    // Animation is optional. It starts at frame 0 here, and the manager then copies the centre
    // chip's frames over it.
    if (pack.anim.data) {
        animSet.load(const_cast<u8*>(pack.anim.data), pack.anim.size, model, modelSet.getModel().texture);
        animSet.addTo(&renderObj);
        animSet.setLoop(true, ds::sys3d::CAnimSet::kAllKinds);
        animSet.setFrameAll(0, ds::sys3d::CAnimSet::kAllKinds);
    }
    collisionData.load(const_cast<u8*>(pack.collision.data), pack.collision.size, name);
    collision.setCollision(&collisionData);
    // Built with collision off; the manager switches it on just for the chip under the walker.
    collision.setActive(false);
    for (const char* sea : kSeaMaterials) {
        const s32 mat = renderObj.findMaterial(sea);
        // A chip without this material gets a negative index and is skipped.
        if (mat >= 0) Emu3dMdlSetMatXLDepthUpdate(model, static_cast<u32>(mat), 1);
    }
    state = CHIP_BUILT;
}

void CStageMng::Chip::release()
{
    if (state == CHIP_READING && reader) reader->close();
    // A chip in the built state is left alone, because it holds scene and model resources that
    // only releaseBuilt() gives back.
    if (state != CHIP_BUILT) state = CHIP_EMPTY;
}

void CStageMng::Chip::releaseBuilt()
{
    if (state != CHIP_BUILT) return;
    // The object leaves the scene before its model is released, so the scene does not keep one
    // without a model.
    removeFromScene();
    renderObj.releaseModel();
    animSet.cleanup();
    modelSet.release();
    collision.setActive(false);
    // Detached before the data it points to is replaced by an empty set.
    collision.clear();
    collisionData = MapCollisionData();
    state = CHIP_EMPTY;
}

bool CStageMng::Chip::contains(const FixedVec3* p) const
{
    // Halves by shifting; the far edge lies a whole chip past the near one, so chips of an
    // odd size still meet with no seam between them.
    const Fixed32 hw = size.x >> 1, hd = size.z >> 1;
    // Height is ignored. With size 5 and centre 10 the half is 2, so the chip covers 8 up to but
    // not including 13, where a neighbour centred on 15 begins.
    const Fixed32 x0 = centre.x - hw, z0 = centre.z - hd;
    return x0 <= p->x && p->x < x0 + size.x && z0 <= p->z && p->z < z0 + size.z;
}
