/*
 * Hangs the battle's pages into the developer menu as a tree and takes them out again. One heap
 * object holds the category and the pages as members, and the pages share the host pointer given
 * at creation. The menu receives the addresses of those members, so teardown unlinks them before
 * the object is freed.
 */
#include "user/battle/debug_pages/battle_debug_pages.h"

#include "platform/base/panic.h"
#include "system/debug/dg_menu_system.h"
#include "user/battle/debug_pages/battle_pages.h"

namespace btl {
namespace {

constexpr const char* kSrc = "user/battle/debug_pages/battle_debug_pages";

}  // namespace

// Turns a count of tenths into fixed point with 4096 as one: 15 gives 6144, and 1 gives 409
// because the division drops the fraction. The product is formed in 64 bits so that a large count
// cannot overflow it.
Fixed32 btlTenthsStep(s32 ctrlPoint) { return static_cast<Fixed32>(static_cast<s64>(ctrlPoint) * 4096 / 10); }

BattleDebugPages::BattleDebugPages(BattleDebugHost* host)
    : character(host),
      playerParty(host),
      monsterParty(host),
      config(host),
      outsideToBattle(host),
      battleParameter(host),
      curtain(host),
      debug(host),
      camera(host),
      commandWindow(host)
{
}

BattleDebugPages* btlCreateDebugPages(BattleDebugHost* host)
{
    if (!host) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (host)");
    auto* pages = new BattleDebugPages(host);
    dgResetToTopMenu();
    pages->category.setName("BATTLE");
    dgAddTopMenu(&pages->category);
    // The two party pages are absent because they hang one level lower, under the character page.
    debug::IDGSubMenu* const entries[] = {&pages->character, &pages->config,  &pages->outsideToBattle,
                                          &pages->battleParameter, &pages->curtain, &pages->debug,
                                          &pages->camera,          &pages->commandWindow};
    for (debug::IDGSubMenu* page : entries) pages->category.addSubMenu(page);
    pages->character.addSubMenu(&pages->playerParty);
    pages->character.addSubMenu(&pages->monsterParty);
    return pages;
}

void btlDestroyDebugPages(BattleDebugPages* pages)
{
    if (!pages) return;
    // Removal goes by name, read from the live pages, so it must precede the delete.
    pages->character.removeSubMenu(pages->playerParty.name());
    pages->character.removeSubMenu(pages->monsterParty.name());
    const debug::IDGSubMenu* const removal[] = {&pages->commandWindow,   &pages->camera,          &pages->debug,
                                                &pages->character,       &pages->config,          &pages->outsideToBattle,
                                                &pages->battleParameter, &pages->curtain};
    for (const debug::IDGSubMenu* page : removal) pages->category.removeSubMenu(page->name());
    dgRemoveTopMenu(pages->category.name());
    // The menu may have stood on one of the pages: bring it back onto pages that exist.
    debug::DGMenuSystem::global().validatePath();
    delete pages;
}

}  // namespace btl
