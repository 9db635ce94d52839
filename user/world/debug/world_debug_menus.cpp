#include "user/world/debug/world_debug_menus.h"

#include <initializer_list>

#include "system/debug/dg_menu_system.h"
#include "user/world/task/world_task.h"

namespace world {
namespace {

constexpr const char* kFlagTitles[3] = {"FLAG GLOBAL", "FLAG TRESURE", "FLAG LOCAL"};

// The field's pages, in the order the WORLD category lists them (the flag pages follow).
struct WorldPages {
    WorldDebugPage menu{"WORLD MENU", 15};
    WorldDebugPage event{"EVENT MENU", 0};
    WorldDebugPage eventJump{"EVENT JUMP", 2};
    WorldDebugPage mapJump{"MAP JUMP", 6};
    WorldDebugPage encount{"ENCOUNT", 4};
    WorldDebugPage taskPfc{"TASK PFC", 9};
    WorldDebugPage collision{"COLLISION", 2};
    WorldDebugPage object{"OBJECT", 7};
    WorldDebugPage paramEnvEffect{"PARAM MEF", 4};
    WorldDebugPage paramEnemyParty{"PARAM MMS", 11};
    WorldDebugPage paramBattleMap{"PARAM MLD MAP", 12};
    WorldDebugPage paramEncount{"PARAM MEC", 4};
    WorldDebugPage camera{"CAMERA", 12};
    WorldDebugPage vehicle{"VEHICLE", 21};
    WorldDebugPage misc{"MISC", 5};

    WorldDebugPage item{"ITEM", 9};
    WorldDebugPage model{"MODEL", 12};
    WorldDebugPage condition{"CONDITION", 11};
    WorldDebugPage ability{"ABILITY", 9};
    WorldDebugPage decant{"DECANT", 5};
    WorldDebugPage level{"LEVEL", 6};

    WorldDebugPage* world[15] = {&menu, &event, &eventJump, &mapJump, &encount, &taskPfc, &collision, &object,
                                 &paramEnvEffect, &paramEnemyParty, &paramBattleMap, &paramEncount, &camera,
                                 &vehicle, &misc};
    WorldDebugPage* party[6] = {&item, &model, &condition, &ability, &decant, &level};
};

WorldPages& pages()
{
    static WorldPages p;
    return p;
}

WDMFlag g_flagGlobal(0);
WDMFlag g_flagTreasure(1);

debug::DGCategory g_world("WORLD");
debug::DGCategory g_menu("MENU");
debug::DGCategory g_party("PARTY");
WorldStateContext* g_root = nullptr;
MapJumpSelection g_mapJump;

s32 twoDigits(const char* s)
{
    if (s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return 0;
    return (s[0] - '0') * 10 + (s[1] - '0');
}

}  // namespace

WDMFlag::WDMFlag(u32 bank) : WorldDebugPage(kFlagTitles[bank < 3 ? bank : 0], 21), bank_(bank) {}

MapJumpSelection wdmSelectionFromMapName(const char* name)
{
    MapJumpSelection s;
    if (!name) return s;
    static constexpr char kPrefixes[4] = {'t', 'd', 'f', 'x'};
    for (s32 i = 0; i < 4; ++i) {
        if (name[0] == kPrefixes[i]) s.prefix = i;
    }
    // Each part is read only while the name is long enough to hold it.
    if (name[0] && name[1] && name[2]) {
        s.map = twoDigits(name + 1);
        if (name[3] && name[4] && name[5]) s.room = twoDigits(name + 4);
    }
    return s;
}

void wpRegisterDebugMenus(WorldStateContext* root)
{
    wpRemoveDebugMenus();
    wtProfileReset();
    g_root = root;
    g_world.setName("WORLD");
    dgResetToTopMenu();
    for (WorldDebugPage* p : pages().world) g_world.addSubMenu(p);
    g_world.addSubMenu(&g_flagGlobal);
    g_world.addSubMenu(&g_flagTreasure);
    g_menu.setName("MENU");
    g_party.setName("PARTY");
    for (WorldDebugPage* p : pages().party) g_party.addSubMenu(p);
    dgAddTopMenu(&g_world);
    dgAddTopMenu(&g_menu);
    dgAddTopMenu(&g_party);
}

void wpRemoveDebugMenus()
{
    WorldPages& p = pages();
    for (WorldDebugPage* page : {&p.level, &p.decant, &p.ability, &p.condition, &p.item, &p.model}) {
        g_party.removeSubMenu(page->name());
    }
    for (WorldDebugPage* page : p.world) g_world.removeSubMenu(page->name());
    g_world.removeSubMenu(g_flagGlobal.name());
    g_world.removeSubMenu(g_flagTreasure.name());
    dgRemoveTopMenu("PARTY");
    dgRemoveTopMenu("MENU");
    dgRemoveTopMenu("WORLD");
    g_root = nullptr;
}

debug::DGCategory& wdmWorldCategory() { return g_world; }
debug::DGCategory& wdmMenuCategory() { return g_menu; }
debug::DGCategory& wdmPartyCategory() { return g_party; }
WorldStateContext* wdmRoot() { return g_root; }
MapJumpSelection& wdmMapJumpSelection() { return g_mapJump; }

}  // namespace world
