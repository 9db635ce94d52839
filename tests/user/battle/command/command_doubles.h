// Recording doubles of the services the command selection uses, and a party member whose
// conditions the test holds.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "user/battle/command/services/command_services.h"
#include "user/rules/battle/player/battle_player.h"

namespace cmdtest {

class TestPlayer : public btl::BattlePlayer {
public:
    TestPlayer(s32 fighterId, s32 position)
    {
        initialize();
        setId(fighterId);
        side = kSideParty;
        active = 1;
        partyPosition = static_cast<s16>(position);
        characterId = fighterId;
    }
    common::ConditionSet* getConditionSet() override { return &conditions; }
    common::ConditionSet conditions;
};

class FakeBattle : public btl::CommandBattle {
public:
    btl::BaseBattleCharacter* fighter(s32 id) override
    {
        auto it = fighters.find(id);
        return it == fighters.end() ? nullptr : it->second;
    }
    btl::BattlePlayer* partyPlayer(s32 slot) override
    {
        auto it = party.find(slot);
        return it == party.end() ? nullptr : it->second;
    }
    bool isAlive(const btl::BaseBattleCharacter& f) const override { return dead.count(&f) == 0; }
    bool isEventMode() const override { return eventMode; }
    bool isSummonCasting() const override { return summonCasting; }
    bool isEventExecuting() const override { return eventExecuting; }
    bool isWireless() const override { return wireless; }
    bool isAutoToggleLocked() const override { return autoLocked; }
    bool isWaitMode() const override { return waitMode; }
    bool autoBattle() const override { return autoOn; }
    void setAutoBattle(bool on) override { autoOn = on; }
    s32 partyCountInBattle() const override { return partyCount; }
    void thinkWirelessMonsters() override { ++wirelessThinks; }
    void linkPairedPlayers() override { ++pairLinks; }

    // Registers a party member under its id and party slot.
    void add(TestPlayer& p)
    {
        fighters[p.getId()] = &p;
        party[p.partyPosition] = &p;
    }

    std::map<s32, btl::BaseBattleCharacter*> fighters;
    std::map<s32, btl::BattlePlayer*> party;
    std::set<const btl::BaseBattleCharacter*> dead;
    bool eventMode = false, summonCasting = false, eventExecuting = false, wireless = false;
    bool autoLocked = false, waitMode = true, autoOn = false;
    s32 partyCount = 3;
    int wirelessThinks = 0, pairLinks = 0;
};

class FakeHud : public btl::CommandHud {
public:
    void pollEscapeKeys() override { ++escapePolls; }
    bool isButtonTriggered(s32 kind) const override { return triggered.count(kind) != 0; }
    bool isSwitchPressed() const override { return switchPressed; }
    bool isSubListSwipe() override { return subListSwipe; }
    bool isWeaponPageShown() const override { return weaponPageShown; }
    void pickFighterByTouch(s32* id, s32* kind) override
    {
        *id = touchedId;
        *kind = touchedKind;
    }
    void highlightStatusRow(s32 position) override { calls.push_back("highlight " + std::to_string(position)); }
    void clearStatusRowHighlight(bool all) override { calls.push_back(all ? "clearRows all" : "clearRows"); }
    void closeButtonsAndSubList() override { calls.push_back("closeButtons"); }
    bool slideAutoIconIn() override { return iconSlides; }
    bool slideAutoIconOut() override { return iconSlides; }
    void placeCurrentCursor(s32, s32, bool shown) override { cursorShown = shown; }
    void hideHandCursors() override {}
    void hideScrollArrows() override {}
    void setCommandTable(const s32* ids, const s32* flags, s32 count, bool fresh, bool) override
    {
        shownIds.assign(ids, ids + count);
        shownFlags.assign(flags, flags + count);
        if (fresh) ++freshBuilds;
    }
    void selectCommand(s32 command) override { selected = command; }
    s32 pickCommand() override
    {
        const s32 id = picked;
        picked = -1;
        return id;
    }
    s32 tappedCommand() override { return -1; }
    s32 cursorCommand() const override { return shownIds.empty() ? 0 : shownIds[0]; }
    s32 pickSubListEntry() override
    {
        const s32 i = subPick;
        subPick = -1;
        return i;
    }
    s32 subListCursor() const override { return subCursor; }
    void closeSubList(s32, s32) override { calls.push_back("closeSubList"); }
    void clearSelectList() override { calls.push_back("clearSelectList"); }

    std::set<s32> triggered;
    bool switchPressed = false, subListSwipe = false, weaponPageShown = false, iconSlides = true;
    bool cursorShown = false;
    s32 touchedId = 100, touchedKind = -1;
    s32 picked = -1, subPick = -1, subCursor = 0, selected = -1;
    int escapePolls = 0, freshBuilds = 0;
    std::vector<s32> shownIds, shownFlags;
    std::vector<std::string> calls;
};

class FakeStatus : public btl::CommandStatus {
public:
    void highlightRow(btl::BattlePlayer& p) override { calls.push_back("row " + std::to_string(p.getId())); }
    void markRowInactive(btl::BattlePlayer& p) override { calls.push_back("inactive " + std::to_string(p.getId())); }
    void normalLayout() override {}
    void resetDescribedId() override {}
    std::vector<std::string> calls;
};

class FakeSounds : public btl::CommandSounds {
public:
    void playSystem(s32 n) override { system.push_back(n); }
    void playEffect(s32 id) override { effects.push_back(id); }
    std::vector<s32> system, effects;
};

class FakeBody : public btl::CommandBody {
public:
    void setWaitBase(btl::BattlePlayer& p, s32 v) override { waitBase[&p] = v; }
    void showWeapons(btl::BattlePlayer& p, bool shown) override { weaponsShown[&p] = shown; }
    void requestMotion(btl::BattlePlayer& p, s32 m) override { motions[&p] = m; }
    void startTurnHighlight(btl::BattlePlayer&) override {}
    void endTurnHighlight(btl::BattlePlayer&) override {}
    void refreshRecord(btl::BattlePlayer&) override { ++refreshes; }
    std::map<btl::BattlePlayer*, s32> waitBase, motions;
    std::map<btl::BattlePlayer*, bool> weaponsShown;
    int refreshes = 0;
};

}  // namespace cmdtest
