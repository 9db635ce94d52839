/*
 * Keeps two lists, one of collision holders and one of objects that react to them, and
 * DGSRestrictAll brings the two together. Both classes enter and leave their list through
 * setActive, whose flag mirrors membership, and their destructors take the same path. Ray and
 * sphere queries are separate from the lists: they work on a holder's own data, registered or not.
 */
#include "system/dgs/restrictor/dgs_restrictor.h"

#include <cstddef>

namespace {

// The links sit in polymorphic classes, where offsetof is only conditionally supported; both
// compilers give fixed offsets for these single-inheritance layouts (clang reads the GCC
// pragmas as well).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr std::size_t kRestrictorLink = offsetof(dgs::CRestrictor, m_link);
constexpr std::size_t kRestrictedLink = offsetof(dgs::CRestricted, m_link);
#pragma GCC diagnostic pop

// Built on the first call, so an object registering during static initialisation still finds a
// list set up with its link offset.
FndList& Restrictors()
{
    static FndList list = [] {
        FndList l;
        FndInitList(&l, kRestrictorLink);
        return l;
    }();
    return list;
}

FndList& Restricted()
{
    static FndList list = [] {
        FndList l;
        FndInitList(&l, kRestrictedLink);
        return l;
    }();
    return list;
}

bool g_debugView = false;

}  // namespace

namespace dgs {

CRestrictor::~CRestrictor() { setActive(false); }

void CRestrictor::setCollision(MapCollisionData* data)
{
    m_data = data;
    // Null data leaves the registration as it was: a listed restrictor stays listed, and its
    // queries return false.
    if (data) setActive(true);
}

void CRestrictor::clear()
{
    m_data = nullptr;
    setActive(false);
}

void CRestrictor::setActive(bool active)
{
    // The flag makes repeated calls do nothing. Prepending a linked node again, or removing one
    // that is not linked, would damage the list.
    if (active && !m_registered) {
        FndPrependListObject(&Restrictors(), this);
        m_registered = 1;
    } else if (!active && m_registered) {
        FndRemoveListObject(&Restrictors(), this);
        m_registered = 0;
    }
}

bool CRestrictor::rayTest(const FixedVec3* origin, const FixedVec3* unitDir, Fixed32 length, s32 attribute,
                          MapCollisionResult* result) const
{
    if (!m_data) return false;
    // Set order decides the result: a hit in set 0 ends the search even if set 1 holds a nearer
    // one.
    for (u32 i = 0; i < m_data->getSetCount(); ++i)
        if (m_data->rayTest(m_data->getSet(i), origin, unitDir, length, attribute, result)) return true;
    return false;
}

bool CRestrictor::sphereTest(const FixedVec3* center, const FixedVec3* moveDir, Fixed32 radius, s32 attribute,
                             MapCollisionResult* result) const
{
    if (!m_data) return false;
    for (u32 i = 0; i < m_data->getSetCount(); ++i)
        if (m_data->sphereTest(m_data->getSet(i), center, moveDir, radius, attribute, result)) return true;
    return false;
}

CRestricted::~CRestricted() { setActive(false); }

void CRestricted::setActive(bool active)
{
    if (active && !m_active) {
        FndPrependListObject(&Restricted(), this);
        m_active = 1;
    } else if (!active && m_active) {
        FndRemoveListObject(&Restricted(), this);
        m_active = 0;
    }
}

}  // namespace dgs

void DGSRestrictAll()
{
    // Restrictors form the outer loop. With 2 of them and 3 active objects, the first meets all
    // three objects before the second is offered, so an object moved by the first meets the second
    // at its new position.
    auto* restrictor = static_cast<dgs::CRestrictor*>(FndGetNextListObject(&Restrictors(), nullptr));
    while (restrictor) {
        auto* nextRestrictor = static_cast<dgs::CRestrictor*>(FndGetNextListObject(&Restrictors(), restrictor));
        auto* object = static_cast<dgs::CRestricted*>(FndGetNextListObject(&Restricted(), nullptr));
        while (object) {
            auto* nextObject = static_cast<dgs::CRestricted*>(FndGetNextListObject(&Restricted(), object));
            // An earlier callback may have deactivated the object saved as next, so its flag is
            // checked again just before the call.
            if (object->isActive()) object->onRestrict(restrictor);
            object = nextObject;
        }
        restrictor = nextRestrictor;
    }
}

void DGSRestrictorSetDebugView(bool on) { g_debugView = on; }
bool DGSRestrictorGetDebugView() { return g_debugView; }

const FndList* DGSRestrictorList() { return &Restrictors(); }
const FndList* DGSRestrictedList() { return &Restricted(); }
