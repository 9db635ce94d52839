// Recording doubles of the services the command selection uses, and a party member whose
// conditions the test holds.
#pragma once

#include <cstdio>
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
    void hideHandCursors() override { ++handHides; }
    void hideScrollArrows() override {}
    void setCommandTable(const s32* ids, const s32* flags, s32 count, bool fresh, bool) override
    {
        shownIds.assign(ids, ids + count);
        shownFlags.assign(flags, flags + count);
        if (fresh) ++freshBuilds;
    }
    void selectCommand(s32 command, s32 row) override
    {
        selected = command;
        selectedRow = row;
    }
    s32 commandRow() const override { return row; }
    s32 pickCommand() override
    {
        const s32 id = picked;
        picked = -1;
        return id;
    }
    s32 tappedCommand() override
    {
        const s32 id = tapped;
        tapped = -1;
        return id;
    }
    s32 cursorCommand() const override { return shownIds.empty() ? 0 : shownIds[0]; }
    s32 pickSubListEntry() override
    {
        const s32 i = subPick;
        subPick = -1;
        return i;
    }
    void closeSubList(s32, s32) override { calls.push_back("closeSubList"); }
    void clearSelectList() override { calls.push_back("clearSelectList"); }

    std::set<s32> triggered;
    bool switchPressed = false, subListSwipe = false, weaponPageShown = false, iconSlides = true;
    bool cursorShown = false;
    s32 touchedId = 100, touchedKind = -1;
    s32 picked = -1, tapped = -1, subPick = -1, selected = -1, selectedRow = -2, row = 0;
    int escapePolls = 0, freshBuilds = 0, handHides = 0;
    std::vector<s32> shownIds, shownFlags;
    std::vector<std::string> calls;
};

class FakeStatus : public btl::CommandStatus {
public:
    void highlightRow(btl::BattlePlayer& p) override { calls.push_back("row " + std::to_string(p.getId())); }
    void markRowInactive(btl::BattlePlayer& p) override { calls.push_back("inactive " + std::to_string(p.getId())); }
    void normalLayout() override {}
    void resetDescribedId() override { ++describedResets; }
    std::vector<std::string> calls;
    int describedResets = 0;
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
    void startTurnHighlight(btl::BattlePlayer&) override { ++turnHighlights; }
    void endTurnHighlight(btl::BattlePlayer&) override { --turnHighlights; }
    void refreshRecord(btl::BattlePlayer&) override { ++refreshes; }
    void screenPoint(btl::BattlePlayer&, s32* x, s32* y) override
    {
        *x = 100;
        *y = 50;
    }
    s32 attackHand(btl::BattlePlayer&) override { return hand; }
    void reserveWeapon(btl::BattlePlayer&, s32 h, s32 id) override { weaponChanges.push_back({h, id}); }
    s32 hand = 0;
    std::vector<std::pair<s32, s32>> weaponChanges;
    std::map<btl::BattlePlayer*, s32> waitBase, motions;
    std::map<btl::BattlePlayer*, bool> weaponsShown;
    int refreshes = 0;
    int turnHighlights = 0;  // started less ended
};

// Game data held in maps: abilities, spells, items and the bag.
class FakeData : public btl::CommandData {
public:
    struct Item {
        bool consumable = true, weapon = false, battleUsable = true, throwable = false;
        s32 consumableFlags = 2;
    };

