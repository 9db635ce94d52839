// The display state the front-end parts start from.
#pragma once

namespace part {

// The display state every front-end part starts from: texture and palette managers, main
// BG priorities 3-2-1-0 with BG0 and BG3 shown, sub priorities 1-2-3-0 with every plane
// shown, blends reset and scroll offsets 0.
void SetupFrontDisplay();


}  // namespace part
