/*
 * Appends named and fixed-position attachments to one shared list in order of arrival, refusing
 * new ones once it is full.
 */
#include "user/event/standin/effect_attachments.h"

#include <cstdio>

namespace evt {

EffectAttachmentStandin& EffectAttachmentStandin::instance()
{
    static EffectAttachmentStandin list;
    return list;
}

bool EffectAttachmentStandin::attachNamed(s32 inst, u8 mode, const FixedVec3& offset, const char* name)
{
    if (count >= kCapacity) return false;
    Record& r = records[count++];
    r = Record{inst, mode, 0, offset, {}};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return true;
}

bool EffectAttachmentStandin::attachPosition(s32 inst, const FixedVec3& position)
{
    if (count >= kCapacity) return false;
    // The position is stored in the offset field; the 1 marks it as a fixed place.
    records[count++] = Record{inst, 0, 1, position, {}};
    return true;
}

}  // namespace evt
