/*
 * Debug page that teaches a character the abilities of the decant items, singly or all at once,
 * and takes them away again. input() and draw() call normalise() first, so both start from a
 * character and item they can use. learn() and forget() share teaching(), which goes from the item
 * to its efficacy record and on to the ability. Changes go straight into the player, and draw()
 * reads the result back from the ability flags.
 */
#include <cstdio>
#include <cstring>

#include "system/debug/dg_menu_system.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/item/data/item_manager.h"
#include "user/menu/menu_sound.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/world/debug/party/party_pages.h"
#include "user/world/state/user/menu/page/decant/decant_learning.h"

namespace world {
namespace {

using debug::DGMenuSystem;
using debug::IDGPad;

constexpr s32 kCellChars = 32, kPerLine = 3, kFirstListLine = 7;

bool isDecant(s32 id)
{
    for (u16 d : kDecantItemIds) {
        if (d == id) return true;
    }
    return false;
}

// Characters 0 and 4 are alternative forms: the page never stands on them.
bool isAlternativeForm(s32 character) { return character == 0 || character == 4; }

pl::Player* playerOf(s32 character) { return pl::PlayerParty::instance().getPlayer(static_cast<u32>(character)); }

// The ability the decant teaches, or null when a record is missing or the ability is part of
// the character's own list.
const common::EfficacyRecord* teaching(const pl::Player* player, s32 itemId, s32* ability)
{
    // The item record gives the efficacy id and that record the ability. *ability is written only
    // once both are found, so callers test the result before using it.
    const ImportantRecord* item = ItemManager::instance().findImportant(static_cast<s16>(itemId));
    if (!item) return nullptr;
    const common::EfficacyRecord* efficacy = common::EfficacyData::instance().find(item->efficacyId);
    if (!efficacy) return nullptr;
    *ability = static_cast<s32>(efficacy->abilityId());
    // An ability from the character's own list is refused in both directions, so forget() cannot
    // take it away.
    if (pl::PlayerParty::instance().isInLearnTable(static_cast<u32>(player->getCharacterId()),
                                                   static_cast<u32>(*ability))) {
        return nullptr;
    }
    return efficacy;
}

}  // namespace

void WDMDecant::learn(pl::Player* player, s32 itemId)
{
    s32 ability = 0;
    const common::EfficacyRecord* efficacy = teaching(player, itemId, &ability);
    if (!efficacy || player->getAbilityFlags().test(ability)) return;
    mssLearnDecantAbility(player, *efficacy);
}

void WDMDecant::forget(pl::Player* player, s32 itemId)
{
    s32 ability = 0;
    // The order matters: teaching() fills in ability, and only then can its flag be tested.
    if (!teaching(player, itemId, &ability) || !player->getAbilityFlags().test(ability)) return;
    player->forgetMagic(ability);
    // A character with a partner shares the loss, so the ability goes from both; a negative result
    // means there is no partner.
    const s32 partner = mssDecantPartner(player->getCharacterId());
    if (partner >= 0) playerOf(partner)->forgetMagic(ability);
    u8& count = player->getRecordByte1();
    // The count is a u8 that draw() shows as "Decant Lv"; without the test, 0 would wrap to 255.
    if (count > 0) --count;
}

void WDMDecant::normalise()
{
    // A new page has item 0 and character 0, neither of which can be used, so the first call
    // replaces both.
    if (itemId_ == 0) itemId_ = kFirstItem;
    // The second remainder brings negative values into range: -1 becomes 14. The loop after it
    // moves 0 to 1 and 4 to 5.
    character_ = ((character_ % kCharacters) + kCharacters) % kCharacters;
    while (isAlternativeForm(character_)) character_ = (character_ + 1) % kCharacters;
}

void WDMDecant::input(s32 line, debug::IDGPad* pad)
{
    normalise();
    const bool decide = pad->isDecide(IDGPad::kTrigger);
    pl::Player* player = playerOf(character_);
    if (line == 0) {
        const s32 step = pad->isRight(IDGPad::kRepeat) ? 1 : pad->isLeft(IDGPad::kRepeat) ? -1 : 0;
        if (step == 0) return;
        // Steps at least once, then on past the alternative forms: right from 3 lands on 5, left
        // from 1 lands on 14.
        do {
            character_ = (character_ + step + kCharacters) % kCharacters;
        } while (isAlternativeForm(character_));
    } else if (line == 1 || line == 2) {
        const s32 step = pad->isRight(IDGPad::kRepeat) ? 1 : pad->isLeft(IDGPad::kRepeat) ? -1 : 0;
        if (step != 0) {
            // The 63 ids form a ring: right from 9166 gives 9104, and left from 9104 gives offset
            // -1, which becomes 62 and so 9166. Other ids are stepped over, so kDecantItemIds must
            // hold at least one id in this range or the loop would not end.
            const s32 span = kLastItem - kFirstItem + 1;
            do {
                itemId_ = kFirstItem + ((itemId_ - kFirstItem + step) % span + span) % span;
            } while (!isDecant(itemId_));
        }
        if (decide) {
            if (line == 1) learn(player, itemId_);
            else forget(player, itemId_);
            menuPlaySE(kMenuSeArchive, kMenuSeDecide);
        }
    } else if ((line == 3 || line == 4) && decide) {
        // Each item is checked on its own inside learn() and forget(), so one with nothing to do
        // does not stop the rest.
        for (u16 id : kDecantItemIds) {
            if (line == 3) learn(player, id);
            else forget(player, id);
        }
    }
}

void WDMDecant::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    normalise();
    pl::Player* player = playerOf(character_);
    char name[kWdmNameCapacity];
    wdmCharacterFullName(player, name);
    char ability[kDecantNameCapacity];
    achGetDecantName(static_cast<u32>(itemId_), ability);
    DGMenuSystem::printLine(0, 0, "[%s]", name);
    DGMenuSystem::printLine(1, 0, "Use Decant Item :[%d][ %s ]", itemId_, ability);
    DGMenuSystem::printLine(2, 0, "Reset Decant Item :[%d][ %s ]", itemId_, ability);
    DGMenuSystem::printLine(3, 0, "Use All Decant Item");
    DGMenuSystem::printLine(4, 0, "Reset All Decant Item");
    DGMenuSystem::printLine(5, 0, "Decant Lv :[%d]", player->getRecordByte1());
    DGMenuSystem::printLine(6, 0, "Learning List");
    if (player->getCharacterId() == -1) return;
    // Room for three cells of 32 characters and a closing zero, 97 bytes in all.
    char text[kCellChars * kPerLine + 1] = {};
    s32 shown = 0, line = kFirstListLine;
    for (u16 id : kDecantItemIds) {
        const ImportantRecord* item = ItemManager::instance().findImportant(static_cast<s16>(id));
        const common::EfficacyRecord* efficacy = item ? common::EfficacyData::instance().find(item->efficacyId) : nullptr;
        if (!efficacy) continue;
        const s32 taught = static_cast<s32>(efficacy->abilityId());
        // Only the flag is asked, so an ability learned in another way is listed too.
        if (!player->getAbilityFlags().test(taught)) continue;
        // Wide enough for any number, then cut to the cell.
        char cell[kCellChars + 16];
        achGetDecantName(id, ability);
        std::snprintf(cell, sizeof cell, "[%02d]%-*s", shown, kCellChars - 4, ability);
        // Exactly 32 bytes are copied, without the terminator, so the cells join into one string.
        // With shown = 4 the cell goes to offset 32, the middle of the second list line.
        std::memcpy(text + (shown % kPerLine) * kCellChars, cell, kCellChars);
        ++shown;
        if (shown % kPerLine == 0) {
            DGMenuSystem::printLine(line++, 1, "%s", text);
            // Cleared so that a last line with fewer cells does not end in those of the line
            // before.
            std::memset(text, 0, sizeof text);
        }
    }
    if (shown % kPerLine != 0) DGMenuSystem::printLine(line, 1, "%s", text);
}

}  // namespace world
