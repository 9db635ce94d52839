// Two cut-scenes of the sample data tree that nothing in the town asks for (tests and the
// debug route request them): the ending group's scene "e27_00", which runs the ending pages
// with the ending song, and "e28_00", whose stage is built from a model and an animation
// file loaded over frames.
#pragma once

#include "tools/mass/mass_writer.h"

namespace orvtool {

inline constexpr unsigned kSampleEndingGroup = 27;
inline constexpr unsigned kSampleStageFilesGroup = 28;
// The frame (of the scene's own count) at which each of the two scenes ends.
inline constexpr unsigned kSampleEndingFrames = 40;
inline constexpr unsigned kSampleStageFilesFrames = 20;
// The stage name "e28_00" loads its files by, and the colour of its one quad.
inline constexpr const char* kSampleEventStage = "e28stage";
inline constexpr unsigned kSampleEventStageColour = 0x03FF;

// The two scenes' scripts and cast lists as entries of the event archives.
void AddCutctlEventFiles(MassWriter& scripts, MassWriter& casts);

}  // namespace orvtool
