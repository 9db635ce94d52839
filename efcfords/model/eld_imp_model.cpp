/*
 * Plays model effects and manages the textures their records use. A record's two links lead to a
 * model block and an animation block, which hold offsets to the model set, texture file, motion
 * and second animation. validate checks these offsets and trial-opens the files; later steps
 * resolve them again without checking. The factory keeps one entry per record address: link may
 * borrow an earlier record's texture, prepare registers one if none was borrowed, create builds an
 * object with it and release drops the entry. An object holds a reference on its package block
 * until it is destroyed.
 */
#include "efcfords/model/eld_imp_model.h"

#include <cstring>

#include "efcfords/eld_memory.h"
#include "efcfords/eld_model_texture.h"
#include "efcfords/eld_server_iface.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/math/ds_math_rotation.h"
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"

namespace eld {
namespace {

constexpr u32 kNcapHeader = 36;
constexpr u32 kNampHeader = 56;
constexpr u32 kSetVersion = 0x1000;
constexpr u32 kMaxMotions = 64;

// Part `at` of a block: the block-relative offset read at word `word`, as bytes to the end.
bool partOf(const Record& r, u32 blockAt, u32 word, u8** out, u32* size)
{
    const u32 off = rd32(r.package + blockAt + word);
    *out = nullptr;
    *size = 0;
    // Absence is a success with a null part, so a caller that needs the part must test the pointer
    // itself, as validate does.
    if (off == 0) return true;
    const u64 at = u64{blockAt} + off;
    // For blockAt 0x100, offset 0x40 and a 0x400-byte package the part starts at 0x140 and its
    // size is 0x2C0: the rest of the package, not the part's own length.
    if (at >= r.packageSize || (at & 3) != 0) return false;
    *out = r.package + at;
    *size = static_cast<u32>(r.packageSize - at);
    return true;
}

// Opens the file for trial and closes it again, so an unusable set is refused before an object is
// built from it. A model set must hold exactly one model.
bool openable(const u8* set, u32 size, bool needModel, bool needTexture)
{
    const ByteSpan file(set, size);
    if (!ds::sys3d::nmdp::HasSignature(file) || ds::sys3d::nmdp::Version(file) != ds::sys3d::nmdp::kVersion) return false;
    const ByteSpan res = ds::sys3d::nmdp::Resource(file);
    if (!res.data) return false;
    G3dFile* f = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, "effect model");
    if (!f) return false;
    bool ok = true;
    if (needModel) ok = ok && ds::sys3d::nmdp::ModelCount(file) == 1 && static_cast<bool>(Emu3dGetMdlByIdx(f, 0));
    if (needTexture) ok = ok && static_cast<bool>(NNS_G3dGetTex(f));
    Emu3dCloseFile(f);
    return ok;
}

bool motionFits(const u8* p, u32 size)
{
    if (size < kNcapHeader || std::memcmp(p, "NCAP", 4) != 0 || rd32(p + 4) != kSetVersion) return false;
    const u32 count = p[16];
    const u32 idTable = rd32(p + 28), animAt = rd32(p + 32);
    return count >= 1 && count <= kMaxMotions && u64{idTable} + 4ull * count <= size && animAt <= size;
}

bool secondFits(const u8* p, u32 size)
{
    return size >= kNampHeader && std::memcmp(p, "NAMP", 4) == 0 && rd32(p + 4) == kSetVersion;
}

constexpr u32 kTexDictOffsetAt = 14;

// The texture dictionary of a texture file's texture block; empty when there is none.
ByteSpan textureDict(const u8* set, u32 size, G3dFile** opened)
{
    const ByteSpan res = ds::sys3d::nmdp::Resource(ByteSpan(set, size));
    *opened = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, "effect texture");
    if (!*opened) return {};
    // From here on the file stays open even when the result is empty, because the span points into
    // it; the caller closes it after its last use of the span.
    const ByteSpan tex = NNS_G3dGetTex(*opened).bytes();
    u16 off = 0;
    if (!tex.readU16(kTexDictOffsetAt, off)) return {};
    return tex.sub(off, tex.size - off);
}

// Same entry count (0 included) and every entry the same words.
bool sameDictionaries(ByteSpan a, ByteSpan b)
{
    const u32 n = Emu3dDictCount(a);
    if (n != Emu3dDictCount(b)) return false;
    for (u32 i = 0; i < n; ++i) {
        const ByteSpan ea = Emu3dDictGetEntry(a, i), eb = Emu3dDictGetEntry(b, i);
        if (ea.size != eb.size || (ea.size && std::memcmp(ea.data, eb.data, ea.size) != 0)) return false;
    }
    return true;
}

}  // namespace

