/*
 * Implements the settings pages that the debug lobby opens for its entries. Line input edits
 * values on the page, and apply hands the pending ones to the part about to start through part
 * messages, shared request records, flags or a name buffer. Some edits act at once instead, such
 * as battle flags and player stats. Values that must survive the pages' deletion between lobby
 * visits live in function-local statics. Pages that offer several parts also work out which part
 * the chosen line stands for.
 */
#include "user/debug/lobby/lobby_pages.h"

#include <cstdio>
#include <cstring>

#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"
#include "user/character/player/player_party.h"
#include "user/debug/test_parts/map_viewer_camera.h"
#include "user/event/main/cont_event_request.h"
#include "user/framework/part/part_api.h"
#include "user/scribwell/name_entry_request.h"
#include "user/script/event_manager.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/custom_creature.h"
#include "user/state/param/game_parameter.h"
#include "user/item/data/item_bag.h"
#include "user/world/state/user/vehicle/camp_states.h"

namespace debug {

namespace {

// HP and MP to their maximum, every condition cleared.
void restoreFully(pl::Player& p)
{
    // Current values are copied from the player's own maxima, so a level change made earlier on
    // the page is respected.
    p.getHp().current = p.getHp().maximum;
    p.getMp().current = p.getMp().maximum;
    p.getConditions().clearAll();
}

// The equipment slot the battle test equips and empties (the right hand).
constexpr u32 kEquipSlot = 0;

constexpr const char* kOnOff[] = {"OFF", "ON"};
using Line = DGMenuSystem;

// ---- the battle test's lists (game content: any short names)

constexpr const char* kBackgroundNames[LBMBattleTest::kBackgroundCount] = {
    "0  SkyShip",     "1  GrassyPlain", "2  Forest",     "3  Desert",     "4  Beach",      "5  Underground",
    "6  Moon",        "7  Marsh",       "8  Cave",       "9  Snowfield",  "10 Volcano",    "11 Ruins",
    "12 Tower",       "13 Shrine",      "14 Harbour",    "15 Canyon",     "16 Glacier",    "17 Meadow",
    "18 Cliffs",      "19 Lake",        "20 Mine",       "21 Castle",     "22 Library",    "23 Airship",
    "24 Rift",        "25 Garden",      "26 Catacomb",   "27 Reef",       "28 Bridge",     "29 Highland",
    "30 Void"};
// The position in this list is used directly as the bit number in FlagBits32, so the order must
// follow the flag numbers. Inserting a name in the middle would make the later lines switch the
// wrong flags.
constexpr const char* kDebugFlagNames[] = {
    "SURELY_MAX_DAMAGE../", "QUICK_WAIT........./", "ENEMY_INVINCIBLE.../", "FRIEND_INVINCIBLE../",
    "RESTART............/", "SURELY_ESCAPE....../", "SURELY_CONDITION.../", "TRANSFIX.........../",
    "MDEF_INVALIDATION../", "QUICK_EVENT......../", "SURELY_HIT........./", "SURELY_MISS......../",
    "SURELY_CRITICAL..../", "MONSTER_STOP_ACTION/", "DAMAGE_OVER_LIMIT../", "OPEN_ENEMY_HP....../",
    "PHYSICS_RANDOM_MAX./", "MAGIC_RANDOM_MAX.../", "QUICK_TURN........./", "DRAW_CHAR_TOUCH_RECT/",
    "MODEL_CHANGE_CHECK../", "MODEL_CHANGE_SOUND../"};
// Derived from the table, so adding a name widens the selectable range by itself.
constexpr s32 kDebugFlagCount = static_cast<s32>(sizeof kDebugFlagNames / sizeof kDebugFlagNames[0]);
// Indexed by character id, the same number that playerOf and the party calls take.
constexpr const char* kCharacterNames[LBMBattleTest::kCharacterCount] = {
    "ARVEN..../", "BRISA..../", "CORMAC.../", "DELPH..../", "EMBER..../", "FALK...../", "GWYN...../",
    "HALDOR.../", "ISOLDE.../", "JORIS..../", "KESTREL../", "LIORA..../", "MERRIK.../", "NESSA..../",
    "ORRIN..../"};
// Four names for the opening kinds 0 to 3, which is why onActivate masks the stored kind with 3.
constexpr const char* kEncounterNames[] = {"normal_attack", "initiative_attack", "back_attack", "surprise_attack"};
constexpr const char* kAbilityGroupNames[] = {"normal", "white", "black", "summon", "song", "ninjutsu"};
constexpr const char* kEntryFlagNames[] = {"CHANGE_FANFARE/", "STOP_BGM....../", "RESTART......./"};
constexpr s32 kEquipFirst = 6000;
constexpr s32 kEquipLast = 8999;
// Upper bound for the HP line. It is a fixed number and not the player's own maximum.
constexpr s32 kHpLimit = 9999;

// step: 100 on an L pulse, else 10 on an R pulse, else 1.
s32 stepOf(const IDGPad* pad)
{
    // L is tested first, so with both pulses in one frame the step is 100.
    if (pad->isL(IDGPad::kRepeat)) return 100;
    if (pad->isR(IDGPad::kRepeat)) return 10;
    return 1;
}

// Amount by X and Y held: neither, X, Y, both.
s32 amountOf(const IDGPad* pad, s32 none, s32 x, s32 y, s32 both)
{
    // Reads held buttons, not presses, so the amount applies for as long as X or Y stays down.
    // With the experience line's amounts 1, 100, 10000 and 1000000, holding X gives 100 and
    // holding both gives 1000000.
    const bool hx = pad->isX(IDGPad::kHold), hy = pad->isY(IDGPad::kHold);
    return hx && hy ? both : hx ? x : hy ? y : none;
}

pl::Player* playerOf(s32 characterId)
{
    return pl::PlayerParty::instance().getPlayer(static_cast<u32>(characterId));
}
// A missing character can show up as a null pointer or as the party's shared null player. Both are
// rejected here, so callers test this before they read or change a player.
bool isRealPlayer(const pl::Player* p) { return p && p != pl::PlayerParty::nullPlayer(); }

// The battle test's ability groups (normal, white, black, summon, song, ninjutsu): "normal"
// learns every ability, the others every spell of their magic book.
constexpr s32 kBookOfGroup[] = {-1, 0, 1, 2, 3, 6};
void learnAbilityGroup(pl::Player& p, s32 group)
{
    // The group must be 0 to 5, which the ability line's limits ensure. The table is needed
    // because groups and books are numbered differently: group 3 (summon) maps to book 2, and
    // group 5 (ninjutsu) to book 6.
    const s32 book = kBookOfGroup[group];
    if (book < 0) {
        p.debugLearnAllAbilities();
    } else {
        p.debugLearnSchool(book);
    }
}

// The summon test: characters 0-4 learn every summon, get the summon command at position 4 of
// their current ability list and level 99.
constexpr s32 kSummonTestCharacters = 5;
// The same book that the summon entry of kBookOfGroup names.
constexpr s32 kSummonBook = 2;
constexpr s32 kCurrentAbilityList = 2;
constexpr s32 kSummonTestSlot = 4;
constexpr u32 kSummonCommand = 13;
constexpr u8 kSummonTestLevel = 99;

// ---- lobby globals kept across visits

struct ContEventSettings {
    s32 numbers[2] = {0, 0};
    s32 selector = 0;
    s32 rate32k = 0;
    s32 voiceType = 0;
};
// The static lives outside the page object, because the lobby part deletes its pages on leaving
// and a member would lose the settings.
ContEventSettings& contEvent()
{
    static ContEventSettings settings;
    return settings;
}
constexpr const char* kVoiceTypes[] = {"VFS2 24KHz for woman", "VFA3 16KHz for woman", "VFB4 16KHz for woman",
                                       "VFC5 16KHz for woman", "VMA5 12KHz for man",   "VMB6 12KHz for man",
                                       "VMC6 12KHz for man",   "VGA7  8KHz for guide", "VGB8  8KHz for guide",
                                       "VGC9  8KHz for guide"};

// One pair of numbers and one selector for each map kind, so switching lines does not disturb what
// was entered for another kind.
struct MapNumbers {
    s32 numbers[LBMMapParameter::kKindCount][2] = {};
    s32 selector[LBMMapParameter::kKindCount] = {};
};
MapNumbers& mapNumbers()
{
    static MapNumbers numbers;
    return numbers;
}

// Two numbers 0-99 with a selector: L or R switches the selected one, LEFT/RIGHT change it.
void editPair(const IDGPad* pad, s32 numbers[2], s32* selector, s32 amount)
{
    // L and R both just flip the selector, and pressing them together flips it once. The flip
    // comes before the edit, so LEFT or RIGHT in the same frame already changes the newly selected
    // number.
    if (pad->isL(IDGPad::kTrigger) || pad->isR(IDGPad::kTrigger)) *selector ^= 1;
    s32& n = numbers[*selector & 1];
    if (pad->isRight(IDGPad::kRepeat)) n += amount;
    if (pad->isLeft(IDGPad::kRepeat)) n -= amount;
    // Clamps without wrapping: 95 plus 10 ends at 99, and 3 minus 10 ends at 0. Two digits are
    // what printPair and the map names expect.
    n = n < 0 ? 0 : (n > 99 ? 99 : n);
}

// Marks the selected number with ">". With 3 and 7 and selector 1, the part after the label reads
// " 03 >07".
void printPair(s32 line, const char* label, const s32 numbers[2], s32 selector)
{
    Line::printLine(line, 0, "%s%s%02d %s%02d", label, selector == 0 ? ">" : " ", numbers[0], selector == 1 ? ">" : " ",
                    numbers[1]);
}

}  // namespace

// ---- GAME START

void LBMGameStart::draw(DGMenuSystem&)
{
    Line::printLine(0, 0, "ENCOUNT : [ %s ]", kOnOff[encounter != 0 ? 1 : 0]);
    // Read from the battle flags on each draw, so the line also follows changes made on the battle
    // test page.
    Line::printLine(1, 0, "BATTLE_RESTART : [ %s ]", kOnOff[btl::FlagBits32::instance().isOn(btl::FlagBits32::kRestart)]);
}

void LBMGameStart::onPageLine(s32 line, IDGPad* pad)
{
    if (line == 0) dgEditValue(pad, &encounter, 1, 0, 1, true);
    // The restart flag is toggled at once in the shared battle flags, whereas the encounter
    // setting waits for apply.
    if (line == 1 && pad->isX(IDGPad::kTrigger)) {
        btl::FlagBits32& flags = btl::FlagBits32::instance();
        if (flags.isOn(btl::FlagBits32::kRestart)) {
            flags.clear(btl::FlagBits32::kRestart);
        } else {
            flags.set(btl::FlagBits32::kRestart);
        }
    }
}

void LBMGameStart::apply()
{
    evt::EventManager::reset();
    // The message says "encounters off", so the setting is inverted: ON (1) sends 0 and OFF (0)
    // sends 1.
    gmSendPartMessage(kWorldPartId, world::kJumpMsgEncounterOff, encounter == 0 ? 1 : 0, 0);
}

// ---- BATTLE TEST

void LBMBattleTest::onActivate(bool active)
{
    // On opening, the page takes its values from the shared battle entry; on closing, it writes
    // them back. The entry thus carries the choices from one visit to the next.
    btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    if (active) {
        // The remainder keeps the index inside the name table, which draw uses without a check.
        // With 31 backgrounds, a stored 35 becomes 4.
        background = static_cast<s32>(entry.battleMap) % kBackgroundCount;
        monsterParty = entry.encounterId;
        encounterKind = static_cast<s32>(entry.openingKind & 3);
        // The page keeps its own copy of the level. If the character has no real player, the
        // former number stays.
        if (pl::Player* p = playerOf(characterId); isRealPlayer(p)) level = p->getLevel();
    } else {
        writeBack();
    }
}

// Starting the battle needs the current choices in the shared entry, so they are written here
// without relying on the page being closed first.
void LBMBattleTest::apply() { writeBack(); }

void LBMBattleTest::writeBack() const
{
    btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    entry.battleMap = static_cast<u32>(background);
    entry.reserved = 0;
    // Fits 16 bits, since the line's range ends at 999.
    entry.encounterId = static_cast<u16>(monsterParty);
    entry.openingKind = static_cast<u32>(encounterKind);
}

// Prints a mix of sources: the page's own selections, and live state from the flags, the party,
// the player and the battle entry. The name tables are indexed unchecked, so the limits in
// onPageLine have to match their sizes. Experience and HP show 0 when there is no real player.
void LBMBattleTest::draw(DGMenuSystem&)
{
    btl::FlagBits32& flags = btl::FlagBits32::instance();
    btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    pl::Player* p = playerOf(characterId);
    const bool real = isRealPlayer(p);
    Line::printLine(0, 0, "map/%s", kBackgroundNames[background]);
    Line::printLine(1, 0, "monsterparty id = %d", monsterParty);
    Line::printLine(2, 0, "%s%s", kDebugFlagNames[debugFlag], flags.isOn(static_cast<u32>(debugFlag)) ? "true " : "false");
    Line::printLine(3, 0, "%s%s", kCharacterNames[characterId],
                    pl::PlayerParty::instance().isMember(static_cast<u32>(characterId)) ? "true" : "false");
    Line::printLine(4, 0, "level = %d", level);
    Line::printLine(5, 0, "exp = %d", real ? p->getExp() : 0);
    Line::printLine(6, 0, "hp = %d", real ? p->getHp().current : 0);
    Line::printLine(7, 0, "encount/%s", kEncounterNames[encounterKind]);
    Line::printLine(8, 0, "fine");
    Line::printLine(9, 0, "learn ability/%s", kAbilityGroupNames[abilityGroup]);
    Line::printLine(10, 0, "fine all");
    Line::printLine(11, 0, "equip item = %d", equipItem);
    Line::printLine(12, 0, "summon test");
    Line::printLine(13, 0, "%s%s", kEntryFlagNames[entryFlag], entry.isFlag(static_cast<u32>(entryFlag)) ? "true " : "false");
    Line::printLine(14, 0, "magnetic/%s", (entry.situation & btl::BattleOutsideData::kSituationMagnetic) ? "on" : "off");
}

void LBMBattleTest::onPageLine(s32 line, IDGPad* pad)
{
    // Worked out afresh for each input call, so the larger steps last just as long as L or R is
    // pulsing.
    step = stepOf(pad);
    btl::FlagBits32& flags = btl::FlagBits32::instance();
    btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    pl::Player* p = playerOf(characterId);
    const bool real = isRealPlayer(p);
    const bool x = pad->isX(IDGPad::kTrigger), y = pad->isY(IDGPad::kTrigger);
    switch (line) {
    case 0: dgEditValue(pad, &background, step, 0, kBackgroundCount - 1, true); break;
    // Steps by 1, by 10 with X held, and by 100 with Y held; holding both also gives 100.
    case 1: dgEditValue(pad, &monsterParty, amountOf(pad, 1, 10, 100, 100), 0, 999, true); break;
    case 2:
        dgEditValue(pad, &debugFlag, step, 0, kDebugFlagCount - 1, true);
        // Acts on the flag selected after the edit above, and takes effect in the shared flags
        // immediately.
        if (x) {
            if (flags.isOn(static_cast<u32>(debugFlag))) {
                flags.clear(static_cast<u32>(debugFlag));
            } else {
                flags.set(static_cast<u32>(debugFlag));
            }
        }
        break;
    case 3:
        // The level line follows the character, but is reloaded just when the edit reports a
        // change, so a level still being typed in is not overwritten.
        if (dgEditValue(pad, &characterId, step, 0, kCharacterCount - 1, true)) {
            if (pl::Player* q = playerOf(characterId); isRealPlayer(q)) level = q->getLevel();
        }
        if (x) party.join(static_cast<u32>(characterId), -1);
        // Runs after the join, so pressing X and Y together leaves the character out of the party.
        if (y) party.leave(characterId);
        break;
    case 4:
        dgEditValue(pad, &level, step, 1, 99, true);
        // Changing the number alone does nothing to the player; X commits it. The range 1 to 99
        // fits the cast to u8.
        if (x && real) p->setLevel(static_cast<u8>(level));
        break;
    case 5:
        if (real && pad->isRight(IDGPad::kRepeat)) {
            p->addExp(static_cast<u32>(amountOf(pad, 1, 100, 10000, 1000000)));
            // Experience can move the level, so the page's copy is read back after a gain and
            // after a loss.
            level = p->getLevel();
        } else if (real && pad->isLeft(IDGPad::kRepeat)) {
            p->loseExp(static_cast<u32>(amountOf(pad, 1, 100, 10000, 1000000)));
            level = p->getLevel();
        }
        break;
    case 6:
        if (real) {
            const s32 amount = amountOf(pad, 1, 10, 100, 1000);
            s32 hp = p->getHp().current;
            // The result is held between 1 and 9999: 9950 plus 100 gives 9999, and 5 minus 10
            // gives 1. The lower end keeps this line from reducing a character to 0 HP.
            if (pad->isRight(IDGPad::kRepeat)) hp = hp + amount > kHpLimit ? kHpLimit : hp + amount;
            if (pad->isLeft(IDGPad::kRepeat)) hp = hp - amount < 1 ? 1 : hp - amount;
            p->getHp().current = hp;
        }
        break;
    case 7: dgEditValue(pad, &encounterKind, 1, 0, 3, true); break;
    case 8:
        if (x && real) restoreFully(*p);
        break;
    case 9:
        // The upper limit 5 is the last index of both the group names and kBookOfGroup, so a new
        // group needs all three changed.
        dgEditValue(pad, &abilityGroup, 1, 0, 5, true);
        if (x && real) learnAbilityGroup(*p, abilityGroup);
        break;
    case 10:
        if (x) {
            for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
                pl::Player* m = party.getMember(o);
                // Party positions may be empty, so each one is checked before it is restored.
                if (isRealPlayer(m)) restoreFully(*m);
            }
        }
        break;
    case 11:
        dgEditValue(pad, &equipItem, step, kEquipFirst, kEquipLast, true);
        if (x && real) {
            // One copy goes into the bag before the equip call.
            pl::addItem(equipItem, 1);
            p->equipItem(kEquipSlot, equipItem, false);
        } else if (y && real) {
            // Empties the slot, then looks up the id shown on this line in the bag. If an entry is
            // found, its count is set to zero whatever it was, and the bag is compacted
            // afterwards. X takes precedence when both buttons are pressed.
            p->unequipSlot(kEquipSlot);
            ItemBag* bag = gpGetGameParameter()->getItemBag();
            if (ItemBagEntry* held = bag->find(static_cast<u16>(equipItem))) {
                held->count = 0;
                bag->compact();
            }
        }
        break;
    case 12:
        if (x) {
            entry.battleState = 1;
            for (s32 id = 0; id < kSummonTestCharacters; ++id) {
                pl::Player* member = playerOf(id);
                // Works on the player records by id, whether or not the characters are in the
                // party, and passes over ids without a real player.
                if (!isRealPlayer(member)) continue;
                member->debugLearnSchool(kSummonBook);
                member->getAbilityList(kCurrentAbilityList)->assign(kSummonTestSlot, kSummonCommand);
                member->setLevel(kSummonTestLevel);
            }
        }
        break;
    case 13:
        dgEditValue(pad, &entryFlag, step, 0, 2, true);
        if (x) entry.setFlag(static_cast<u32>(entryFlag));
        // X sets and Y clears, in that order, so pressing both leaves the flag off. The magnetic
        // line below behaves the same way.
        if (y) entry.clearFlag(static_cast<u32>(entryFlag));
        break;
    case 14:
        if (x) entry.situation |= btl::BattleOutsideData::kSituationMagnetic;
        if (y) entry.situation &= ~btl::BattleOutsideData::kSituationMagnetic;
        break;
    default: break;
    }
}

