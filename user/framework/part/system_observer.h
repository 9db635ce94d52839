// Objects told about soft resets: each registers itself at construction at the tail of one
// program-wide list and leaves it in its destructor.
#pragma once

#include "platform/base/types.h"
#include "system/ds/utility/ds_linklist.h"

namespace sys {

class SystemObserver {
public:
    SystemObserver();
    virtual ~SystemObserver();
    SystemObserver(const SystemObserver&) = delete;
    SystemObserver& operator=(const SystemObserver&) = delete;

    virtual void notify(u32 argument) = 0;

    // notify(argument) of every registered observer, head to tail.
    static void notifyAll(u32 argument);
    static u32 count();

private:
    ds::DLNode m_node;  // its data word points back at the observer
};

}  // namespace sys