// The results of partOf are dropped, so this relies on validate having accepted the record; an
// absent part stays null with size 0.
ModelParts ModelParts::of(const Record& r)
{
    ModelParts p;
    const u32 mb = r.word(rec::kLinkB), ab = r.word(rec::kLinkA);
    partOf(r, mb, 0, &p.modelSet, &p.modelSetSize);
    partOf(r, mb, 4, &p.textureFile, &p.textureFileSize);
    partOf(r, ab, 0, &p.motion, &p.motionSize);
    partOf(r, ab, 4, &p.second, &p.secondSize);
    return p;
}

// ---- the object ----

ImpModelDS::~ImpModelDS()
{
    // Scene, model and motion let go before the reference does, since releasing the last one may
    // free the package they read from.
    onFinish();
    if (currentServer() && record()) currentServer()->releaseBlock(record().data());
}

bool ImpModelDS::isLoop() { return (record().data()[model::kLoop] & 1) != 0; }

FixedVec3 ImpModelDS::baseScale() const
{
    const u8* s = record().data() + model::kScale;
    return {rds32(s), rds32(s + 4), rds32(s + 8)};
}

// Order matters: the texture is bound to the set before its model resource is taken, and render_
// has its model before motion_ attaches to it. A null texture leaves the set unbound and gives the
// second animation an empty G3dTex.
bool ImpModelDS::setupFromRecord(ModelTexture* texture)
{
    active_ = 1;
    parts_ = ModelParts::of(record());
    modelSet_.load(parts_.modelSet, parts_.modelSetSize, "effect model");
    if (texture) modelSet_.bindMdlSet(texture);
    const G3dModel& model = modelSet_.getModelResource();
    render_.setModel(model);
    render_.setScale(baseScale());
    render_.setJointCallback(viewClip_ != 0);
    motion_.initialize(model);
    motion_.setRenderObject(&render_);
    motion_.add(parts_.motion, parts_.motionSize, "effect motion");
    motion_.play(motion_.getIdAt(0), isLoop(), 0);
    if (parts_.second) {
        anim_.load(parts_.second, parts_.secondSize, model, texture ? texture->texture() : G3dTex{});
        anim_.addTo(&render_);
        anim_.setLoop(true, model::kAllKinds);
        anim_.setFrame(0, model::kAllKinds);
    }
    if (ds::sys3d::Scene* scene = currentServer()->scene()) {
        scene->addRenderObject(&render_, model::kSceneLayer);
        inScene_ = true;
    }
    return true;
}

bool ImpModelDS::update()
{
    if (!active_) return false;
    // Stopped: a looping motion never ends by itself, so the effect ends here.
    if (state() & STATE_STOPPING) {
        active_ = 0;
        return false;
    }
    motion_.update();
    // A one-shot effect turns inactive and queues its end by itself; a stop request above returns
    // early without queueEnd.
    if (motion_.isEnd() && !isLoop()) {
        active_ = 0;
        queueEnd();
    }
    if (parts_.second) anim_.update();
    return isActive();
}

void ImpModelDS::onFinish()
{
    // The scene lets go of render_ before its model is released. inScene_ then keeps a second run,
    // such as the one from the destructor, from removing it twice.
    if (inScene_ && currentServer() && currentServer()->scene()) currentServer()->scene()->removeRenderObject(&render_);
    inScene_ = false;
    modelSet_.release();
    motion_.clear();
    render_.releaseModel();
    if (parts_.second) anim_.cleanup();
}

void ImpModelDS::setViewClip(bool on)
{
    viewClip_ = on ? 1 : 0;
    render_.setJointCallback(on);
}

void ImpModelDS::setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z)
{
    const FixedVec3 p{*x, *y, *z};
    setPosition(&p);
}

void ImpModelDS::setPosition(const FixedVec3* p)
{
    position_ = *p;
    render_.setPosition(position_);
}

void ImpModelDS::getPosition(Fixed32* x, Fixed32* y, Fixed32* z)
{
    *x = position_.x;
    *y = position_.y;
    *z = position_.z;
}

void ImpModelDS::setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z) { render_.setRotation(*x, *y, *z); }

void ImpModelDS::setRotation(const u32 angles[3])
{
    render_.setRotation(static_cast<u16>(angles[0]), static_cast<u16>(angles[1]), static_cast<u16>(angles[2]));
}

void ImpModelDS::setRotation(const FixedMatrix43* m)
{
    Fixed32 x = 0, y = 0, z = 0;
    ds::math::calcCameraAngles(&x, &y, &z, m);
    // The angles come back with 12 fraction bits: 0x4000000 >> 12 gives 0x4000, and the u16 cast
    // wraps a negative angle, so -4096 becomes 0xFFFF.
    render_.setRotation(static_cast<u16>(x >> 12), static_cast<u16>(y >> 12), static_cast<u16>(z >> 12));
}

void ImpModelDS::setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z)
{
    const FixedVec3 s{*x, *y, *z};
    setScale(&s);
}

