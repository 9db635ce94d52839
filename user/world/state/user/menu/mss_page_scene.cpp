/*
 * Switches the scene's draw order and texture memory between a menu page and the field.
 */
#include "user/world/state/user/menu/mss_page_scene.h"

#include "platform/nitro/gfx3d/geo3d.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"

namespace world {

void mssPageSceneEnter()
{
    CStageMng::instance().releaseTextureVram();
    SetDrawSceneFirst(true);
}

void mssPageSceneLeave()
{
    SetDrawSceneFirst(false);
    CCharacterMng& characters = CCharacterMng::instance();
    CStageMng& stage = CStageMng::instance();
    // Both managers give up texture memory before the stage, then the characters, take it again.
    characters.releaseTextureVram();
    stage.releaseTextureVram();
    stage.rebindTextures();
    characters.restoreTextureVram(0);
}

}  // namespace world
