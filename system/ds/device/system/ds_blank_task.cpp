#include "system/ds/device/system/ds_blank_task.h"

#include <cstddef>

namespace ds {

// The two global task lists, each over its own link of the task. Constant-initialised, so
// tasks of static lifetime can register and unregister at any point of the run.
struct BlankTaskLists {
    FndList vBlank;
    FndList hBlank;

    static BlankTaskLists& get();
};

namespace {
constinit BlankTaskLists g_lists = {
    {nullptr, nullptr, 0, offsetof(CBlankTask::Node, vBlankLink)},
    {nullptr, nullptr, 0, offsetof(CBlankTask::Node, hBlankLink)},
};
}  // namespace

BlankTaskLists& BlankTaskLists::get() { return g_lists; }

namespace {

bool Listed(const FndList& list, const CBlankTask::Node* node)
{
    for (void* p = FndGetNextListObject(&list, nullptr); p; p = FndGetNextListObject(&list, p))
        if (p == node) return true;
    return false;
}

void Register(FndList& list, CBlankTask::Node* node)
{
    if (!Listed(list, node)) FndPrependListObject(&list, node);
}

template <class Call>
void RunAll(FndList& list, Call call)
{
    void* next = nullptr;
    for (void* p = FndGetNextListObject(&list, nullptr); p; p = next) {
        next = FndGetNextListObject(&list, p);  // the running task may unlist itself
        call(static_cast<CBlankTask::Node*>(p)->task);
    }
}

}  // namespace

CBlankTask::CBlankTask() : m_node{{nullptr, nullptr}, {nullptr, nullptr}, this} {}

CBlankTask::~CBlankTask()
{
    // A destroyed task must not stay reachable from the lists.
    unregisterVBlank();
    unregisterHBlank();
}

void CBlankTask::registerVBlank() { Register(BlankTaskLists::get().vBlank, &m_node); }
void CBlankTask::registerHBlank() { Register(BlankTaskLists::get().hBlank, &m_node); }
void CBlankTask::unregisterVBlank() { FndRemoveListObject(&BlankTaskLists::get().vBlank, &m_node); }
void CBlankTask::unregisterHBlank() { FndRemoveListObject(&BlankTaskLists::get().hBlank, &m_node); }
bool CBlankTask::isVBlankRegistered() const { return Listed(BlankTaskLists::get().vBlank, &m_node); }
bool CBlankTask::isHBlankRegistered() const { return Listed(BlankTaskLists::get().hBlank, &m_node); }

void CBlankTask::runVBlankTasks()
{
    RunAll(BlankTaskLists::get().vBlank, [](CBlankTask* task) { task->onVBlank(); });
}

void CBlankTask::runHBlankTasks(u32 line)
{
    RunAll(BlankTaskLists::get().hBlank, [line](CBlankTask* task) { task->onHBlank(line); });
}

u32 CBlankTask::vBlankTaskCount() { return BlankTaskLists::get().vBlank.numObjects; }
u32 CBlankTask::hBlankTaskCount() { return BlankTaskLists::get().hBlank.numObjects; }

}  // namespace ds
