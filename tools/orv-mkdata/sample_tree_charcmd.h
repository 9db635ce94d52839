// The character commands' part of the sample tree: a townsperson the town's script boots
// when flag (1, kSampleNpcWalkFlag) is on as the town loads; it greys over 10 frames, walks
// a short path, turns round and sets flag (1, kSampleNpcDoneFlag).
#pragma once

#include <vector>

#include "tools/evscript/script_writer.h"

namespace orvtool {

inline constexpr unsigned kSampleNpcWalkFlag = 520;
inline constexpr unsigned kSampleNpcDoneFlag = 521;
// The walker's cast record: its index in the town's cast list is its object id.
inline constexpr unsigned kSampleNpcCastId = 21;
// Where it ends, in whole units, and the yaw it ends with.
inline constexpr int kSampleNpcEnd[3] = {6, 0, -2};
inline constexpr unsigned kSampleNpcEndYaw = 0x8000;

// Script entries the town's map script gives the walker (written into entries
// first .. first + kCharcmdTownEntries − 1), and the cast records they name.
inline constexpr unsigned kCharcmdTownEntries = 1;
void AddCharcmdTownEntries(ScriptAssembler& script, unsigned first);
void AddCharcmdTownCast(std::vector<CastDesc>& cast);

}  // namespace orvtool
