// The cut-scene part of the sample data tree: one short cut-scene ("e10_00": two characters,
// a camera move, a picture and music) and the town character (cast id 10) that asks for it
// when its flag is on as the town loads.
#pragma once

#include "tools/evscript/script_writer.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {

// The sample cut-scene's group and number, and the flag (bank 1) the town's caller reads.
inline constexpr unsigned kSampleCutsceneGroup = 10;
inline constexpr unsigned kSampleCutsceneNumber = 0;
inline constexpr unsigned kSampleCutsceneFlagBank = 1;
inline constexpr unsigned kSampleCutsceneFlag = 510;
// The caller's cast id in the town and its script entries.
inline constexpr unsigned kSampleCutsceneCaster = 10;
inline constexpr unsigned kSampleCutsceneCallerEntries = 1;
// Frames the cut-scene's camera moves.
inline constexpr unsigned kSampleCutsceneCameraFrames = 60;
// The line the scene shows as the camera starts (it closes by itself once read).
inline constexpr unsigned kSampleCutsceneMessage = 9001;

// The town's caller: its script entry (from entry index `first` on) and its cast record.
void AddCutsceneCallerEntries(ScriptAssembler& town, unsigned first);
void AddCutsceneCallerCast(std::vector<CastDesc>& town);
// The cut-scene's script and cast list as entries of the two event archives.
void AddCutsceneEventFiles(MassWriter& scripts, MassWriter& casts);

}  // namespace orvtool
