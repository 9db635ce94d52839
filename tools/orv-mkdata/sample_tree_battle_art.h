// The battle overlay's art of the sample tree (sample_tree_battle_art.cpp): the faces of the
// battle's two small touch buttons (the run button and the all-targets button, each normal and
// pressed) and the active-time panel (a dark plate with a sunken groove, and its three bars:
// charging, charged and waiting), drawn at points and put at the cells of
// "battle2d_Common.dat".
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/lettering/picture.h"

namespace orvtool {

// The small buttons' faces, 40 x 36 points about their centre: the framed face of the menus'
// buttons with an icon in its frame line's colour: two chevrons (run) or three dots (all).
// Cells 0 and 1 the run button normal and pressed, 2 and 3 the all button.
inline constexpr int kBattleButtonWidth = 40, kBattleButtonHeight = 36;
lettering::Picture BattleButtonFace(u32 cell);

// The active-time panel: the plate (cell 0) 80 x 12 from the panel's place, and the bars
// (cells 1-3: charging, charged, waiting) 72 x 6 from 4 points right and 3 down of it, each
// the same in every column (the game stretches them to the gauge).
inline constexpr int kPanelWidth = 80, kPanelHeight = 12;
inline constexpr int kPanelBarX = 4, kPanelBarY = 3, kPanelBarWidth = 72, kPanelBarHeight = 6;
lettering::Picture PanelPiece(u32 cell);

// The bitmaps (PNG) of the two sets, the same for every window colour set.
std::vector<u8> BattleButtonBitmap();
std::vector<u8> PanelBitmap();

}  // namespace orvtool
