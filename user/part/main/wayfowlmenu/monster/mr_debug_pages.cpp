/*
 * Lets a developer edit bestiary entries and move the shown monster from menu pages. Both pages
 * follow the same pattern: draw prints the current values by line, and input changes the value on
 * the line it is given. FLAG walks the reference records and writes straight into MonsterMania,
 * while LOCATE acts on the character index set by bind and stays idle until then. The menus are
 * static objects, so mrInstallDebugMenus and mrRemoveDebugMenus only link and unlink them.
 */
#include "user/part/main/wayfowlmenu/monster/mr_debug_pages.h"

#include "system/debug/dg_pad.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/character/monster/data/monster_mania.h"
#include "system/debug/dg_menu_system.h"
#include "user/egs/character_mng.h"
#include "user/character/monster/book/mr_data.h"

namespace mr {

namespace {

using ds::kPadX;
using ds::kPadY;
constexpr u16 kStateBits = 0x0003;  // met and new: kept when the count is reset
constexpr s32 kFx = 4096;

debug::DGCategory g_category("MONSTER");
// Static, so the record chosen on FLAG is kept between visits to the book.
MRDebugFlagMenu g_flag;
MRDebugLocateMenu g_locate;

bool Held(u16 bit) { return (ds::CPad::instance().getHold() & bit) != 0; }

// The reference records' monster ids with a bestiary entry.
template <typename F>
void ForEachEntry(F f)
{
    for (u32 i = 0; const u8* e = mrReferGet(i); ++i) {
        const s16 id = MonsterReferenceList::monsterId(e);
        if (id >= 0 && id < MonsterMania::kEntryCount) f(MonsterMania::getEntry(id));
    }
}

// Null for a negative index, one past the records, or an id without an entry; callers must test it
// before use.
u16* EntryAt(s32 index)
{
    const u8* e = index >= 0 ? mrReferGet(static_cast<u32>(index)) : nullptr;
    if (!e) return nullptr;
    const s16 id = MonsterReferenceList::monsterId(e);
    return id >= 0 && id < MonsterMania::kEntryCount ? &MonsterMania::getEntry(id) : nullptr;
}

void SetKills(u16* entry, s32 kills)
{
    // Clamped before packing: the count sits above the low 4 bits, so 5 kills add 0x50 next to the
    // state bits.
    if (kills < 0) kills = 0;
    if (kills > static_cast<s32>(MonsterManiaEntry::kMaxKills)) kills = MonsterManiaEntry::kMaxKills;
    *entry = static_cast<u16>((*entry & MonsterManiaEntry::kStateMask) | (kills << 4));
}

}  // namespace

// ---- FLAG

void MRDebugFlagMenu::draw(debug::DGMenuSystem&)
{
    using debug::DGMenuSystem;
    const u16* entry = EntryAt(index);
    // Looked up apart from entry, so the id of a record without a bestiary entry can still be
    // printed.
    const u8* record = index >= 0 ? mrReferGet(static_cast<u32>(index)) : nullptr;
    if (entry) DGMenuSystem::printLine(0, 0, "INDEX : %d", index);
    else DGMenuSystem::printLine(0, 0, "INDEX   : NO EXIST");
    DGMenuSystem::printLine(1, 0, "MONSTER ID : %d", record ? MonsterReferenceList::monsterId(record) : -1);
    if (entry) {
        DGMenuSystem::printLine(2, 0, "ENCOUNT : %c", (*entry & 1) ? '*' : '-');
        DGMenuSystem::printLine(3, 0, "NEW     : %c", (*entry & 2) ? '*' : '-');
        DGMenuSystem::printLine(4, 0, "KILL    : %d", *entry >> 4);
    } else {
        DGMenuSystem::printLine(2, 0, "ENCOUNT : NO EXIST");
        DGMenuSystem::printLine(3, 0, "NEW     : NO EXIST");
        DGMenuSystem::printLine(4, 0, "KILL    : NO EXIST");
    }
    DGMenuSystem::printLine(5, 0, "ENCOUNT ALL ON");
    DGMenuSystem::printLine(6, 0, "ENCOUNT ALL OFF");
    DGMenuSystem::printLine(7, 0, "NEW ALL ON");
    DGMenuSystem::printLine(8, 0, "NEW ALL OFF");
    DGMenuSystem::printLine(9, 0, "KILL ALL ON");
    DGMenuSystem::printLine(10, 0, "KILL ALL OFF");
}

void MRDebugFlagMenu::input(s32 line, debug::IDGPad* pad)
{
    const bool decide = pad->isDecide(debug::IDGPad::kTrigger);
    // Y wins when both buttons are held.
    const s32 step = Held(kPadY) ? 100 : (Held(kPadX) ? 10 : 1);
    u16* entry = EntryAt(index);
    switch (line) {
    case 0: {
        const MonsterReferenceList* list = mrGetList();
        const s32 count = list ? static_cast<s32>(list->count) : 0;
        // Round the records: one step before the first is the last.
        const s32 dir = pad->isRight(debug::IDGPad::kRepeat) ? 1 : (pad->isLeft(debug::IDGPad::kRepeat) ? -1 : 0);
        // The doubled remainder keeps the index in range in both directions: with 300 records, 10
        // left of 5 gives -5, then 295.
        if (count > 0 && dir != 0) index = ((index + dir * step) % count + count) % count;
        break;
    }
    case 2:
    case 3:
        if (entry && decide) {
            *entry ^= line == 2 ? 0x1 : 0x2;
            // The percentage depends on the met bit, so its formatted text is renewed here.
            mrCompletionPercent();
        }
        break;
    case 4:
        if (!entry) break;
        // Decide switches between none and one: a count of 37 goes to 0, and 0 goes to 1.
        if (decide) SetKills(entry, (*entry >> 4) == 0 ? 1 : 0);
        else if (pad->isLeft(debug::IDGPad::kRepeat)) SetKills(entry, (*entry >> 4) - step);
        else if (pad->isRight(debug::IDGPad::kRepeat)) SetKills(entry, (*entry >> 4) + step);
        break;
    case 5: if (decide) { ForEachEntry([](u16& e) { e |= 0x1; }); mrCompletionPercent(); } break;
    case 6: if (decide) ForEachEntry([](u16& e) { e &= static_cast<u16>(~0x1); }); break;
    case 7: if (decide) ForEachEntry([](u16& e) { e |= 0x2; }); break;
    case 8: if (decide) ForEachEntry([](u16& e) { e &= static_cast<u16>(~0x2); }); break;
    // Counts already above 0 stay as they are.
    case 9: if (decide) ForEachEntry([](u16& e) { if ((e >> 4) == 0) SetKills(&e, 1); }); break;
    case 10: if (decide) ForEachEntry([](u16& e) { e &= kStateBits; }); break;
    default: break;
    }
}

// ---- LOCATE

void MRDebugLocateMenu::bind(s32 characterIndex, s16 id)
{
    character = characterIndex;
    monsterId = id;
    enabled = 1;
}

void MRDebugLocateMenu::draw(debug::DGMenuSystem&)
{
    using debug::DGMenuSystem;
    if (!enabled || character < 0) return;
    const CCharacterMng& mng = CCharacterMng::instance();
    FixedVec3 pos{}, scale{};
    u16 rx = 0, ry = 0, rz = 0;
    mng.getPosition(character, &pos);
    mng.getScale(character, &scale);
    mng.getRotation(character, &rx, &ry, &rz);
    DGMenuSystem::printLine(0, 0, "ID : %d", monsterId);
    DGMenuSystem::printLine(1, 0, "POS X : %.02f", pos.x / 4096.0);
    DGMenuSystem::printLine(2, 0, "POS Y : %.02f", pos.y / 4096.0);
    DGMenuSystem::printLine(3, 0, "POS Z : %.02f", pos.z / 4096.0);
    // A full turn is 65536, so 16384 prints as 90.00.
    DGMenuSystem::printLine(4, 0, "ROT Y : %.02f", ry * 360.0 / 65536.0);
    DGMenuSystem::printLine(5, 0, "SCL X : %.02f", scale.x / 4096.0);
    DGMenuSystem::printLine(6, 0, "SCL Y : %.02f", scale.y / 4096.0);
    DGMenuSystem::printLine(7, 0, "SCL Z : %.02f", scale.z / 4096.0);
}

void MRDebugLocateMenu::input(s32 line, debug::IDGPad* pad)
{
    if (!enabled || character < 0 || line < 1) return;
    const s32 sign = pad->isRight(debug::IDGPad::kRepeat) ? 1 : (pad->isLeft(debug::IDGPad::kRepeat) ? -1 : 0);
    if (sign == 0) return;
    const bool fast = Held(kPadX);
    CCharacterMng& mng = CCharacterMng::instance();
    FixedVec3 pos{}, scale{};
    u16 rx = 0, ry = 0, rz = 0;
    mng.getPosition(character, &pos);
    mng.getScale(character, &scale);
    mng.getRotation(character, &rx, &ry, &rz);
    // Pointers into the local copies let the line number pick the component; the calls at the end
    // write the changed copies back.
    Fixed32* axes[3] = {&pos.x, &pos.y, &pos.z};
    Fixed32* scales[3] = {&scale.x, &scale.y, &scale.z};
    if (line <= 3) *axes[line - 1] += sign * (fast ? 10 * kFx : kFx / 2);
    else if (line == 4) ry = static_cast<u16>(ry + sign * (fast ? 1820 : 182));
    else *scales[line - 5] += sign * (fast ? 2 * kFx : kFx / 2);
    mng.setPosition(character, &pos);
    mng.setScale(character, &scale);
    mng.setRotation(character, rx, ry, rz);
}

// ---- the category

void mrInstallDebugMenus()
{
    g_category.setName("MONSTER");
    dgResetToTopMenu();
    dgAddTopMenu(&g_category);
    g_category.addSubMenu(&g_locate);
    g_category.addSubMenu(&g_flag);
}

void mrRemoveDebugMenus()
{
    g_category.removeSubMenu("LOCATE");
    g_category.removeSubMenu("FLAG");
    dgRemoveTopMenu("MONSTER");
    // g_locate outlives the page; without this it would keep acting on a character index that is
    // no longer the monster's.
    g_locate.unbind();
}

debug::DGCategory& mrDebugCategory() { return g_category; }
MRDebugLocateMenu& mrDebugLocateMenu() { return g_locate; }

}  // namespace mr
