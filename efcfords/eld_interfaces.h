// The three doors through which the effect library reaches the engine: memory, texture
// memory and the GL object that also hangs the library's drawing into a scene.
#pragma once

#include "platform/base/types.h"

namespace ds {
class Texture;
}
namespace ds::sys3d {
class SceneObject;
}

namespace eld {

class ModelTexture;

class IAllocator {
public:
    virtual ~IAllocator() = default;
    virtual void* alloc(u32 size) = 0;
    virtual void free(void* block) = 0;
    // One list node from a fixed pool; null when the pool is empty (the argument is unused).
    virtual void* allocNode(u32 unused) = 0;
    virtual void freeNode(void* node) = 0;
    // The server's set-up and clean-up make and drop the node pool.
    virtual void initializePool() = 0;
    virtual void releasePool() = 0;
};

class IVramManager {
public:
    virtual ~IVramManager() = default;
    virtual void initialize() {}
    virtual void shutdown() {}
    virtual bool registerTexture(const ds::Texture& record) { return false; }
    virtual void releaseTexture(const ds::Texture& record) {}
    // The model file's bytes (a model file with a texture block).
    virtual ModelTexture* registerModelTexture(u8* file, u32 size) { return nullptr; }
    virtual void releaseModelTexture(ModelTexture* texture) {}
};

class IGL {
public:
    virtual ~IGL() = default;
    virtual bool setupTexture(const ds::Texture& record) { return false; }
    // The scene object through which effects draw (the server hangs it into its scene).
    virtual ds::sys3d::SceneObject* element() = 0;
};

}  // namespace eld