    s32 abilityFlags(s32 a) const override
    {
        auto it = abilities.find(a);
        return it == abilities.end() ? kNoAbility : it->second;
    }
    s32 magicType(s32 spell) const override
    {
        auto it = spells.find(spell);
        return it == spells.end() ? kNoMagic : it->second;
    }
    bool isItem(s32 id) const override { return id > 256 && items.count(id) != 0; }
    bool isConsumable(s32 id) const override { return isItem(id) && items.at(id).consumable; }
    bool isWeapon(s32 id) const override { return isItem(id) && items.at(id).weapon; }
    bool isBattleUsable(s32 id) const override { return isItem(id) && items.at(id).battleUsable; }
    s32 bagCount(s32 id) const override
    {
        for (const auto& e : bag) {
            if (e.first == id) return e.second;
        }
        return 0;
    }
    void commandSlots(const btl::BattlePlayer&, s32 out[7]) const override
    {
        for (s32 i = 0; i < 7; ++i) out[i] = slots[static_cast<size_t>(i)];
    }
    s32 autoAbility(const btl::BattlePlayer&) const override { return autoCommand; }
    bool canUseItem(const btl::BattlePlayer&, s32 id) const override { return unusable.count(id) == 0; }
    bool isMagicUsable(const btl::BattlePlayer& p, s32 spell) const override
    {
        return unusable.count(spell) == 0 && mpCost(p, spell) <= mp;
    }
    bool isWeaponEquippedForUse(const btl::BattlePlayer&, s32 id) const override { return equippedForUse.count(id) != 0; }
    void reserveItems(btl::BattlePlayer&, s32 id, s32 n) override { reserved[id] += n; }
    void resetCursorMemory(s32, s32 row) override
    {
        startRow = row;
        savedRow = -1;
    }
    void saveCursorRow(s32, s32 row) override { savedRow = row; }
    s32 restoreCursorMemory(s32) override
    {
        ++restores;
        return savedRow >= 0 ? savedRow : 0;
    }
    s32 bookSpells(const btl::BattlePlayer&, s32 book, s32* out, s32 cap) const override
    {
        auto it = books.find(book);
        if (it == books.end()) return 0;
        s32 n = 0;
        for (s32 spell : it->second) {
            if (n < cap) out[n++] = spell;
        }
        return n;
    }
    bool hasLearned(const btl::BattlePlayer&, s32 a) const override { return learned.count(a) != 0; }
    s32 mpCost(const btl::BattlePlayer&, s32 spell) const override
    {
        auto it = costs.find(spell);
        return it == costs.end() ? 0 : it->second;
    }
    s32 currentMp(const btl::BattlePlayer&) const override { return mp; }
    bool canCastMagic(const btl::BattlePlayer&, s32 spell) const override { return unusable.count(spell) == 0; }
    s32 nameMessage(s32 id) const override { return 10000 + id; }
    bool bagEntry(s32 i, s32* id, s32* count) const override
    {
        if (i < 0 || static_cast<size_t>(i) >= bag.size()) return false;
        *id = bag[static_cast<size_t>(i)].first;
        *count = bag[static_cast<size_t>(i)].second;
        return true;
    }
    s32 consumableFlags(s32 id) const override { return isConsumable(id) ? items.at(id).consumableFlags : -1; }
    bool isThrowable(s32 id) const override { return isItem(id) && items.at(id).throwable; }
    bool isSongUsable(const btl::BattlePlayer&, s32 spell) const override { return unusable.count(spell) == 0; }
    s32 handItem(const btl::BattlePlayer&, s32 hand) const override { return hands[hand == 1 ? 1 : 0]; }
    bool canEquip(const btl::BattlePlayer&, s32, s32 id) const override { return isWeapon(id); }
    // Attack and defence now, and with the candidate in the hand (by candidate id).
    bool compareValues(const btl::BattlePlayer&, s32 hand, s32 candidate, s32 current[2], s32 preview[2]) const override
    {
        comparedHand = hand;
        current[0] = values[0];
        current[1] = values[1];
        const auto it = previews.find(candidate);
        preview[0] = it == previews.end() ? values[0] : it->second.first;
        preview[1] = it == previews.end() ? values[1] : it->second.second;
        return true;
    }

    std::map<s32, s32> abilities, spells, costs, reserved;
    std::map<s32, Item> items;
    s32 values[2] = {0, 0};
    std::map<s32, std::pair<s32, s32>> previews;
    mutable s32 comparedHand = -1;
    std::vector<std::pair<s32, s32>> bag;
    std::vector<s32> slots = std::vector<s32>(7, 0);
    std::map<s32, std::vector<s32>> books;
    std::set<s32> unusable, learned, equippedForUse;
    s32 autoCommand = 1;
    s32 mp = 99;
    s32 hands[2] = {-1, -1};
    s32 startRow = -1, savedRow = -1;
    int restores = 0;
};

// A target choice the test steers: each update answers the next scripted result and, when
// settling, writes the scripted target into the record.
class FakeTargets : public btl::CommandTargets {
public:
    void begin(btl::BattlePlayer&, btl::BattleAction& record, bool remember) override
    {
        current = &record;
        begun.push_back(static_cast<s32>(record.command));
        remembered = remember;
        running = true;
    }
    Result update() override
    {
        if (script.empty()) return kRunning;
        const Result r = script.front();
        script.erase(script.begin());
        if (r == kSettled && current) current->setTarget(0, target);
        return r;
    }
    void end() override { running = false; }
    bool accepts(btl::BattlePlayer&, btl::BattleAction& record) override
    {
        return refused.count(static_cast<s32>(record.command)) == 0;
    }
    bool fillAutoTargets(btl::BattlePlayer&, btl::BattleAction& record) override
    {
        ++autoFills;
        if (!fillOk) return false;
        record.setTarget(0, target);
        return true;
    }
    bool fillDefaultTargets(btl::BattlePlayer&, btl::BattleAction& record) override
    {
        ++defaultFills;
        if (!fillOk) return false;
        record.setTarget(0, target);
        return true;
    }

