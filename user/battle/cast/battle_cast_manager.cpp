// The battle cast manager: the cast slots and skip bytes the battle-event commands work on,
// and the face archive the scenes draw faces from.
#include "user/battle/battle_cast.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"

namespace btl {
namespace {
constexpr const char* kSrc = "user/battle/cast/battle_cast_manager";
constexpr const char* kFaceArchive = "/FACE.dat";
constexpr s32 kNoCharacter = -1;

ds::fs::CMassFile*& faceFile()
{
    static ds::fs::CMassFile* file = nullptr;
    return file;
}
}  // namespace

BattleCastManager& BattleCastManager::instance()
{
    static BattleCastManager manager;
    return manager;
}

s32 BattleCastManager::getCharacter(s32 slot) const
{
    if (slot < 0 || slot >= kCharacterCount)
        ORV_PANIC(kSrc, "Failed assertion 0 <= hichIdx && hichIdx < CHARACTER_NUM");
    return m_slots[slot];
}

void BattleCastManager::setCharacter(s32 slot, s32 character)
{
    if (slot < 0 || slot >= kCharacterCount)
        ORV_PANIC(kSrc, "Failed assertion 0 <= hichIdx && hichIdx < CHARACTER_NUM");
    if (character < 0) ORV_PANIC(kSrc, "Failed assertion 0 <= charaMngIdx");
    if (m_slots[slot] != kNoCharacter)
        ORV_PANIC(kSrc, "Failed assertion INVALID_CHARACTER_IDX == charaMngIdxList_[hichIdx]");
    m_slots[slot] = character;
}

// The slot is not checked against the table by the commands that free it; a slot outside
// it is ignored here rather than written past the table.
void BattleCastManager::freeCharacter(s32 slot)
{
    if (slot >= 0 && slot < kCharacterCount) m_slots[slot] = kNoCharacter;
}

void BattleCastManager::resetSkip()
{
    skipState = 0;
    skipRun = 0;
}

void BattleCastManager::reset()
{
    for (s32& s : m_slots) s = kNoCharacter;
    skipState = skipRun = eventActive = 0;
}

void BattleCastManager::openFaceArchive()
{
    if (faceFile()) return;
    if (ds::g_File.getFileSize(kFaceArchive) == 0) ORV_PANIC(kSrc, "facial mass file is open failed.");
    faceFile() = new ds::fs::CMassFile;
    faceFile()->open(kFaceArchive);
}

void BattleCastManager::closeFaceArchive()
{
    delete faceFile();
    faceFile() = nullptr;
}

ds::fs::CMassFile* BattleCastManager::faceArchive() const { return faceFile(); }

}  // namespace btl
