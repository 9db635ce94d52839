// Fighters and abilities the HUD's lists read, set by the test, and the cursor sounds played.
#pragma once

#include <map>
#include <string>

#include "user/battle/hud/list/hud_roster.h"

namespace hudtest {

// Tests fill the public slot arrays and maps, and the const lookups answer from them at call time,
// so a change made mid-test shows on the next read. An unused slot or unknown id gives a
// default-built value instead of failing. The static builders return filled fighters ready to be
// stored in a slot.
class FakeRoster : public btl::HudRoster {
public:
    Fighter partySlot(u32 slot) const override { return slot < 5 ? party[slot] : Fighter{}; }
    Fighter monsterSlot(u32 slot) const override { return slot < 6 ? monsters[slot] : Fighter{}; }
    Fighter byId(s32 id) const override
    {
        // Party slots are searched first, so an id used on both sides gives the party fighter.
        for (const Fighter& f : party) {
            if (f.exists && f.id == id) return f;
        }
        for (const Fighter& f : monsters) {
            if (f.exists && f.id == id) return f;
        }
        return Fighter{};
    }
    bool playerName(s32 id, char16_t* dst, u32 room) const override
    {
        const auto it = names.find(id);
        if (it == names.end()) return false;
        u32 n = 0;
        // One place is kept for the terminator: with room 4, "Slime" becomes "Sli" plus zero. The
        // room must be at least 1, because the terminator is always written.
        for (; n + 1 < room && n < it->second.size(); ++n) dst[n] = static_cast<char16_t>(it->second[n]);
        dst[n] = 0;
        return true;
    }
    Ability ability(s32 id) const override
    {
        const auto it = abilities.find(id);
        return it != abilities.end() ? it->second : Ability{};
    }
    void playCursorSound() override { ++cursorSounds; }

    static Fighter Monster(s32 id, s32 nameMessage, bool alive = true)
    {
        Fighter f;
        f.exists = true;
        f.id = id;
        f.kind = kMonster;
        f.present = true;
        f.alive = alive;
        f.nameMessage = nameMessage;
        return f;
    }
    static Fighter Player(s32 id, bool present = true, bool untargetable = false)
    {
        Fighter f;
        f.exists = true;
        f.id = id;
        f.kind = kPlayer;
        f.present = present;
        // A present player is also alive; for one that is present but down, clear alive
        // afterwards.
        f.alive = present;
        f.untargetable = untargetable;
        return f;
    }

    Fighter party[5];
    Fighter monsters[6];
    std::map<s32, std::string> names;
    std::map<s32, Ability> abilities;
    int cursorSounds = 0;
};

}  // namespace hudtest
