// Tasks run once per vertical (or horizontal) blank. Each list runs its newest registered
// task first. The platform calls the vertical-blank handler 12 times after every game step.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/mem/fnd_list.h"

namespace ds {

class CBlankTask {
public:
    CBlankTask();
    virtual ~CBlankTask();
    CBlankTask(const CBlankTask&) = delete;
    CBlankTask& operator=(const CBlankTask&) = delete;

    virtual void onVBlank() = 0;
    virtual void onHBlank(u32 line) = 0;

    // Put this task at the head of its list unless it is listed already.
    void registerVBlank();
    void registerHBlank();
    // Remove this task from its list; a task not listed is ignored.
    void unregisterVBlank();
    void unregisterHBlank();
    bool isVBlankRegistered() const;
    bool isHBlankRegistered() const;

    // Run every listed task from the head. The next task is read before each call, so a
    // task may unregister itself while it runs.
    static void runVBlankTasks();
    static void runHBlankTasks(u32 line);
    static u32 vBlankTaskCount();
    static u32 hBlankTaskCount();

    // The task's two list links. The lists hold this node; it points back at its task.
    struct Node {
        FndLink vBlankLink;
        FndLink hBlankLink;
        CBlankTask* task;
    };

private:
    Node m_node;
};

}  // namespace ds
