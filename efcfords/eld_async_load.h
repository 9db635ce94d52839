// The library's own asynchronous package reader: one read through the divided file loader
// per handler; the package is registered when it arrives and is owned by the handler until
// the handler is cancelled.
#pragma once

#include "system/ds/device/file/ds_request_object.h"

namespace eld {

class Server;

class EfpLoadHandler : public ds::fs::RequestObject::NotifyHandler {
public:
    enum State : u32 { IDLE = 0, READING = 1, REGISTERED = 2, READY = 3 };

    EfpLoadHandler() = default;
    ~EfpLoadHandler() override { cancel(); }
    EfpLoadHandler(const EfpLoadHandler&) = delete;
    EfpLoadHandler& operator=(const EfpLoadHandler&) = delete;

    // The buffer the package will arrive in, or null (missing file, refused request).
    void* requestLoad(const char* path, bool compressed);
    void notify(u32 failed) override;
    // Registered and every texture transfer done: ready.
    void poll();
    // Back to idle: the package (if any) leaves the registry with every object built from
    // it, then its buffer is freed.
    void cancel();
    bool isIdle() const { return state_ == IDLE; }

    u32 state() const { return state_; }
    void* buffer() const { return buffer_; }
    void setOwner(Server* owner) { owner_ = owner; }

private:
    void freeBuffer();

    u32 state_ = IDLE;
    u32 requestId_ = 0;
    u8* buffer_ = nullptr;
    u32 size_ = 0;
    Server* owner_ = nullptr;
};

}  // namespace eld