// ---- TEST PARTS

namespace {
// Label, part and availability sit in one row, so a row's position is both its line on screen and
// its key for partOfLine.
struct TestPartLine {
    const char* label;
    s32 partId;
    bool registered;  // 13 and 24 are not parts of this program
};
constexpr TestPartLine kTestPartLines[LBMTestParts::kLines] = {
    {"ORVANE TEST PART", 29, true},      {"BUILD INFO TEST PART", 30, true},
    {"CELLANIM TEST PART", 31, true},    {"SOUND DEBUG PART", 32, true},
    {"NAG TEST PART", 39, true},         {"EVENT THEATER", 15, true},
    {"MONSTER REFERENCE", 14, true},     {"CUSTOM SUMMON", 13, false},
    {"OPENING DEMO", 21, true},          {"MUSIC PLAYER", 22, true},
    {"CUSTOM BATTLE RESULT", 24, false}, {"STAFF_ROLL", 24, false},
    {"SOUND_PLAYER", 33, true},          {"MESSAGE_TEST", 34, true},
};
}  // namespace

s32 LBMTestParts::partOfLine(s32 line)
{
    // Lines outside the table and rows marked as unregistered give the same answer, kNoPart, so
    // the caller needs a single test.
    if (line < 0 || line >= kLines) return kNoPart;
    return kTestPartLines[line].registered ? kTestPartLines[line].partId : kNoPart;
}

