/*
 * Wraps one std::thread that can be started again after it has been joined; destruction joins it
 * too.
 */
#include "platform/os/thread.h"

#include <pthread.h>

namespace os {

Thread::~Thread() { join(); }

bool Thread::start(std::function<void()> body, const std::string& name)
{
    if (m_thread.joinable()) return false;
    m_thread = std::thread(std::move(body));
    if (!name.empty()) {
        // Linux limits thread names to 15 characters.
        pthread_setname_np(m_thread.native_handle(), name.substr(0, 15).c_str());
    }
    return true;
}

void Thread::join()
{
    // A thread cannot join itself, so a call from inside the body returns without waiting.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

}  // namespace os
