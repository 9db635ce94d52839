/*
 * Runs the effect library's lifetime: setup wires the allocator, video memory, graphics door and
 * scene, then makes the Manager to which object, package and table calls are forwarded. Without a
 * manager those calls return null, 0 or false, or do nothing. One list holds the handlers for
 * asynchronous package reads, polled from update and processCommands. Another counts references to
 * package memory, so the bytes go back to the heap when the last holder lets go. cleanup undoes
 * setup and must run while the factories a derived class added still exist.
 */
#include "efcfords/eld_server.h"

#include <cstdint>

#include "efcfords/eld_async_load.h"
#include "efcfords/eld_manager.h"
#include "efcfords/eld_memory.h"
#include "efcfords/eld_object.h"
#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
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
    // Virtual calls from here reach Server's own empty removeKinds, so a class that adds factories
    // has to call cleanup in its own destructor; isSetUp is then false and this does nothing.
    if (isSetUp()) cleanup();
}

bool Server::setup(IGL* gl, IAllocator* allocator, IVramManager* vram, ds::sys3d::Scene* scene)
{
    if (!gl || !allocator || !vram || !scene) ORV_PANIC(kSource, "Failed Server Setup.");
    // Set before the rest of the set-up because the kinds reach the server through
    // currentServer().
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
    createLoadHandlers(kLoadHandlers);
    return manager_ != nullptr;
}

void Server::cleanup()
{
    if (!gl_ || !allocator_ || !scene_) ORV_PANIC(kSource, "Failed Server Cleanup.");
    destroyAllObjects();
    if (gl_->element()) scene_->removeElement(gl_->element());
    // Done while manager_ and the allocator are still there: a table the server owns is detached
    // and freed here.
    setResidentTable(nullptr, 0);
    unregisterAll();
    destroyLoadHandlers();
    vram_->shutdown();
    // removeFactory goes through manager_, so the kinds leave before it is deleted.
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
    // A table the server read itself goes when another (or none) is installed.
    if (ownTable_ && table != ownTable_) {
        // Detach first so the manager does not keep a pointer to freed bytes. Passing ownTable_
        // again skips this block and keeps the table.
        if (manager_) manager_->setResidentTable(nullptr, 0);
        deleteArray(ownTable_);
        ownTable_ = nullptr;
    }
    return manager_ ? manager_->setResidentTable(table, size) : false;
}

bool Server::registerEfp(void* package, u32 size) { return manager_ && manager_->registerEfp(package, size); }
bool Server::unregisterEfp(void* package) { return manager_ && manager_->unregisterEfp(package); }

void Server::update()
{
    pollHandlers();
    if (manager_) manager_->updateObjects();
}

void Server::processCommands()
{
    if (manager_) manager_->processObjects();
    pollHandlers();
}

void Server::pollHandlers()
{
    for (ListNode* n = handlers_.head(); n; n = n->next) {
        auto* h = static_cast<EfpLoadHandler*>(n->item);
        if (!h->isIdle()) h->poll();
    }
}

void Server::unregisterAll()
{
    // Objects go first because their records point into package bytes that the next two steps may
    // give up.
    destroyAllObjects();
    if (manager_) manager_->purgePackages();
    for (ListNode* n = handlers_.head(); n; n = n->next) static_cast<EfpLoadHandler*>(n->item)->cancel();
}

void Server::createLoadHandlers(u32 count)
{
    destroyLoadHandlers();
    if (count == 0) ORV_PANIC(kSource, "Request Size is Zero.");
    handlerArray_ = newArray<EfpLoadHandler>(count);
    if (!handlerArray_) ORV_PANIC(kSource, "Failed Allocate EfpDataNode.");
    handlerCount_ = count;
    for (u32 i = 0; i < count; ++i) {
        // The list points into handlerArray_ in index order, so requestEfpLoad tries the lowest
        // idle index first.
        if (!handlers_.pushBack(handlerArray_ + i)) ORV_PANIC(kSource, "Failed Allocate Reserve Node.\n");
        handlerArray_[i].setOwner(this);
    }
}

void Server::destroyLoadHandlers()
{
    if (!handlerArray_) return;
    if (ds::g_FileDivideLoader.exists()) ds::g_FileDivideLoader.flush();
    // The list holds pointers into the array, so it is emptied before the array is freed.
    handlers_.clear();
    for (u32 i = 0; i < handlerCount_; ++i) handlerArray_[i].cancel();
    deleteArray(handlerArray_);
    if (!handlers_.empty()) ORV_PANIC(kSource, "Failed Destroy EfpList.");
    handlerArray_ = nullptr;
    handlerCount_ = 0;
}

EfpLoadHandler* Server::loadHandler(u32 i) const { return i < handlerCount_ ? handlerArray_ + i : nullptr; }

void* Server::requestEfpLoad(const char* path, bool compressed)
{
    for (ListNode* n = handlers_.head(); n; n = n->next) {
        auto* h = static_cast<EfpLoadHandler*>(n->item);
        // A refusal by this handler is returned as null; later idle handlers are not tried.
        if (h->isIdle()) return h->requestLoad(path, compressed);
    }
    return nullptr;
}

bool Server::isEfpLoading(const void* package) const
{
    for (ListNode* n = handlers_.head(); n; n = n->next) {
        auto* h = static_cast<EfpLoadHandler*>(n->item);
        if (h->buffer() == package)
            return h->state() == EfpLoadHandler::READING || h->state() == EfpLoadHandler::REGISTERED;
    }
    return false;
}

void Server::dropPackage(const void* data, u32 size)
{
    if (!manager_) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    for (bool again = true; again;) {
        // Destroying an object can unlink the node being walked, so the search restarts from the
        // head after each one. It relies on destroyObject taking the object off the list at once;
        // otherwise the same one would be found again without end.
        again = false;
        for (ListNode* n = manager_->objects().head(); n; n = n->next) {
            auto* o = static_cast<IObject*>(n->item);
            const auto at = reinterpret_cast<std::uintptr_t>(o->record().package);
            // Subtracting instead of adding size avoids address overflow. With start 0x1000 and
            // size 0x200, a package at 0x11FC matches and one at 0x1200 does not.
            if (at >= start && at - start < size) {
                manager_->destroyObject(o, true);
                again = true;
                break;
            }
        }
    }
    manager_->unregisterEfp(const_cast<void*>(data));
}

bool Server::loadResidentTable(const char* path)
{
    // The former table goes before the read, so a failed load leaves none installed.
    setResidentTable(nullptr, 0);
    const u32 size = path ? ds::g_File.getFileSize(path) : 0;
    if (size == 0) return false;
    ownTable_ = newArray<u8>(size);
    if (!ownTable_) ORV_PANIC(kSource, "Failed ID Table Allocate.");
    if (!ds::g_File.loadFile(ownTable_, path) || !manager_ || !manager_->setResidentTable(ownTable_, size)) {
        deleteArray(ownTable_);
        ownTable_ = nullptr;
        return false;
    }
    return true;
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
    // An address inside a block raises its count and size is ignored: after a retain of 0x400
    // bytes at P, a retain of P + 0x40 with size 1 makes the count 2, and two releases are needed.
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
