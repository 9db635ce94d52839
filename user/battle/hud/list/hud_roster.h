// What the HUD's lists and touch areas read of the fighters and the ability table, and the
// cursor sound they play: a narrow view the battle installs (tests put their own in).
#pragma once

#include "platform/base/types.h"

namespace btl {

class HudRoster {
public:
    enum Kind : s32 { kNone = -1, kPlayer = 0, kMonster = 1 };
    struct Fighter {
        bool exists = false;
        s32 id = -1;
        s32 kind = kNone;
        bool present = false;
        bool alive = false;         // the fighter's alive test
        bool untargetable = false;  // battle flag 21
        s32 nameMessage = -1;       // a monster's name message
        s32 sizeClass = 0;          // a monster's size class (touch areas)
        s32 screenX = 0, screenY = 0;  // the fighter's point on the screen
        s32 hp = 0, maxHp = 0;         // current and maximum HP
        s32 mp = 0, maxMp = 0;         // current and maximum MP
    };
    struct Ability {
        bool exists = false;
        u32 nameMessage = 0;
        bool usable = false;  // the record's check bit
    };

    virtual ~HudRoster() = default;
    virtual Fighter partySlot(u32 slot) const = 0;    // 0-4
    virtual Fighter monsterSlot(u32 slot) const = 0;  // 0-5
    virtual Fighter byId(s32 id) const = 0;           // 0-10
    // A player's name into dst (room units); false when it has none.
    virtual bool playerName(s32 id, char16_t* dst, u32 room) const = 0;
    virtual Ability ability(s32 id) const = 0;
    // Battle system sound 3, the cursor move.
    virtual void playCursorSound() = 0;
};

}  // namespace btl