const char* LBMTestParts::labelOfLine(s32 line) { return line >= 0 && line < kLines ? kTestPartLines[line].label : ""; }

void LBMTestParts::draw(DGMenuSystem&)
{
    for (s32 i = 0; i < kLines; ++i) Line::printLine(i, 0, "%s", kTestPartLines[i].label);
}

// Remembers the line because apply is given none.
void LBMTestParts::onPageLine(s32 line, IDGPad*) { m_line = line; }

void LBMTestParts::apply()
{
    m_partId = partOfLine(m_line);
    // An unregistered row is reported and its decision withdrawn, so the page no longer counts as
    // decided. For "CUSTOM SUMMON" partOfLine gives kNoPart, and the message names part 13 from
    // the table.
    if (m_partId < 0 && m_line >= 0 && m_line < kLines) {
        std::printf("TEST PARTS: %s (part %d) is not part of this program.\n", kTestPartLines[m_line].label,
                    kTestPartLines[m_line].partId);
        clearDecided();
    }
}

// ---- CONTE EVENT

void LBMContEvent::onActivate(bool active)
{
    evt::ContEventRequest& request = evt::ContEventRequest::instance();
    ContEventSettings& s = contEvent();
    if (active) {
        s.numbers[0] = request.group;
        s.numbers[1] = request.number;
    } else {
        // The narrowing is harmless because editPair keeps both numbers within 0 to 99.
        request.group = static_cast<u8>(s.numbers[0]);
        request.number = static_cast<u8>(s.numbers[1]);
    }
}

