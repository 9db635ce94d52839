// Writer of a cut-scene's files as the cut-scene part reads them: its script
// ("eGG_NN.script.lz") and cast list ("eGG_NN.hich.lz") as entries of the script and cast
// archives, and its camera motion sets ("<name>.dsc.lz") as entries of the camera archive.
#pragma once

#include <string>
#include <vector>

#include "tools/camera/camera_motion_writer.h"
#include "tools/evscript/script_writer.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {

struct CutsceneFiles {
    u32 group = 0;
    u32 number = 0;
    std::vector<u8> script;      // an assembled "MHCS" image
    std::vector<CastDesc> cast;  // at most 40 records
};

// "eGG_NN" of the group and number.
std::string CutsceneBaseName(u32 group, u32 number);
// Adds the script to `scripts` and the cast list to `casts`, both compressed.
void AddCutscene(const CutsceneFiles& scene, MassWriter& scripts, MassWriter& casts);
// Adds "<name>.dsc.lz" (the set, compressed) to a camera archive.
void AddCameraMotionSet(MassWriter& cameras, const std::string& name, const std::vector<CameraMotionDesc>& motions);

}  // namespace orvtool
