// The effect library's doors onto the engine: list nodes from a fixed pool and blocks from
// the application heap, texture memory for particle and model textures, and the scene object
// under which the particle elements draw.
#pragma once

#include <vector>

#include "efcfords/eld_interfaces.h"
#include "efcfords/eld_list.h"
#include "system/ds/sys3d/scene/ds_sys3d_particle.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene_object.h"
#include "system/ds/sys3d/texture/ds_texture.h"

namespace eld {

class DSAllocator : public IAllocator {
public:
    // The pool holds this many nodes; its bytes follow from the node's own size (two
    // pointers on this platform).
    static constexpr u32 kNodeCount = 512;
    static constexpr u32 kPoolBytes = kNodeCount * sizeof(ListNode);

    void* alloc(u32 size) override;
    void free(void* block) override;
    void* allocNode(u32 unused) override;
    void freeNode(void* node) override;
    void initializePool() override;
    void releasePool() override;

    u32 freeCount() const { return freeCount_; }

private:
    u32 poolSize_ = 0;
    u32 freeCount_ = 0;
    u16* stack_ = nullptr;
    ListNode* pool_ = nullptr;
};

class DSVramManager : public IVramManager {
public:
    static constexpr u32 kCapacity = 48;

    ~DSVramManager() override;
    void initialize() override;
    void shutdown() override;
    bool registerTexture(const ds::Texture& record) override;
    void releaseTexture(const ds::Texture& record) override;
    ModelTexture* registerModelTexture(u8* file, u32 size) override;
    void releaseModelTexture(ModelTexture* texture) override;

    u32 textureCount() const { return static_cast<u32>(textures_.size()); }
    u32 modelTextureCount() const { return static_cast<u32>(modelTextures_.size()); }

private:
    std::vector<ds::Texture> textures_;
    std::vector<ModelTexture*> modelTextures_;
};

class DSGL : public IGL, public ds::sys3d::SceneObject {
public:
    static constexpr u32 kTextureArg = 4096;
    static constexpr u32 kPaletteArg = 4096;

    // Sets the record up (decoded into the texture cache under a key of its own).
    bool setupTexture(const ds::Texture& record) override;
    // The global 3D state, then every visible child element.
    void draw(void* owner) override;
    ds::sys3d::SceneObject* element() override { return this; }

    // The texture must be set up ("Effect Texture Is Not Station." otherwise).
    ds::sys3d::ParticleElement* createParticleElement(ds::sys3d::ParticleRecord* particles, u16 count,
                                                      const ds::Texture& texture);
    ds::sys3d::LargeParticleElement* createLargeParticleElement(ds::sys3d::LargeParticleRecord* particles, u16 count,
                                                                const ds::Texture& texture);
    // Null is ignored.
    void destroyElement(ds::sys3d::ParticleElementBase* element);
};

}  // namespace eld
