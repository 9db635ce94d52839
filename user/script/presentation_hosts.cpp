/*
 * Creates the shared host flags on first use and returns that one writable object.
 */
#include "user/script/presentation_hosts.h"

namespace evt {

PresentationHosts& PresentationHosts::instance()
{
    static PresentationHosts hosts;
    return hosts;
}

}  // namespace evt
