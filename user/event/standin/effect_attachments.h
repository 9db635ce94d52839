// STAND-IN for the field commands' effect attachments (orv_standin_presentation_hosts): the
// records that keep an effect on a named map object or at a fixed place. The cut-scene's
// attachment list knows joints of cast slots and the camera only, so these are kept here
// (at most 32) and nothing moves the effects yet.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace evt {

struct EffectAttachmentStandin {
    static constexpr u32 kCapacity = 32;
    static constexpr u32 kNameBytes = 32;

    struct Record {
        s32 instance;
        u8 mode;
        u8 fixedPosition;  // 1: the fixed-position kind
        FixedVec3 offset;
        char name[kNameBytes];
    };

    static EffectAttachmentStandin& instance();
    // False when full; the name is cut to 31 characters.
    bool attachNamed(s32 instance, u8 mode, const FixedVec3& offset, const char* name);
    bool attachPosition(s32 instance, const FixedVec3& position);
    void clear() { count = 0; }

    Record records[kCapacity] = {};
    u32 count = 0;
};

}  // namespace evt
