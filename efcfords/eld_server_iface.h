// What the rest of the library needs of the server: its manager, the engine doors and the
// reference-counted package blocks. One server is current at a time.
#pragma once

#include "efcfords/eld_interfaces.h"
#include "platform/base/types.h"

namespace ds::sys3d {
class Scene;
}

namespace eld {

class Manager;

class IServer {
public:
    IServer();
    IServer(const IServer&) = delete;
    IServer& operator=(const IServer&) = delete;
    virtual ~IServer();

    // The table and each package come with their size so that every offset they hold can
    // be checked against the bytes.
    virtual bool setResidentTable(const void* table, u32 size) = 0;
    virtual bool registerEfp(void* package, u32 size) = 0;
    virtual bool unregisterEfp(void* package) = 0;
    virtual void update() = 0;
    virtual void processCommands() = 0;

    virtual IGL* gl() = 0;
    virtual IVramManager* vram() = 0;
    virtual ds::sys3d::Scene* scene() = 0;
    virtual void retainBlock(void* data, u32 size) = 0;
    virtual void releaseBlock(void* data) = 0;

    Manager* manager() const { return manager_; }

protected:
    Manager* manager_ = nullptr;
};

// The server made last (its constructor stores itself), or null.
IServer* currentServer();
void setCurrentServer(IServer* server);

}  // namespace eld
