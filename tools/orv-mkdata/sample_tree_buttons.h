// The touch buttons' art of the sample tree (sample_tree_buttons.cpp): the framed button face
// every button widget is drawn with, in its normal and its pressed look, cut into the bar
// cells of the menu archive (left cap, stretched middle, right cap), and the labels of the
// field's two buttons; and the field menu's hint bubble.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tools/lettering/picture.h"
#include "tools/menu/menu_cells_writer.h"

namespace orvtool {

// The field's lower-screen buttons' labels (in "morvo_common.msd").
inline constexpr u32 kFieldMapLabel = 1000140, kFieldMenuLabel = 1000141;
inline constexpr const char* kFieldMapWord = "Map";
inline constexpr const char* kFieldMenuWord = "Menu";

// The face's looks: normal (the plain bar cells 0-2) and pressed or highlighted (3-5).
enum class ButtonLook { kNormal, kPressed };

// Sizes of the face in points: caps 24 wide, the middle 16 (stretched to the button), 36 high.
inline constexpr int kButtonCapWidth = 24, kButtonMiddleWidth = 16, kButtonFaceHeight = 36;

// The whole face at points (one pixel a point) as wide as `width` (at least two caps): a
// rounded plate with a dark edge, a light frame line inside it and a shaded fill.
lettering::Picture ButtonFace(ButtonLook look, int width);

// The bar set's bitmap (PNG) of the menu archive: its six cells drawn from the face at twice
// their points.
std::vector<u8> ButtonBarBitmap();

// The field menu's hint bubble about its anchor (144, 56): a pale rounded plate with a dark
// edge and a tail at its lower left, behind the leader's line (dark text from (16, 36)).
// Cell 1 is the whole bubble, cell 0 the half-sized one of its opening.
inline constexpr menutool::CellRect kHintBubbleRect{-136, -26, 256, 48};
inline constexpr menutool::CellRect kHintBubbleOpeningRect{-68, -13, 128, 24};
inline constexpr lettering::Rgba kHintBubbleFill{248, 244, 226, 255};
inline constexpr int kHintBubbleTail = 8;  // points of the tail below the whole bubble's plate
// The whole bubble (opening false) or its opening, at points.
lettering::Picture HintBubble(bool opening);
menutool::CellSheet HintBubbleSheet();

}  // namespace orvtool
