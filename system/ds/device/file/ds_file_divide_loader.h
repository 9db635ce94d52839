// The divided file loader: a queue of up to 32 load requests worked off one step per game
// frame (at most 102400 bytes read or decoded per step), each request's handler notified
// exactly once with 0 for success or 1 for failure.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_request_object.h"

class FileDivideLoaderImp;

class FileDivideLoader {
public:
    static constexpr u32 kQueueCapacity = 32;
    static constexpr u32 kChunkSize = 102400;

    // Creates the loader (system heap) when none exists.
    void initialize();
    // Queues a copy and writes its id into the request. 0 when there is no loader or the
    // queue is full ("※※※ Warning : FileDivideLoader RequestSize Over!!\n").
    u32 addRequest(ds::fs::RequestObject* request);
    // One step of the state machine.
    void update();
    // Runs steps until no request is queued.
    void flush();
    // Drops everything queued without notifying; stops running streams.
    void clear();
    bool isIdle() const;
    // Frees an application-heap block now when idle, else at the next idle step.
    void freeBuffer(void* block);

    const ds::fs::RequestObject* getCurrentRequest() const;
    u32 getRequestCount() const;
    const ds::fs::RequestObject* getRequest(u32 i) const;

    // 0-7: pick, open, read chunk, read entry, start file, decompress file, start MASS,
    // decompress MASS. 0 without a loader.
    s32 state() const;
    bool exists() const { return m_imp != nullptr; }
    // Tests and shut-down: destroys the loader (queued requests are dropped unnotified).
    void destroy();

private:
    FileDivideLoaderImp* m_imp = nullptr;
};

namespace ds {
extern FileDivideLoader g_FileDivideLoader;
}
