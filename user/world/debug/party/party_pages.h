// The party's debug pages: items and money, the members' field models, conditions,
// abilities, decant abilities, levels, experience, HP and MP. Every change goes straight into
// the game state; the pages keep only their own choices, which last between visits.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/debug/dg_sub_menu.h"

namespace pl {
class Player;
}

namespace world {

// The character names the pages show: short names (characters 0 and 1 share one, as do 4
// and 5), "DISABLE" for an empty member slot, "INVALID" outside 0-14; full names give the
// alternative forms 0 and 4 names of their own. `out` holds at least kNameCapacity bytes.
inline constexpr u32 kWdmNameCapacity = 32;
void wdmCharacterShortName(const pl::Player* player, char* out);
void wdmCharacterFullName(const pl::Player* player, char* out);

// A member order that holds a member: `order` itself when it does, else the next that does
// (after 4 comes 0); `order` unchanged when no order holds one. step -1 searches backwards.
s32 wdmNextMemberOrder(s32 order, s32 step);

class PartyDebugPage : public debug::IDGSubMenu {
public:
    PartyDebugPage(const char* title, s32 lines) : title_(title), lines_(lines) {}
    const char* name() const override { return title_; }
    s32 lineCount() const override { return lines_; }

private:
    const char* title_;
    s32 lines_;
};

// "ITEM": the bag and the money.
class WDMItem : public PartyDebugPage {
public:
    static constexpr s32 kItemMin = 5001, kItemMax = 10000, kCountMax = 99;
    // The money stays within what the rest of the game keeps (its own additions clamp here).
    static constexpr s32 kMoneyMax = 9999999;
    WDMItem() : PartyDebugPage("ITEM", 9) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 itemId() const { return itemId_; }
    s32 count() const { return count_; }
    s32 deleteCount() const { return deleteCount_; }

private:
    s32 itemId_ = kItemMin;
    s32 count_ = 0;
    s32 deleteCount_ = 0;
};

// "MODEL": the chosen member's field model.
class WDMPartyCharacter : public PartyDebugPage {
public:
    static constexpr Fixed32 kStep = 410, kBigStep = 40960;
    WDMPartyCharacter() : PartyDebugPage("MODEL", 12) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 order() const { return order_; }

private:
    s32 order_ = 0;
};

// "CONDITION": the chosen member's conditions.
class WDMCondition : public PartyDebugPage {
public:
    static constexpr s32 kLineConditions[10] = {3, 4, 5, 6, 7, 8, 12, 15, 10, 9};
    WDMCondition() : PartyDebugPage("CONDITION", 11) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    u32 order() const { return order_; }

private:
    u32 order_ = 0;
};

// "ABILITY": learn or forget a whole group of abilities.
class WDMAbility : public PartyDebugPage {
public:
    enum Mode : u8 { kForget = 0, kLearn = 1 };
    WDMAbility() : PartyDebugPage("ABILITY", 9) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 order() const { return order_; }
    u8 mode() const { return mode_; }

private:
    s32 order_ = 0;
    u8 mode_ = kLearn;
};

// "DECANT": the decant abilities of one character (never the alternative forms 0 and 4).
class WDMDecant : public PartyDebugPage {
public:
    static constexpr s32 kFirstItem = 9104, kLastItem = 9166, kCharacters = 15;
    WDMDecant() : PartyDebugPage("DECANT", 5) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 character() const { return character_; }
    s32 itemId() const { return itemId_; }

    // Learning and forgetting one decant's ability; nothing for a missing record, an ability
    // of the character's own list, or one already learned (learn) or not learned (forget).
    static void learn(pl::Player* player, s32 itemId);
    static void forget(pl::Player* player, s32 itemId);

private:
    void normalise();
    s32 character_ = 0;
    s32 itemId_ = 0;
};

// "LEVEL": level, experience, HP and MP of the chosen member.
class WDMLevel : public PartyDebugPage {
public:
    static constexpr s32 kLevelMax = 99;
    WDMLevel() : PartyDebugPage("LEVEL", 6) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 order() const { return order_; }
    s32 level() const { return level_; }

private:
    s32 order_ = 0;
    s32 level_ = 1;
};

}  // namespace world