void LBMContEvent::draw(DGMenuSystem&)
{
    const ContEventSettings& s = contEvent();
    printPair(0, "Event   : ", s.numbers, s.selector);
    Line::printLine(1, 0, "VOICE SOURCE WAVE RATE : %s", s.rate32k == 1 ? "32K" : "16K");
    Line::printLine(2, 0, "VOICE CHANGE TYPE - ");
    Line::printLine(3, 0, " -%s-", kVoiceTypes[s.voiceType]);
}

void LBMContEvent::onPageLine(s32 line, IDGPad* pad)
{
    ContEventSettings& s = contEvent();
    // Holding X makes the event numbers move by 10 instead of 1.
    if (line == 0) editPair(pad, s.numbers, &s.selector, pad->isX(IDGPad::kHold) ? 10 : 1);
    if (line == 1) dgEditValue(pad, &s.rate32k, 1, 0, 1, true);
    if (line == 2) dgEditValue(pad, &s.voiceType, 1, 0, 9, false);
}

void LBMContEvent::apply()
{
    // Reuses the closing path to store the two numbers in the request before the return marker is
    // set.
    onActivate(false);
    evt::ContEventRequest::instance().returnToDebugLobby = 1;
}

// ---- LOAD DISPLAY

namespace {
constexpr const char* kLoadModes[] = {"Normal", "Suspend", "AfterSave"};
constexpr const char* kNameModes[] = {"Custom", "Ability", "Player", "CstmComment", "Blank"};

// RIGHT steps down and LEFT up (pressed), clamped to 0..last.
void stepMode(const IDGPad* pad, s32* mode, s32 last)
{
    // Uses presses without repeat, so one press moves one mode. From mode 0, LEFT goes to 1; RIGHT
    // stays at 0.
    if (pad->isRight(IDGPad::kTrigger)) *mode -= 1;
    if (pad->isLeft(IDGPad::kTrigger)) *mode += 1;
    *mode = *mode < 0 ? 0 : (*mode > last ? last : *mode);
}
}  // namespace

