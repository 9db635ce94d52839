/*
 * Copies a factory's name, links the factory into the shared list, and later finds it again by an
 * exact, case-sensitive name match to make a behaviour.
 */
#include "user/menu/behavior/frame_behavior.h"

#include <cstring>

#include "platform/base/panic.h"

namespace layout {

FrameBehaviorFactory::FrameBehaviorFactory(const char* name)
{
    // Checked before the copy, since strcpy itself would write past name_.
    if (std::strlen(name) >= kFactoryNameCapacity)
        OS_PanicHalt(kFrameBehaviorSource, __LINE__, "Behaviorの名前が長すぎます。");
    std::strcpy(name_, name);
    dgsllLink();
}

FrameBehavior* FrameBehaviorFactory::createBehavior(const char* name)
{
    for (FrameBehaviorFactory* f = dgsllHead(); f; f = f->dgsllGetNext())
        if (std::strcmp(f->name_, name) == 0) return f->create();
    return nullptr;
}

}  // namespace layout
