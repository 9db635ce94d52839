/*
 * Picks, loads and removes the menu poses of one party model. A set is filled by prepare, stepped
 * until isReady holds, and ended by release, which rebuilds the same names from the same ids. The
 * sets share one archive and one catalog, so mssOpenMotionArchive has to come before the steps:
 * with no archive open, a step uses up its id without asking for anything.
 */
#include "user/world/state/user/menu/mss_chara_motion.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/fs/emu_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_chara_motion";
constexpr u32 kHpDown = 3;
constexpr u32 kHpWeak = 8;
constexpr s32 kConditionFrog = 4;
constexpr s32 kConditionPig = 12;

ds::fs::CMassFile g_archive;
MenuMotionCatalog g_catalog;
}  // namespace

u32 mssMenuMotionIds(u8 pageKind, u32 hpState, u16 out[kMenuMotionCapacity])
{
    switch (pageKind) {
    case 1:
    case 2:
        return 0;
    case 3:
    case 4:
    case 9:
        // HP state 3 gives motion 1113, 8 gives 1112 and the others 1111.
        out[0] = hpState == kHpDown ? kMenuMotionDown : hpState == kHpWeak ? kMenuMotionWeak : kMenuMotionStand;
        return 1;
    default:
        ORV_PANIC(kSrc, "Failed assertion %s", "page kind has motions");
    }
}

void mssMenuMotionName(char* out, u32 size, s32 characterId, u16 motion)
{
    std::snprintf(out, size, "menu_p%02d_%4d", characterId, motion);
}

s32 mssMotionCharacter(s32 characterId, bool frog, bool pig)
{
    // Frog is tested first, so it wins when both conditions are set.
    if (frog) return kFrogCharacter;
    if (pig) return kPigCharacter;
    return characterId;
}

void MenuMotionSet::prepareFor(s32 character, u32 hpState, s32 modelIndex, u8 pageKind)
{
    kind = pageKind;
    model = modelIndex;
    characterId = character;
    pendingCount = mssMenuMotionIds(pageKind, hpState, pending);
    // step() uses up pending, so loaded keeps a second copy for release() to build names from.
    // Preparing again without a release would overwrite it and lose the earlier names.
    loadedCount = pendingCount;
    for (u32 i = 0; i < pendingCount; ++i) loaded[i] = pending[i];
}

void MenuMotionSet::prepare(u32 order, s32 modelIndex, u8 pageKind)
{
    pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order));
    const common::ConditionSet& c = p->getConditions();
    prepareFor(mssMotionCharacter(p->getCharacterId(), c.test(kConditionFrog), c.test(kConditionPig)), p->getHpState(),
               modelIndex, pageKind);
}

void MenuMotionSet::step()
{
    CCharacterMng& characters = CCharacterMng::instance();
    // The gate covers the whole manager: a load for another model also holds this set back, and
    // its id stays pending for a later step.
    if (characters.isAnyMotionLoading() || pendingCount == 0) return;
    char name[32];
    mssMenuMotionName(name, sizeof name, characterId, pending[0]);
    // A motion the archive does not hold is not asked for: the model keeps its pose.
    if (g_archive.isOpen() && g_catalog.has(characterId, pending[0])) characters.addMotionFromMass(model, &g_archive, name);
    // The last pending id takes the first one's place.
    pending[0] = pending[--pendingCount];
}

bool MenuMotionSet::isReady() const
{
    // A set never prepared, or already released, counts as ready, so a caller waiting on it does
    // not hang.
    if (characterId == -1) return true;
    const CCharacterMng& characters = CCharacterMng::instance();
    return !characters.isAnyMotionLoading() && pendingCount == 0 && characters.isMotionReady(model);
}

void MenuMotionSet::release()
{
    CCharacterMng& characters = CCharacterMng::instance();
    char name[32];
    // loaded lists what was prepared, not what arrived, so removal is also asked for ids that
    // step() skipped.
    for (u32 i = 0; i < loadedCount; ++i) {
        mssMenuMotionName(name, sizeof name, characterId, loaded[i]);
        if (model >= 0) characters.removeMotion(model, name);
    }
    pendingCount = loadedCount = 0;
    characterId = -1;
    kind = 255;
}

ds::fs::CMassFile* mssMotionArchive() { return g_archive.isOpen() ? &g_archive : nullptr; }

void mssOpenMotionArchive()
{
    if (g_archive.isOpen()) return;
    // A data tree without menu motions shows the models in their field poses.
    EmuFile file;
    FS_InitFileHandle(&file);
    if (!FS_OpenFileByName(&file, kMenuMotionArchive)) return;
    const bool ok = g_catalog.read(ByteSpan(file.data, file.size)) == MenuMotionCatalog::Result::Ok;
    // The handle is closed before the result is judged, so both outcomes leave it closed.
    FS_CloseFileHandle(&file);
    if (!ok) ORV_PANIC(kSrc, "Broken MassFile. [%s]\n", kMenuMotionArchive);
    g_archive.open(kMenuMotionArchive);
}

void mssCloseMotionArchive()
{
    g_archive.close();
    g_catalog.clear();
}

const MenuMotionCatalog& mssMotionCatalog() { return g_catalog; }

}  // namespace world
