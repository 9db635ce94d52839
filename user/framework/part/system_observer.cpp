/*
 * Keeps the observers in one list that links them through a node inside each object, so an
 * observer must stay at its address while registered.
 */
#include "user/framework/part/system_observer.h"

namespace sys {
namespace {
// The local static makes the list exist before the first observer links itself, even during static
// initialisation.
ds::DLBaseList& observers()
{
    static ds::DLBaseList list;
    return list;
}
}  // namespace

SystemObserver::SystemObserver()
{
    m_node.data = this;
    observers().insert(nullptr, &m_node, 1);
}

SystemObserver::~SystemObserver() { observers().erase(&m_node); }

void SystemObserver::notifyAll(u32 argument)
{
    for (ds::DLNode* n = observers().head(); n != nullptr;) {
        ds::DLNode* next = n->next;  // an observer may leave the list while notified
        static_cast<SystemObserver*>(n->data)->notify(argument);
        n = next;
    }
}

u32 SystemObserver::count() { return observers().count(); }

}  // namespace sys
