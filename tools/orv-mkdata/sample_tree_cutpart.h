// The cut-scene part's picture in the battle's 2D archive (sample_tree_cutpart.cpp): every
// cut-scene but the ending builds one sprite from entries 3 (animation), 4 (bitmap) and
// 5 (cells) of "battle2d.dat", so the sample archive carries them behind the pop-up
// numbers' three entries.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {

inline constexpr u32 kCutsceneBattleAnimEntry = 3, kCutsceneBattleBitmapEntry = 4, kCutsceneBattleCellsEntry = 5;
// Distinct sizes, so a sprite built from the wrong entries shows.
inline constexpr u16 kCutsceneBattleCellCount = 2;
inline constexpr u16 kCutsceneBattleAnimFrames = 3;
inline constexpr u32 kCutsceneBattleBitmapWidth = 40, kCutsceneBattleBitmapHeight = 24;

std::vector<u8> CutsceneBattleAnimation();
std::vector<u8> CutsceneBattleBitmap();
std::vector<u8> CutsceneBattleCells();
// Appends the three entries; the archive must hold exactly entries 0-2 before.
void AddCutsceneBattleEntries(MassWriter& battle2d);

}  // namespace orvtool
