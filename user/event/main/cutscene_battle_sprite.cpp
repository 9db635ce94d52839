/*
 * Takes one sprite out of the battle archive and keeps it registered, hidden, until release().
 * m_loaded records that registration, which lets release() be called repeatedly and lets load()
 * replace an earlier sprite.
 */
#include "user/event/main/cutscene_battle_sprite.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/cutscene_battle_sprite";
}  // namespace

void CutsceneBattleSprite::load()
{
    release();
    // Opening a missing archive stops with the file layer's own message; the scene names
    // the archive it needs.
    if (ds::g_File.getFileSize(kArchive) == 0) ORV_PANIC(kSrc, "Failed assertion massFile.isOpen()");
    ds::fs::CMassFile archive;
    archive.open(kArchive);
    if (!archive.isOpen()) ORV_PANIC(kSrc, "Failed assertion massFile.isOpen()");
    const sys2d::SpriteMassDesc desc{&archive, kCells, kAnim, kBitmap, sys2d::kNoEntry, 0, 0, 0};
    m_sprite.s3dLoadCb(&desc, 0);
    archive.close();
    // Set before addSprite(), so the sprite is already hidden when the manager receives it.
    m_sprite.flags |= sys2d::SPRITE_HIDDEN;
    m_sprite.setPriority(kPriority);
    sys2d::Manager::instance().addSprite(&m_sprite);
    m_loaded = true;
}

void CutsceneBattleSprite::release()
{
    if (!m_loaded) return;
    // Unregistering comes before freeing, otherwise the manager would still hold a sprite without
    // data.
    sys2d::Manager::instance().removeSprite(&m_sprite);
    m_sprite.release();
    m_loaded = false;
}

}  // namespace evt