void LBLoadDisplay::draw(DGMenuSystem&) { Line::printLine(0, 0, "Go Load Part. MODE: %s", kLoadModes[mode]); }
void LBLoadDisplay::onPageLine(s32 line, IDGPad* pad)
{
    if (line == 0) stepMode(pad, &mode, kAfterSave);
}
void LBLoadDisplay::apply()
{
    // The after-save mode also needs its event flag, which is set before the load part gets its
    // message.
    if (mode == kAfterSave) evt::FlagManager::set(0, kAfterSaveFlag);
    // Modes are sent one higher than their index, so "Normal" (0) arrives as 1.
    gmSendPartMessage(kLoadPartId, static_cast<u32>(mode + 1), 0, 0);
}

// ---- NAME ENTRY

void LBNameEntry::draw(DGMenuSystem&) { Line::printLine(0, 0, "Go NameEntry. MODE: %s", kNameModes[mode]); }
void LBNameEntry::onPageLine(s32 line, IDGPad* pad)
{
    if (line == 0) stepMode(pad, &mode, kBlank);
}
void LBNameEntry::apply()
{
    // Each mode passes the buffer that belongs to the name being edited, together with the
    // matching entry mode. The creature's name and comment share one mode and differ in buffer and
    // first argument. Blank makes no request.
    switch (mode) {
    case kCustom: nepRequestNameEntry(6, pl::plGetCustomCreature()->name, kNameEntryModeCreature); break;
    case kAbility: nepRequestNameEntry(5, gpGetGameParameter()->getSpecialName(), kNameEntryModeSpecial); break;
    case kPlayer: nepRequestNameEntry(5, world::WSPlayerScribWell::nameBuffer(), kNameEntryModePlayer); break;
    case kCustomComment: nepRequestNameEntry(10, pl::plGetCustomCreature()->comment, kNameEntryModeCreature); break;
    default: break;
    }
}