void ImpModelDS::setScale(const FixedVec3* s)
{
    const FixedVec3 b = baseScale();
    // 4096 is 1.0: a factor of 6144 (1.5) on a base of 8192 (2.0) gives 12288 (3.0). The 64-bit
    // product avoids overflow and adding 2048 rounds to the nearest unit.
    auto mul = [](Fixed32 a, Fixed32 c) { return static_cast<Fixed32>((s64{a} * c + 2048) >> 12); };
    render_.setScale({mul(s->x, b.x), mul(s->y, b.y), mul(s->z, b.z)});
}

// Returns what render_ holds, base scale included, so it differs from the factor given to setScale
// unless the base is 4096.
void ImpModelDS::getScale(FixedVec3* out) { *out = render_.scale; }

// ---- the factory ----

ImpModelDSFactory::ImpModelDSFactory() : Factory(modelKey()) {}

ModelTexture* ImpModelDSFactory::textureOf(const Record& record) const
{
    auto it = entries_.find(record.data());
    return it == entries_.end() ? nullptr : it->second.texture;
}

bool ImpModelDSFactory::isShared(const Record& record) const
{
    auto it = entries_.find(record.data());
    return it != entries_.end() && it->second.shared;
}

IObject* ImpModelDSFactory::create(const Record& record, u32)
{
    auto* o = newOne<ImpModelDS>();
    if (!o) return nullptr;
    o->setRecord(record);
    // The object's destructor releases this same address. Size 1 matters when no listed block
    // covers the record: releaseBlock then drops the entry without freeing memory the object does
    // not own.
    currentServer()->retainBlock(record.data(), 1);
    if (!o->setupFromRecord(textureOf(record))) {
        deleteObject(o);
        return nullptr;
    }
    return o;
}

// Call it after earlier is prepared, so that there is a texture to lend, and before record is:
// prepare skips registration once a texture is borrowed, while a later link would overwrite the
// one registered.
void ImpModelDSFactory::link(const Record& earlier, const Record& record)
{
    Entry& mine = entries_[record.data()];
    if (mine.shared) return;
    auto it = entries_.find(earlier.data());
    if (it == entries_.end() || !it->second.texture) return;
    const ModelParts a = ModelParts::of(earlier), b = ModelParts::of(record);
    if (!a.textureFile || !b.textureFile || !ds::sys3d::CModelTexture::isTextureSet(b.textureFile, b.textureFileSize))
        return;
    // Records share when their texture dictionaries hold the same entries.
    G3dFile* fa = nullptr;
    G3dFile* fb = nullptr;
    const ByteSpan da = textureDict(a.textureFile, a.textureFileSize, &fa);
    const ByteSpan db = textureDict(b.textureFile, b.textureFileSize, &fb);
    const bool same = da.data && db.data && sameDictionaries(da, db);
    if (fa) Emu3dCloseFile(fa);
    if (fb) Emu3dCloseFile(fb);
    if (!same) return;
    mine.texture = it->second.texture;
    mine.shared = true;
}

void ImpModelDSFactory::prepare(const Record& record)
{
    Entry& e = entries_[record.data()];
    e.prepared = true;
    if (e.texture) return;
    const ModelParts p = ModelParts::of(record);
    if (p.textureFile)
        if (IVramManager* v = currentServer()->vram()) e.texture = v->registerModelTexture(p.textureFile, p.textureFileSize);
}

void ImpModelDSFactory::release(const Record& record)
{
    auto it = entries_.find(record.data());
    if (it == entries_.end()) return;
    // A shared texture goes with whichever record releases it first; the manager ignores the
    // second release of an object it no longer holds.
    if (it->second.texture)
        if (IVramManager* v = currentServer()->vram()) v->releaseModelTexture(it->second.texture);
    // A later package may sit at the same address, where a stale entry would hand its record the
    // wrong texture.
    entries_.erase(it);
}

bool ImpModelDSFactory::validate(const Record& record) const
{
    if (record.size() < model::kBodyEnd) return false;
    const u32 mb = record.word(rec::kLinkB), ab = record.word(rec::kLinkA);
    if (mb == 0 || ab == 0) return false;
    // Both blocks must fit before partOf reads offset words out of them.
    if (u64{mb} + model::kModelBlock > record.packageSize || u64{ab} + model::kAnimBlock > record.packageSize) return false;
    ModelParts p;
    if (!partOf(record, mb, 0, &p.modelSet, &p.modelSetSize) || !partOf(record, mb, 4, &p.textureFile, &p.textureFileSize) ||
        !partOf(record, ab, 0, &p.motion, &p.motionSize) || !partOf(record, ab, 4, &p.second, &p.secondSize))
        return false;
    if (!p.modelSet || !p.motion) return false;
    if (!openable(p.modelSet, p.modelSetSize, true, false)) return false;
    if (p.textureFile && ds::sys3d::CModelTexture::isTextureSet(p.textureFile, p.textureFileSize) &&
        !openable(p.textureFile, p.textureFileSize, false, true))
        return false;
    if (!motionFits(p.motion, p.motionSize)) return false;
    return !p.second || secondFits(p.second, p.secondSize);
}

}  // namespace eld
