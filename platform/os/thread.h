// A joinable worker thread with a name, standing in for the Windows thread calls.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace os {

class Thread {
public:
    Thread() = default;
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on a new thread. Returns false when a thread is already running.
    bool start(std::function<void()> body, const std::string& name = {});
    // Waits for the body to return. Does nothing when no thread runs.
    void join();
    bool joinable() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};

}  // namespace os
