// Parts that log their slots, for frame-by-frame tests of the part system.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "user/framework/part/game_part.h"

namespace parttest {

// Records what the part system calls and in which order: the slot overrides add "id:slot" strings
// to a vector that the caller owns and that must outlive the part. Parts given the same vector
// interleave in it, so one list shows the order between them. beginFrame and endFrame run the base
// class first and log afterwards.
class TestPart : public sys::MorvoGamePart {
public:
    TestPart(int id, std::vector<std::string>* log) : m_id(id), m_log(log) {}

    void doInitialize() override { log("init"); }
    void doUninitialize() override { log("uninit"); }
    void doSuspend() override { log("suspend"); }
    void doResume() override { log("resume"); }
    void beginFrame() override
    {
        MorvoGamePart::beginFrame();
        log("begin");
    }
    void endFrame() override
    {
        MorvoGamePart::endFrame();
        log("end");
    }
    void preUpdate() override { log("preUpdate"); }
    void draw() override { log("draw"); }
    void update() override
    {
        log("update");
        // Logged before the callback, so whatever the callback sets off comes later in the list.
        // Calling an empty std::function would throw.
        if (onUpdate) onUpdate(*this);
    }
    void postDraw1() override { log("post1"); }
    void postDraw3() override { log("post3"); }
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override
    {
        log("message " + std::to_string(message));
        lastP1 = p1;
        lastP2 = p2;
        // The reply differs from the input, so a sender of 5 can check for 6.
        return message + 1;
    }

    std::function<void(TestPart&)> onUpdate;
    uintptr_t lastP1 = 0;
    uintptr_t lastP2 = 0;

private:
    void log(const std::string& what) { m_log->push_back(std::to_string(m_id) + ":" + what); }

    int m_id;
    std::vector<std::string>* m_log;
};

}  // namespace parttest