// ---- MAP VIEWER

s32& LBMMapParameter::number(s32 kind, s32 which) { return mapNumbers().numbers[kind % kKindCount][which & 1]; }

// Builds the map's file-style name from a kind letter and two-digit numbers. Towns and dungeons
// use both numbers, as in "t03_07". Events ignore the second and end in "_00", as in "e12_00". The
// remaining kinds use just the first, as in "f05". Output is cut to outBytes.
void LBMMapParameter::mapName(s32 kind, s32 first, s32 second, char* out, u32 outBytes)
{
    static constexpr const char* kLetters[kKindCount] = {"f", "t", "d", "b", "e"};
    const char* letter = kLetters[kind >= 0 && kind < kKindCount ? kind : 0];
    switch (kind) {
    case kTown:
    case kDungeon: std::snprintf(out, outBytes, "%s%02d_%02d", letter, first, second); break;
    case kEvent: std::snprintf(out, outBytes, "%s%02d_00", letter, first); break;
    default: std::snprintf(out, outBytes, "%s%02d", letter, first); break;
    }
}

void LBMMapParameter::draw(DGMenuSystem&)
{
    static constexpr const char* kLabels[kKindCount] = {"Field   : ", "Town    : ", "Dungeon : ", "Battle  : ",
                                                        "Event   : "};
    for (s32 k = 0; k < kKindCount; ++k) printPair(k, kLabels[k], mapNumbers().numbers[k], mapNumbers().selector[k]);
}

