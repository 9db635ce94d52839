/*
 * Compresses a cut-scene's parts and adds them to archives that the caller still has to build;
 * script and cast list share one base name, which pairs them.
 */
#include "tools/cutscene/cutscene_writer.h"

#include <cstdio>

#include "tools/lz/lz_writer.h"

namespace orvtool {

std::string CutsceneBaseName(u32 group, u32 number)
{
    char name[16];
    // The modulo holds both numbers to two digits, so the name has six characters: group 3, number
    // 12 gives "e03_12".
    std::snprintf(name, sizeof name, "e%02u_%02u", group % 100, number % 100);
    return name;
}

void AddCutscene(const CutsceneFiles& scene, MassWriter& scripts, MassWriter& casts)
{
    const std::string base = CutsceneBaseName(scene.group, scene.number);
    scripts.add(base + ".script.lz", LzCompress(scene.script));
    casts.add(base + ".hich.lz", LzCompress(WriteCastList(scene.cast)));
}

void AddCameraMotionSet(MassWriter& cameras, const std::string& name, const std::vector<CameraMotionDesc>& motions)
{
    cameras.add(name + ".dsc.lz", LzCompress(WriteCameraMotionSet(motions)));
}

}  // namespace orvtool
