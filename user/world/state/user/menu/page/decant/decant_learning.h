// What a decant (an important item that teaches an ability) does to a party member, and the
// tests the items page makes before it offers one.
#pragma once

#include "platform/base/types.h"

namespace common {
class EfficacyRecord;
}
namespace pl {
class Player;
}

namespace world {

inline constexpr u8 kMaxDecantCount = 255;
// Items 9100-9103 teach only members who know ability 13.
inline constexpr u32 kDecantNeedsAbility = 13;

// The member's decant count goes up (at most 255); the member learns the efficacy's ability
// (none for ability 0); characters 0 and 1, and 4 and 5, teach each other the same ability
// (the partner's decant count stays).
void mssLearnDecantAbility(pl::Player* member, const common::EfficacyRecord& efficacy);

// The partner character of a decant learner (-1 for none).
s32 mssDecantPartner(s32 characterId);

// The item's efficacy record (fatal "\nMiss! Invalid Data." without the important or the
// efficacy record).
const common::EfficacyRecord& mssDecantEfficacy(u16 item);
// The ability the item teaches is already known by the member.
bool mssDecantAlreadyLearned(pl::Player* member, u16 item);
// The member may learn from the item: present, and for items 9100-9103 knowing ability 13.
bool mssDecantCanLearn(pl::Player* member, u16 item);

// "o%3d": the presenter's texture name for a texture number (blank-padded, not zero-padded).
void mssDecantTextureName(u32 textureNumber, char out[16]);

}  // namespace world