void LBMMapParameter::onPageLine(s32 line, IDGPad* pad)
{
    // The last line visited decides which kind of map apply will name.
    m_line = line;
    if (line >= 0 && line < kKindCount) editPair(pad, mapNumbers().numbers[line], &mapNumbers().selector[line], 1);
}

void LBMMapParameter::apply()
{
    char* buffer = mapViewerMapName();
    // Clears the whole buffer first, so nothing of a longer earlier name remains behind the new
    // one.
    std::memset(buffer, 0, kMapViewerNameBytes);
    mapName(m_line, number(m_line, 0), number(m_line, 1), buffer, kMapViewerNameBytes);
}

// ---- VIEWER

namespace {
constexpr const char* kViewerLines[] = {"CHARA VIEWER2", "CHARA VIEWER", "EFFECT VIEWER"};
constexpr s32 kViewerParts[] = {42, 41, 40};
}  // namespace

LBMViewer::LBMViewer() : m_map(new LBMMapParameter) { setSubMenu(0, m_map); }
LBMViewer::~LBMViewer() { delete m_map; }

void LBMViewer::draw(DGMenuSystem&)
{
    for (s32 i = 0; i < 3; ++i) Line::printLine(i, 0, "%s", kViewerLines[i]);
}
void LBMViewer::onPageLine(s32 line, IDGPad*) { m_line = line; }

