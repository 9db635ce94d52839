// The effect server: set up per game part over the three engine doors and a scene; holds the
// registry, the kinds' factories and the reference-counted package blocks.
#pragma once

#include "efcfords/eld_list.h"
#include "efcfords/eld_server_iface.h"
#include "efcfords/eld_types.h"

namespace eld {

class EfpLoadHandler;
class Factory;
class IObject;

class Server : public IServer {
public:
    Server();
    ~Server() override;

    // All four are required ("Failed Server Setup." otherwise). True when the registry
    // was made.
    bool setup(IGL* gl, IAllocator* allocator, IVramManager* vram, ds::sys3d::Scene* scene);
    // Requires a completed set-up ("Failed Server Cleanup.").
    void cleanup();
    bool isSetUp() const { return allocator_ != nullptr; }

    IObject* createObject(u32 effectId, s32 variant);
    void destroyObject(IObject* object);
    // Deletes every object, then runs three command passes.
    void destroyAllObjects();
    u32 getObjectCount() const;

    bool setResidentTable(const void* table, u32 size) override;
    bool registerEfp(void* package, u32 size) override;
    bool unregisterEfp(void* package) override;
    void update() override;
    void processCommands() override;
    // Destroys every object, purges every package, cancels every load handler.
    void unregisterAll();

    IGL* gl() override { return gl_; }
    IVramManager* vram() override { return vram_; }
    ds::sys3d::Scene* scene() override { return scene_; }

    // Package memory shared by the package's loader and each object built from it: an
    // address inside a listed block counts once more, anything else becomes a new block.
    void retainBlock(void* data, u32 size) override;
    // The block holding data counts once less and goes back to the application heap at 0;
    // an address in no block does nothing.
    void releaseBlock(void* data) override;
    // The reference count of the block holding data (0 when none).
    u32 blockCount(const void* data) const;

    // Load handlers (16 after set-up): the library's own asynchronous package reads.
    void createLoadHandlers(u32 count);
    void destroyLoadHandlers();
    // The first idle handler starts a read; null when none is idle or the read was refused.
    void* requestEfpLoad(const char* path, bool compressed);
    // A handler holds the package and has not finished with it.
    bool isEfpLoading(const void* package) const;
    u32 loadHandlerCount() const { return handlerCount_; }
    EfpLoadHandler* loadHandler(u32 i) const;
    // Reads a resident table from a loose file into the server's own memory and installs
    // it; false (nothing installed) when the file is missing or its entries do not fit.
    bool loadResidentTable(const char* path);
    // Every object built from a package in [data, data + size) is deleted and the package
    // leaves the registry (for an owner about to free its bytes).
    void dropPackage(const void* data, u32 size);

    bool addFactory(Factory* factory);
    bool removeFactory(Factory* factory);

protected:
    // The kinds' factories, added at set-up and removed at clean-up.
    virtual void addKinds() {}
    virtual void removeKinds() {}

private:
    struct Block {
        u8* start;
        u32 size;
        u32 count;
    };
    Block* findBlock(const void* data) const;
    void pollHandlers();
    static constexpr u32 kLoadHandlers = 16;

    IGL* gl_ = nullptr;
    IAllocator* allocator_ = nullptr;
    IVramManager* vram_ = nullptr;
    ds::sys3d::Scene* scene_ = nullptr;
    List blocks_;
    List handlers_;
    EfpLoadHandler* handlerArray_ = nullptr;
    u32 handlerCount_ = 0;
    u8* ownTable_ = nullptr;
};

}  // namespace eld
