/*
 * Owns the field's debug pages and attaches them to, or detaches them from, the menu's root. The
 * pages live in one lazily built struct whose two pointer tables drive both registration and
 * removal, so the two lists cannot drift apart. Registration runs removal first and can therefore
 * be repeated. Lookup by title walks the categories, not the tables. The map-name parser stands
 * apart and touches none of this state.
 */
#include "user/world/debug/world_debug_menus.h"

#include <cstring>
#include <initializer_list>

#include "system/debug/dg_menu_system.h"
#include "user/world/debug/party/party_pages.h"
#include "user/world/task/world_task.h"

namespace world {
namespace {

// The field's pages, in the order the WORLD category lists them (the flag pages follow).
struct WorldPages {
    WorldDebugMenu menu;
    WDMEvent event;
    WDMEventJump eventJump;
    WDMMapJump mapJump;
    WDMEncount encount;
    WDMTaskPfc taskPfc;
    WDMCollision collision;
    WDMObject object;
    WDMMapParamEnvEffect paramEnvEffect;
    WDMMapParamEnemyParty paramEnemyParty;
    WDMMapParamBattleMap paramBattleMap;
    WDMMapParamEncount paramEncount;
    WDMCamera camera;
    WDMVehicle vehicle;
    WDMMisc misc;

    WDMItem item;
    WDMPartyCharacter model;
    WDMCondition condition;
    WDMAbility ability;
    WDMDecant decant;
    WDMLevel level;

    // The tables hold addresses of members of this same object, so a copied struct would still
    // point at the original's pages. Each size must match its initialisers: a spare entry would be
    // null, and wpRemoveDebugMenus calls name() on every entry.
    debug::IDGSubMenu* world[15] = {&menu, &event, &eventJump, &mapJump, &encount, &taskPfc, &collision, &object,
                                    &paramEnvEffect, &paramEnemyParty, &paramBattleMap, &paramEncount, &camera,
                                    &vehicle, &misc};
    debug::IDGSubMenu* party[6] = {&item, &model, &condition, &ability, &decant, &level};
};

WorldPages& pages()
{
    // Built on the first call, which may come from wpRemoveDebugMenus, and kept at a fixed address
    // until the program ends.
    static WorldPages p;
    return p;
}

WDMFlag g_flagGlobal(0);
WDMFlag g_flagTreasure(1);

debug::DGCategory g_world("WORLD");
debug::DGCategory g_menu("MENU");
debug::DGCategory g_party("PARTY");
MapJumpSelection g_mapJump;

s32 twoDigits(const char* s)
{
    // The tests run left to right, so an empty string stops at its terminator before s[1] is read.
    // One bad character voids both: "1a" gives 0, "07" gives 7.
    if (s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return 0;
    return (s[0] - '0') * 10 + (s[1] - '0');
}

}  // namespace

MapJumpSelection wdmSelectionFromMapName(const char* name)
{
    MapJumpSelection s;
    if (!name) return s;
    static constexpr char kPrefixes[4] = {'t', 'd', 'f', 'x'};
    for (s32 i = 0; i < 4; ++i) {
        // No match leaves prefix 0, which is also the index of 't', so the result alone does not
        // tell the two apart.
        if (name[0] == kPrefixes[i]) s.prefix = i;
    }
    // Each part is read only while the name is long enough to hold it.
    if (name[0] && name[1] && name[2]) {
        s.map = twoDigits(name + 1);
        // Index 3 only has to exist; it is not compared with '_'. "f01_02" gives prefix 2, map 1,
        // room 2, while "f01" keeps room 0.
        if (name[3] && name[4] && name[5]) s.room = twoDigits(name + 4);
    }
    return s;
}

void wpRegisterDebugMenus(WorldStateContext* root)
{
    // Must come before wdmSetContext, because removal ends by clearing the context.
    wpRemoveDebugMenus();
    wtProfileReset();
    wdmSetContext(root);
    g_world.setName("WORLD");
    dgResetToTopMenu();
    for (debug::IDGSubMenu* p : pages().world) g_world.addSubMenu(p);
    g_world.addSubMenu(&g_flagGlobal);
    g_world.addSubMenu(&g_flagTreasure);
    g_menu.setName("MENU");
    g_party.setName("PARTY");
    for (debug::IDGSubMenu* p : pages().party) g_party.addSubMenu(p);
    pages().taskPfc.hideCursor();
    dgAddTopMenu(&g_world);
    dgAddTopMenu(&g_menu);
    dgAddTopMenu(&g_party);
}

void wpRemoveDebugMenus()
{
    WorldPages& p = pages();
    // The monitors are field tasks: they end with the field.
    p.misc.stopMonitors();
    for (debug::IDGSubMenu* page : p.party) g_party.removeSubMenu(page->name());
    for (debug::IDGSubMenu* page : p.world) g_world.removeSubMenu(page->name());
    g_world.removeSubMenu(g_flagGlobal.name());
    g_world.removeSubMenu(g_flagTreasure.name());
    dgRemoveTopMenu("PARTY");
    dgRemoveTopMenu("MENU");
    dgRemoveTopMenu("WORLD");
    // Cleared last, so the context is still set while the monitors stop and the pages are taken
    // out.
    wdmClearContext();
}

debug::DGCategory& wdmWorldCategory() { return g_world; }
debug::DGCategory& wdmMenuCategory() { return g_menu; }
debug::DGCategory& wdmPartyCategory() { return g_party; }
WorldStateContext* wdmRoot() { return wdmContext(); }

debug::IDGSubMenu* wdmFindPage(const char* title)
{
    // WORLD is searched before PARTY, so a title present in both yields the WORLD page. MENU is
    // left out, as no page is added to it here. The title goes straight to strcmp and must not be
    // null.
    for (debug::DGCategory* category : {&g_world, &g_party}) {
        for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
            debug::IDGSubMenu* page = category->subMenu(i);
            if (page && std::strcmp(page->name(), title) == 0) return page;
        }
    }
    return nullptr;
}
MapJumpSelection& wdmMapJumpSelection() { return g_mapJump; }

}  // namespace world