bool LBMViewer::isDecided() const
{
    // Besides answering, this records who decided: 0 for the map page, -1 for one of the viewer's
    // own lines. The map page is asked first. apply and getPartId read that choice, so they rely
    // on this having been called before them.
    if (m_map->isDecided()) {
        m_choice = 0;
        return true;
    }
    if (DGLobbyChildMenu::isDecided()) {
        m_choice = -1;
        return true;
    }
    return false;
}

void LBMViewer::apply()
{
    // Just a decision made on the map page has a map name to pass on.
    if (m_choice == 0) m_map->apply();
}

s32 LBMViewer::getPartId() const
{
    // A line outside the table gives -1, which leaves the part to the lobby entry.
    if (m_choice == -1) return m_line >= 0 && m_line < 3 ? kViewerParts[m_line] : -1;
    if (m_choice == 0) return m_map->getPartId();
    return -1;
}

// ---- jumps

void LBMapJump::draw(DGMenuSystem&) { record.draw(); }
// Runs the jump held by the page's record and then closes the menu. The event page below does the
// same with its own record.
void LBMapJump::apply()
{
    record.execute();
    dgClose();
}

void LBEventJump::draw(DGMenuSystem&) { record.draw(); }
void LBEventJump::apply()
{
    record.execute();
    dgClose();
}

}  // namespace debug
