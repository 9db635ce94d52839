#include "efcfords/eld_server.h"

#include <cstdint>

#include "efcfords/eld_manager.h"
#include "efcfords/eld_memory.h"
#include "efcfords/eld_object.h"
#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"

namespace eld {
namespace {
constexpr const char* kSource = "eld_server_app";
IServer* g_current = nullptr;
}  // namespace

IServer::IServer() { g_current = this; }
IServer::~IServer()
{
    if (g_current == this) g_current = nullptr;
}
IServer* currentServer() { return g_current; }
void setCurrentServer(IServer* server) { g_current = server; }

Server::Server() = default;

Server::~Server()
{
    if (isSetUp()) cleanup();
}

bool Server::setup(IGL* gl, IAllocator* allocator, IVramManager* vram, ds::sys3d::Scene* scene)
{
    if (!gl || !allocator || !vram || !scene) ORV_PANIC(kSource, "Failed Server Setup.");
    setCurrentServer(this);
    allocator_ = allocator;
    setAllocator(allocator);
    allocator->initializePool();
    gl_ = gl;
    vram->initialize();
    vram_ = vram;
    scene_ = scene;
    if (gl->element()) scene->addElement(gl->element());
    manager_ = newOne<Manager>();
    if (manager_) addKinds();
    return manager_ != nullptr;
}

void Server::cleanup()
{
    if (!gl_ || !allocator_ || !scene_) ORV_PANIC(kSource, "Failed Server Cleanup.");
    destroyAllObjects();
    if (gl_->element()) scene_->removeElement(gl_->element());
    setResidentTable(nullptr, 0);
    unregisterAll();
    vram_->shutdown();
    if (manager_) removeKinds();
    if (manager_) deleteArray(manager_);
    manager_ = nullptr;
    // Blocks still listed belong to packages their loaders never dropped; their entries go
    // with the pool.
    while (!blocks_.empty()) {
        auto* b = static_cast<Block*>(blocks_.head()->item);
        blocks_.remove(b);
        deleteArray(b);
    }
    allocator_->releasePool();
    setAllocator(nullptr);
    allocator_ = nullptr;
    gl_ = nullptr;
    vram_ = nullptr;
    scene_ = nullptr;
}

IObject* Server::createObject(u32 effectId, s32 variant)
{
    return manager_ ? manager_->createObject(effectId, variant) : nullptr;
}

void Server::destroyObject(IObject* object)
{
    if (manager_) manager_->destroyObject(object, true);
}

void Server::destroyAllObjects()
{
    if (!manager_) return;
    manager_->destroyAllObjects();
    for (int i = 0; i < 3; ++i) processCommands();
}

u32 Server::getObjectCount() const { return manager_ ? manager_->objects().count() : 0; }

bool Server::setResidentTable(const void* table, u32 size)
{
    return manager_ ? manager_->setResidentTable(table, size) : false;
}

bool Server::registerEfp(void* package, u32 size) { return manager_ && manager_->registerEfp(package, size); }
bool Server::unregisterEfp(void* package) { return manager_ && manager_->unregisterEfp(package); }

void Server::update()
{
    if (manager_) manager_->updateObjects();
}

void Server::processCommands()
{
    if (manager_) manager_->processObjects();
}

void Server::unregisterAll()
{
    destroyAllObjects();
    if (manager_) manager_->purgePackages();
}

Server::Block* Server::findBlock(const void* data) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    for (ListNode* n = blocks_.head(); n; n = n->next) {
        auto* b = static_cast<Block*>(n->item);
        const auto start = reinterpret_cast<std::uintptr_t>(b->start);
        if (at >= start && at - start < b->size) return b;
    }
    return nullptr;
}

void Server::retainBlock(void* data, u32 size)
{
    if (Block* b = findBlock(data)) {
        ++b->count;
        return;
    }
    auto* b = newOne<Block>(Block{static_cast<u8*>(data), size, 1});
    if (b && !blocks_.pushBack(b)) deleteArray(b);
}

void Server::releaseBlock(void* data)
{
    Block* b = findBlock(data);
    if (!b) return;
    if (--b->count != 0) return;
    // Only a block whose start is the start of a loader's buffer is freed; a block an object
    // listed for a record of a package nobody retained (its start is the record) owns
    // nothing and is only dropped.
    if (b->size > 1) ds::CHeap::free_app(b->start);
    blocks_.remove(b);
    deleteArray(b);
}

u32 Server::blockCount(const void* data) const
{
    const Block* b = findBlock(data);
    return b ? b->count : 0;
}

bool Server::addFactory(Factory* factory) { return manager_ && manager_->addFactory(factory); }
bool Server::removeFactory(Factory* factory) { return manager_ && manager_->removeFactory(factory); }

}  // namespace eld
