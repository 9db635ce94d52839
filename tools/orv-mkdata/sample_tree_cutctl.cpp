// The ending scene and the scene on a stage from separate files (sample_tree_cutctl.h), and
// their data: the ending song and the event stage's model and animation.
#include "tools/orv-mkdata/sample_tree_cutctl.h"

#include <vector>

#include "tools/akb/akb_writer.h"
#include "tools/cutscene/cutscene_writer.h"
#include "tools/gfx3d/gfx3d_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/staging/staging_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace orvtool {
namespace {
enum : u16 {
    kOpEndSection = 5,
    kOpFadeIn = 36,
    kOpCeStartEvent = 321,
    kOpCeEndEvent = 322,
    kOpCeSetReturnMap = 378,
    kOpCeLoadMapFiles = 432,
    kOpCeSetMapFromFiles = 433,
    kOpCeWaitUntilFrame = 444,
};
// Both the id that each script's entry is set under and the director's cast id. The two must stay
// equal, since a script entry is tied to its cast member by this id.
constexpr u32 kEntry = 1;
constexpr u32 kBothScreens = 2;
constexpr u32 kMapLogic = 1;
constexpr const char* kDirector = "p001";
constexpr s32 kUnit = 4096;
// Two seconds of a quiet tone at 32 kHz.
constexpr u32 kSongFrames = 64000;
constexpr s16 kSongLevel = 600;

// Keeps the event open until frame 40 of the scene and then ends it. Unlike StageFilesScript it
// names no stage, fade or return map.
std::vector<u8> EndingScript()
{
    ScriptAssembler a(2, 1);
    // Taken before the first op is written, so the entry set at the end points at the start of the
    // code.
    const u32 code = a.here();
    a.op(kOpCeStartEvent);
    a.op(kOpCeWaitUntilFrame).u32v(kSampleEndingFrames);
    a.op(kOpCeEndEvent);
    a.op(kOpEndSection);
    a.setEntry(0, kEntry, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    return a.build();
}

std::vector<u8> StageFilesScript()
{
    ScriptAssembler a(2, 1);
    const u32 code = a.here();
    a.op(kOpCeStartEvent);
    // The load has to come before the set, which takes no name of its own and builds the stage
    // from what was loaded. The name is the one AddCutctlSample stores the files under.
    a.op(kOpCeLoadMapFiles).str(kSampleEventStage);
    a.op(kOpCeSetMapFromFiles);
    a.op(kOpFadeIn).u32v(kBothScreens).u16v(1).u16v(0);
    // The return position is in fixed point, 4096 to the unit, so this is x 1, y 0, z 1 in the
    // town.
    a.op(kOpCeSetReturnMap).str("t00_00").u32v(kUnit).u32v(0).u32v(kUnit);
    a.op(kOpCeWaitUntilFrame).u32v(kSampleStageFilesFrames);
    a.op(kOpCeEndEvent);
    a.op(kOpEndSection);
    a.setEntry(0, kEntry, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    return a.build();
}

// Packs one script with a cast list of a single director, whose map logic runs it. The number is 0
// for both scenes, so the group alone tells them apart: 27 gives "e27_00".
void AddScene(u32 group, std::vector<u8> script, MassWriter& scripts, MassWriter& casts)
{
    CutsceneFiles scene;
    scene.group = group;
    scene.number = 0;
    scene.script = std::move(script);
    CastDesc director;
    director.model = kDirector;
    director.castId = kEntry;
    director.kind = kMapLogic;
    scene.cast = {director};
    AddCutscene(scene, scripts, casts);
}

// A material animation of the stage's quad: the set's animation file is read and played.
std::vector<u8> StageAnimation()
{
    sys3dtool::NampDesc d;
    d.files[2] = sys3dtool::WriteAnimFile({gfx3dtool::WriteMatAlphaAnim(4, {{"mat", 31}})});
    return sys3dtool::WriteNamp(d);
}

// Builds a mono sound whose samples all hold the same level. The sample count and the payload both
// come from kSongFrames and must agree; 64000 frames at 32000 a second last two seconds.
std::vector<u8> EndingSong()
{
    akbtool::AkbSound s;
    s.version = 3;
    s.material.format = 1;
    s.material.channels = 1;
    s.material.sampleRate = 32000;
    s.material.sampleCount = kSongFrames;
    s.material.payload = akbtool::PcmBytes(std::vector<s16>(kSongFrames, kSongLevel));
    return akbtool::WriteAkb(s);
}
}  // namespace

void AddCutctlEventFiles(MassWriter& scripts, MassWriter& casts)
{
    AddScene(kSampleEndingGroup, EndingScript(), scripts, casts);
    AddScene(kSampleStageFilesGroup, StageFilesScript(), scripts, casts);
}

void AddCutctlSample(SampleTree& tree)
{
    tree.putFile("SOUND/VOICE/en_song_edit_32k.akb", EndingSong());
    // Model and animation share this base name and differ only in their extension, so one name in
    // the script covers both.
    const std::string stage = kSampleEventStage;
    // The file layer finds them by their base names.
    tree.putFile(stage + ".nmdp.lz",
                 LzCompress(stagetool::FlatQuadModel(static_cast<u16>(kSampleEventStageColour), 6 * kUnit, 0)));
    tree.putFile(stage + ".namp.lz", LzCompress(StageAnimation()));
}

}  // namespace orvtool