    btl::BattleAction* current = nullptr;
    std::vector<Result> script;
    std::vector<s32> begun;
    std::set<s32> refused;
    s32 target = 6;
    bool remembered = false, running = false, fillOk = true;
    int autoFills = 0, defaultFills = 0;
};

// The sub-list window: records widgets and texts, answers scripted input.
class FakeListHud : public btl::CommandListHud {
public:
    struct Text {
        s32 message, x, y;
        u32 origin;
        s32 colour;
    };
    void resetSelectList() override { widgets.clear(); texts.clear(); }
    void openSubList(s32 x, s32 y, s32 w, s32 h, s32 content, bool cursor) override
    {
        opened = {x, y, w, h, content, cursor ? 1 : 0};
    }
    void setSubListLayout(s32 count, s32 cols, s32 h) override { layout = {count, cols, h}; }
    void closeSubList(s32 y, s32 h) override { closes.push_back({y, h}); }
    void hideSubListCursor() override {}
    void addWidget(s32 id, s32 x, s32 y, s32 w, s32 h, u32) override { widgets[id] = {x, y, w, h}; }
    void drawMessage(s32 m, s32 x, s32 y, u32 origin, s32 colour) override { texts.push_back({m, x, y, origin, colour}); }
    void drawNumber(s32 v, s32 x, s32 y, u32 origin, s32 colour) override { numbers.push_back({v, x, y, origin, colour}); }
    void focusEntry(s32 index) override { select = index; }
    s32 selectIndex() const override { return select; }
    void setListTop(s32 t) override { top = t; }
    s32 listTop() const override { return top; }
    s32 listRegionHeight() const override { return regionHeight; }
    void placeItemHand(s32 x, s32 y) override { hand = {x, y}; }
    void setWeaponPageShown(bool shown) override { weaponPage = shown; }
    void buildCompareMarkers() override { ++markerBuilds; }
    void releaseCompareMarkers() override { ++markerReleases; }
    void hideCompareMarkers() override { ++markerHides; }
    s32 padDirection() const override { return pad; }
    bool swipeSubList(bool) override { return false; }
    bool isEntryConfirmed() override { return confirm; }
    bool isBackTriggered() const override { return back; }
    s32 chosenWidget() const override { return chosen; }
    bool isCancelTriggered() const override { return cancelKey; }
    bool isConfirmReleased() const override { return confirmRelease; }
    s32 navigateGrid2() override { return -1; }
    void playSystemSound(s32 n) override { sounds.push_back(n); }
    void clearText(s32 canvas, s32 x, s32 y, s32 w, s32 h) override
    {
        lines.push_back("clear " + std::to_string(canvas) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(w) + "x" + std::to_string(h));
    }
    void drawMessageOn(s32 canvas, s32 m, s32 x, s32 y, u32 origin, s32 colour) override
    {
        lines.push_back("message " + std::to_string(m) + " " + place(canvas, x, y, origin, colour));
    }
    void drawStringOn(s32 canvas, const char16_t* text, s32 x, s32 y, u32 origin, s32 colour) override
    {
        std::string t;
        for (; *text; ++text) t += static_cast<char>(*text);
        lines.push_back("text '" + t + "' " + place(canvas, x, y, origin, colour));
    }
    static std::string place(s32 canvas, s32 x, s32 y, u32 origin, s32 colour)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "on %d at %d,%d origin 0x%X colour %d", canvas, x, y, origin, colour);
        return buf;
    }
    // One frame's input is consumed by the test's next step.
    void clearInput()
    {
        pad = kPadNone;
        confirm = back = cancelKey = confirmRelease = false;
        chosen = 0;
    }

    std::map<s32, std::vector<s32>> widgets;
    std::vector<Text> texts, numbers;
    std::vector<s32> opened, layout, hand;
    std::vector<std::vector<s32>> closes;
    std::vector<s32> sounds;
    std::vector<std::string> lines;  // canvas texts and clears, in order
    s32 select = 0, top = 0, regionHeight = 124, pad = kPadNone, chosen = 0;
    int markerBuilds = 0, markerReleases = 0, markerHides = 0;
    bool confirm = false, back = false, cancelKey = false, confirmRelease = false, weaponPage = false;
};

}  // namespace cmdtest
