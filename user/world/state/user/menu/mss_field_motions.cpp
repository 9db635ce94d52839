#include "user/world/state/user/menu/mss_field_motions.h"

#include <cstdio>

#include "user/character/player/player_party.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"

namespace world {

namespace {
constexpr s32 kConditionFrog = 4;
constexpr s32 kConditionPig = 12;

void memberMotionName(pl::Player* p, char* out, unsigned size)
{
    const common::ConditionSet& c = p->getConditions();
    mssFieldMotionName(out, size, p->getCharacterId(), c.test(kConditionFrog), c.test(kConditionPig));
}
}  // namespace

void mssFieldMotionName(char* out, unsigned size, int characterId, bool frog, bool pig)
{
    char name[32];
    if (frog)
        pl::plGetFrogFieldModelName(name);
    else if (pig)
        pl::plGetPigFieldModelName(name);
    else
        pl::plGetFieldModelName(name, characterId);
    std::snprintf(out, size, "%s", name);
}

void mssRequestFieldMotions(WorldStateContext*)
{
    CCharacterMng& characters = CCharacterMng::instance();
    for (u32 order = 0; order < kPartyOrders; ++order) {
        pl::Player* p = mssPresentMember(order);
        if (!p || p->getModelId() < 0) continue;
        char name[32];
        memberMotionName(p, name, sizeof name);
        characters.addMotionAsyncFromDir(p->getModelId(), name, kFieldMotionFolder);
    }
}

void mssReleaseFieldMotions(WorldStateContext*)
{
    CCharacterMng& characters = CCharacterMng::instance();
    for (u32 order = 0; order < kPartyOrders; ++order) {
        pl::Player* p = mssPresentMember(order);
        if (!p || p->getModelId() < 0) continue;
        char name[32];
        memberMotionName(p, name, sizeof name);
        characters.removeMotion(p->getModelId(), name);
    }
}

}  // namespace world
