/*
 * Prepares both screens for a scene and, separately, answers whether a data file exists.
 * SetupFrontDisplay is SetupSceneDisplay with fixed sizes and planes, plus a reset of the scroll
 * offsets, which the general function leaves alone.
 */
#include "user/framework/front/front_display.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/port/data_tree.h"
#include "platform/port/language.h"
#include "system/ds/vram/ds_vram.h"

#include <string>

namespace part {

void SetupSceneDisplay(const SceneDisplay& display)
{
    CVram::instance().setupTexVramMng(display.texVramSize, display.tex4x4Size, display.vramKeys, 0);
    CVram::instance().setupPlttVramMng(display.plttVramSize, display.vramKeys, 0);
    // Lower numbers lie in front: from the front, the main screen shows BG3, BG2, BG1, BG0 and the
    // sub screen BG3, BG0, BG1, BG2.
    Main2dSetBg0Priority(3);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(0);
    Main2dResetBlend();
    Sub2dSetBg0Priority(1);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    Sub2dResetBlend();
    GX_SetMainVisiblePlanes(display.mainPlanes);
    GX_SetSubVisiblePlanes(display.subPlanes);
}

void SetupFrontDisplay()
{
    SetupSceneDisplay({0x60000, 49152, 64, 32768, GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3, 0x1F});
    Main2dSetBg0Offset(0, 0);
    Main2dSetBg1Offset(0, 0);
    Main2dSetBg2Offset(0, 0);
    Main2dSetBg3Offset(0, 0);
    Sub2dSetBg0Offset(0, 0);
    Sub2dSetBg1Offset(0, 0);
    Sub2dSetBg2Offset(0, 0);
    Sub2dSetBg3Offset(0, 0);
}

}  // namespace part

namespace part {

bool FrontFileExists(const char* name)
{
    if (!name) return false;
    std::string bare = name;
    // Leading "./" and slashes go so that the folder can be prefixed: "./a.dat" is tried as
    // "files/a.dat", then "sound/a.dat", then in the language folder.
    if (bare.rfind("./", 0) == 0) bare.erase(0, 2);
    while (!bare.empty() && bare[0] == '/') bare.erase(0, 1);
    const std::string folders[] = {"files/", "sound/", std::string(OS_GetLanguageFolderCode()) + ".lproj/"};
    for (const std::string& folder : folders) {
        if (OS_DataFileExists((folder + bare).c_str())) return true;
    }
    return false;
}

}  // namespace part
