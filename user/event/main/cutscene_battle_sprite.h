// The battle picture a cut-scene keeps ready on the sprite manager: one sprite out of the
// battle's 2D archive, registered hidden at the front, for the time the scene runs.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace evt {

class CutsceneBattleSprite {
public:
    static constexpr const char* kArchive = "./battle2d.dat";
    // The sprite's entries in the archive: cells, animation, bitmap.
    static constexpr u32 kCells = 5, kAnim = 3, kBitmap = 4;
    static constexpr s32 kPriority = 0;

    CutsceneBattleSprite() = default;
    // The sprite frees its own data; the part releases it from the manager first.
    ~CutsceneBattleSprite() = default;
    CutsceneBattleSprite(const CutsceneBattleSprite&) = delete;
    CutsceneBattleSprite& operator=(const CutsceneBattleSprite&) = delete;

    // Builds the sprite and registers it hidden with the sprite manager (which must be
    // running). The archive must open (fatal otherwise); it is closed again at once.
    void load();
    // Unregisters and frees the sprite; nothing when none is loaded.
    void release();

    bool loaded() const { return m_loaded; }
    const sys2d::Sprite3d& sprite() const { return m_sprite; }

private:
    sys2d::Sprite3d m_sprite;
    bool m_loaded = false;
};

}  // namespace evt
