#include "system/ds/utility/ds_classtypeid.h"

namespace ds {

namespace {

// Function-local so that ids taken by static initialisers in other files see it set.
u32& Counter()
{
    static u32 counter = 1000;
    return counter;
}

}  // namespace

ClassTypeId::ClassTypeId() : m_id(++Counter()) {}

}  // namespace ds
