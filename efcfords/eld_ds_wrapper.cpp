/*
 * Implements the memory, texture memory and drawing services that the effect library calls through
 * its interfaces. List nodes come from a fixed pool managed by a stack of free indices, so
 * initializePool must run before a list can grow. The texture manager keeps registered textures
 * and model textures in two vectors, refuses duplicates, and gives back what is left when it shuts
 * down. The GL object is itself a scene object: particle elements are created as its children and
 * are drawn when it draws.
 */
#include "efcfords/eld_ds_wrapper.h"

#include <algorithm>

#include "efcfords/eld_model_texture.h"
#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/heap/ds_heap.h"

namespace eld {
namespace {
constexpr const char* kSource = "eld_ds_wrapper";
}

void* DSAllocator::alloc(u32 size) { return ds::CHeap::alloc_app(size); }
void DSAllocator::free(void* block) { ds::CHeap::free_app(block); }

void* DSAllocator::allocNode(u32)
{
    // Before initializePool and after releasePool the count is 0, so this test also covers a pool
    // that does not exist.
    if (freeCount_ == 0) return nullptr;
    --freeCount_;
    // The stack is last in, first out: from a fresh pool the first node handed out is index 511,
    // and a node just freed is the next one reused.
    return pool_ + stack_[freeCount_];
}

void DSAllocator::freeNode(void* node)
{
    if (!pool_ || !node) return;
    const auto at = reinterpret_cast<std::uintptr_t>(node);
    const auto base = reinterpret_cast<std::uintptr_t>(pool_);
    // Addresses outside the pool, or not on a node boundary, are ignored.
    if (at < base || at - base >= poolSize_ || (at - base) % sizeof(ListNode) != 0) return;
    // A full stack means that no node is out, so a further free is dropped instead of writing past
    // the end of stack_.
    if (freeCount_ >= kNodeCount) return;
    // The byte offset becomes a node index: with 8-byte nodes, offset 24 gives index 3, while
    // offset 20 was rejected above because it falls inside a node.
    stack_[freeCount_++] = static_cast<u16>((at - base) / sizeof(ListNode));
}

void DSAllocator::initializePool()
{
    // Dropping the old pool first lets this be called again without leaking it, but nodes still
    // held from that pool become invalid, so lists must be empty by then.
    releasePool();
    pool_ = static_cast<ListNode*>(ds::CHeap::alloc_dtcm(kPoolBytes));
    stack_ = static_cast<u16*>(ds::CHeap::alloc_dtcm(kNodeCount * sizeof(u16)));
    if (!pool_ || !stack_) ORV_PANIC(kSource, "Failed DSAllocator Initialize.");
    // Node i starts as free entry i; the order does not matter as long as each index appears once,
    // otherwise two lists could be given the same node.
    for (u32 i = 0; i < kNodeCount; ++i) stack_[i] = static_cast<u16>(i);
    poolSize_ = kPoolBytes;
    freeCount_ = kNodeCount;
}

void DSAllocator::releasePool()
{
    if (pool_) ds::CHeap::free_dtcm(pool_);
    if (stack_) ds::CHeap::free_dtcm(stack_);
    pool_ = nullptr;
    stack_ = nullptr;
    poolSize_ = 0;
    freeCount_ = 0;
}

DSVramManager::~DSVramManager() { shutdown(); }

void DSVramManager::initialize() {}

void DSVramManager::shutdown()
{
    while (!textures_.empty()) releaseTexture(textures_.front());
    while (!modelTextures_.empty()) releaseModelTexture(modelTextures_.front());
}

bool DSVramManager::registerTexture(const ds::Texture& record)
{
    // The caller sets the record up beforehand, since its texel size is needed for the allocation
    // below.
    if (!record || !record.isSetUp()) return false;
    // The data pointer is the identity of a texture, here and in releaseTexture, so two handles to
    // the same data count as one registration.
    for (const ds::Texture& t : textures_)
        if (t.data() == record.data()) return false;
    ORV_ASSERT_VECTOR(kSource, textures_.size() < kCapacity);
    u32 texelSize = 0, plttSize = 0;
    record.getAddresses(&texelSize, &plttSize);
    TexVramKey* texel = NNS_GfdAllocLnkTexVram(texelSize, false, 0);
    if (!texel) ORV_PANIC(kSource, "Failed Alloc Texel Vram.");
    ds::Texture::loadAt(record, texel, 0);
    // The set-up state is checked again after the load; on failure the record is not listed, so
    // nothing else would free the texel key.
    if (!record.isSetUp()) {
        NNS_GfdFreeTexVram(texel);
        return false;
    }
    textures_.push_back(record);
    return true;
}

void DSVramManager::releaseTexture(const ds::Texture& record)
{
    // An unregistered texture is ignored, which makes a second release harmless.
    auto it = std::find_if(textures_.begin(), textures_.end(),
                           [&](const ds::Texture& t) { return t.data() == record.data(); });
    if (it == textures_.end()) return;
    // The copy is taken before the slot is overwritten, because shutdown passes a reference to the
    // very element being removed. Moving the last element into the gap avoids shifting the rest
    // but does not keep registration order.
    ds::Texture t = *it;
    *it = textures_.back();
    textures_.pop_back();
    // The key is read before it is cleared, as it is still needed for the free below. Detaching it
    // first means the texture's own release no longer sees a key that this manager gives back
    // itself.
    TexVramKey* key = t.key();
    t.setKeys(nullptr, 0);
    t.release();
    if (key) NNS_GfdFreeTexVram(key);
}

ModelTexture* DSVramManager::registerModelTexture(u8* file, u32 size)
{
    // One file pointer may be registered once; a null result therefore means either a duplicate or
    // a file that failed its set-up.
    for (ModelTexture* m : modelTextures_)
        if (m->file() == file) return nullptr;
    ORV_ASSERT_VECTOR(kSource, modelTextures_.size() < kCapacity);
    auto* texture = static_cast<ModelTexture*>(ds::CHeap::alloc_app(sizeof(ModelTexture)));
    new (texture) ModelTexture();
    if (!texture->setup(file, size)) {
        // The object was built by placement new in an application heap block, so it is destroyed
        // by hand and the block returned to that same heap; a plain delete would not match.
        texture->~ModelTexture();
        ds::CHeap::free_app(texture);
        return nullptr;
    }
    modelTextures_.push_back(texture);
    return texture;
}

void DSVramManager::releaseModelTexture(ModelTexture* texture)
{
    auto it = std::find(modelTextures_.begin(), modelTextures_.end(), texture);
    // The pointer is looked up before it is dereferenced, so one already released is ignored.
    if (it == modelTextures_.end()) return;
    *it = modelTextures_.back();
    modelTextures_.pop_back();
    texture->releaseMemory();
    texture->~ModelTexture();
    ds::CHeap::free_app(texture);
}

bool DSGL::setupTexture(const ds::Texture& record)
{
    if (!record) return false;
    ds::Texture::setupAt(record, nullptr, kPaletteArg);
    return true;
}

void DSGL::draw(void* owner)
{
    // The global state has to be sent before the children draw, because their geometry relies on
    // it.
    Emu3dGlobalFlush();
    SceneObject::draw(owner);
}

// Shared body of both create calls. The particle array is kept by pointer, not copied, so it must
// outlive the element; the element stays a child until destroyElement takes it out.
template <typename Element, typename Records>
static Element* MakeElement(DSGL* gl, Records* particles, u16 count, const ds::Texture& texture)
{
    if (!texture.isSetUp()) ORV_PANIC(kSource, "Effect Texture Is Not Station.");
    auto* element = static_cast<Element*>(ds::CHeap::alloc_app(sizeof(Element)));
    new (element) Element();
    element->particles = particles;
    element->count = count;
    element->texture.texture = texture;
    element->parent = gl;
    gl->addChild(element);
    return element;
}

ds::sys3d::ParticleElement* DSGL::createParticleElement(ds::sys3d::ParticleRecord* particles, u16 count,
                                                        const ds::Texture& texture)
{
    return MakeElement<ds::sys3d::ParticleElement>(this, particles, count, texture);
}

ds::sys3d::LargeParticleElement* DSGL::createLargeParticleElement(ds::sys3d::LargeParticleRecord* particles,
                                                                  u16 count, const ds::Texture& texture)
{
    return MakeElement<ds::sys3d::LargeParticleElement>(this, particles, count, texture);
}

void DSGL::destroyElement(ds::sys3d::ParticleElementBase* element)
{
    if (!element) return;
    // Detached before destruction so that the scene tree does not keep a pointer to a freed child.
    removeChild(element);
    element->~ParticleElementBase();
    ds::CHeap::free_app(element);
}

}  // namespace eld
